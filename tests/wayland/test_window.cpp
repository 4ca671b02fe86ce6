// A window for window captures: one colour, a fixed size, nothing else.
//   kel_test_window WIDTH HEIGHT COLOUR TITLE
// Prints "shown" once the desktop has mapped it; ends when closed or stopped.

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    bool wide = false;
    bool high = false;
    const int width = args.value(1).toInt(&wide);
    const int height = args.value(2).toInt(&high);
    const QColor colour(args.value(3));
    if (args.size() != 5 || !wide || !high || width <= 0 || height <= 0 || !colour.isValid()) {
        std::fprintf(stderr, "usage: kel_test_window WIDTH HEIGHT COLOUR TITLE\n");
        return 2;
    }

    QWidget window;
    window.setWindowTitle(args.value(4));
    window.setFixedSize(width, height);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    QTimer::singleShot(0, &window, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
