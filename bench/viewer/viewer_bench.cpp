// kel_viewer_bench [--threads N] [--save DIR] FOLDER
// Opens the image viewer on FOLDER (off screen unless QT_QPA_PLATFORM says otherwise), lets its
// first fill run to the end and prints the number of thumbnails, pictures per second, and the
// longest time the window's event loop was kept from a 10 ms ticker during the fill (how late
// input would have been answered). With --save, writes each thumbnail's picture as a JPEG into DIR
// afterwards. Exit status 1 on bad usage.
#include "drag_panel_image.h"
#include "image_viewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    int threads = 0;
    QString saveDir;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc)
            saveDir = QString::fromLocal8Bit(argv[++i]);
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: kel_viewer_bench [--threads N] [--save DIR] FOLDER\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    kel::viewer::TF_ImageViewer viewer;
    viewer.ImgPath = folder;
    viewer.setDecodeThreads(threads);
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    qint64 lastTick = 0;
    qint64 longestDelayNs = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestDelayNs = std::max(longestDelayNs, now - lastTick - 10'000'000);
        lastTick = now;
    });
    QObject::connect(&viewer, &kel::viewer::TF_ImageViewer::fillFinished, &app, [&] {
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const auto count = viewer.thumbnails().size();
        std::printf("thumbnails=%zu fill_ms=%.1f pictures_per_s=%.1f max_loop_delay_ms=%.1f\n", count, ms,
                    ms > 0 ? 1000.0 * static_cast<double>(count) / ms : 0.0, static_cast<double>(longestDelayNs) / 1e6);
        QCoreApplication::exit(0);
    });
    // The first fill starts from the window's own timer: here as soon as the window has been
    // shown and painted, instead of after 100 ms.
    auto* first = viewer.findChild<QTimer*>(QStringLiteral("Timer_OnCreate"));
    if (first == nullptr) {
        std::fprintf(stderr, "kel_viewer_bench: the viewer has no Timer_OnCreate\n");
        return 1;
    }
    first->stop();
    viewer.show();
    QCoreApplication::processEvents();
    clock.start();
    ticker.start();
    first->start(0);
    const int status = app.exec();

    if (!saveDir.isEmpty()) {
        QDir().mkpath(saveDir);
        for (const auto& thumbnail : viewer.thumbnails())
            thumbnail->picture().save(
                QDir(saveDir).filePath(QFileInfo(thumbnail->FileName()).completeBaseName() + QStringLiteral(".jpg")),
                "jpeg", 80);
    }
    return status;
}
