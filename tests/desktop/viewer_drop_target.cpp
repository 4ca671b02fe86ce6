// viewer_drop_target LOG: a small window titled "kel drop target" that takes dropped files, as a
// file manager would. For every drop it appends to LOG one line per file:
//   file=<local path> action=<drop action> possible=<actions offered by the source>
// with actions written as copy, move, link joined by "+". While a drag of files hovers over it,
// it appends "move X Y" to LOG.drag for each position it accepts, so a test can release the
// button once the drop is known to be welcome.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

QString actionNames(Qt::DropActions actions)
{
    QStringList names;
    if (actions & Qt::CopyAction)
        names << QStringLiteral("copy");
    if (actions & Qt::MoveAction)
        names << QStringLiteral("move");
    if (actions & Qt::LinkAction)
        names << QStringLiteral("link");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char('+'));
}

class DropTarget final : public QWidget {
public:
    explicit DropTarget(QString log) : FLog(std::move(log)), FDragLog(FLog + QStringLiteral(".drag"))
    {
        setWindowTitle(QStringLiteral("kel drop target"));
        setAcceptDrops(true);
        resize(160, 160);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        QFile file(FDragLog);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            const QPoint at = event->position().toPoint();
            QTextStream(&file) << "move " << at.x() << ' ' << at.y() << '\n';
        }
    }

    void dropEvent(QDropEvent* event) override
    {
        QFile file(FLog);
        if (!file.open(QIODevice::Append | QIODevice::Text))
            return;
        QTextStream out(&file);
        for (const QUrl& url : event->mimeData()->urls()) {
            out << "file=" << url.toLocalFile() << " action=" << actionNames(event->dropAction())
                << " possible=" << actionNames(event->possibleActions()) << '\n';
        }
        event->acceptProposedAction();
    }

private:
    QString FLog;
    QString FDragLog;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer_drop_target LOG\n");
        return 2;
    }
    DropTarget target(QString::fromLocal8Bit(argv[1]));
    target.show();
    return app.exec();
}
