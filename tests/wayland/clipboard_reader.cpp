// Reads the clipboard's picture as a focused client: GNOME hands the selection only to the client
// with keyboard focus, so wl-paste cannot read it there.
//   kel_clipboard_reader FILE
// Shows a small window; once it has focus, writes the clipboard's picture to FILE (PNG) and ends:
// 0 written, 1 no picture on the clipboard, 2 no focus within 30 s.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kel_clipboard_reader FILE\n");
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kel clipboard reader"));
    window.setFixedSize(200, 100);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, [&args](QWindow* focused) {
        if (focused == nullptr)
            return;
        const QImage picture = QGuiApplication::clipboard()->image();
        const bool written = !picture.isNull() && picture.save(args.value(1), "PNG");
        std::printf("%s %dx%d\n", written ? "read" : "no picture", picture.width(), picture.height());
        std::fflush(stdout);
        QCoreApplication::exit(written ? 0 : 1);
    });
    QTimer::singleShot(30000, &app, [] {
        std::fprintf(stderr, "kel_clipboard_reader: the window got no focus\n");
        QCoreApplication::exit(2);
    });
    window.show();
    return QApplication::exec();
}
