// Opening the viewer: modal to its owner, reported open exactly while it exists.
#include "image_viewer.h"
#include "viewer_opener.h"

#include "support/picture_files.h"
#include "support/process_memory.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kel::viewer;

TEST(OpenImageViewer, ModalOnTheFolderAndReportedOpenWhileItExists)
{
    QTemporaryDir dir;
    test::writePicture(dir.path(), QStringLiteral("a.png"), test::patternImage(QSize(20, 20)), "png");
    QWidget owner;
    owner.show();
    std::vector<bool> reports;
    bool found = false;
    bool destroyed = false;
    bool destroyedWhenClosedReported = false;

    // A zero-time timer runs only once an event loop turns, and openImageViewer blocks until the
    // viewer closes, so these checks run inside the viewer's own loop while it is open.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TF_ImageViewer*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda; `found` is what tells the test that the checks
        // were reached.
        ASSERT_TRUE(viewer);
        found = true;
        EXPECT_EQ(viewer->ImgPath, dir.path());
        EXPECT_EQ(viewer->windowModality(), Qt::WindowModal);
        EXPECT_EQ(viewer->parentWidget(), &owner);
        EXPECT_EQ(reports, std::vector<bool>{true});
        QObject::connect(viewer, &QObject::destroyed, [&] { destroyed = true; });
        // Closed once its first fill is done, as a user would.
        QObject::connect(viewer, &TF_ImageViewer::fillFinished, viewer, &QWidget::close);
    });
    // Returns once the viewer has closed; on the false report the callback records whether the
    // viewer had already been destroyed.
    openImageViewer(dir.path(), &owner, [&](bool open) {
        reports.push_back(open);
        if (!open)
            destroyedWhenClosedReported = destroyed;
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    // The closed report follows the destruction, so whoever hears "closed" never meets a live
    // viewer.
    EXPECT_TRUE(destroyedWhenClosedReported);
}

TEST(OpenImageViewer, MemoryIsGivenBackWhenTheViewerCloses)
{
    if (!test::ResidentSizeIsMeaningful)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    QTemporaryDir dir;
    // Pictures whose decodes are too small for their own memory maps: they come from the heap.
    const QByteArray medium = test::plainColourPng(2400, 1800, qRgb(200, 30, 90));
    for (int i = 0; i < 24; ++i)
        test::writeBytes(dir.path(), QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), medium);
    QWidget owner;
    owner.show();
    // Opened once before on a small folder, so what a first opening loads for good (fonts, decoders,
    // the threads) is not counted.
    QTemporaryDir small;
    test::writePicture(small.path(), QStringLiteral("a.png"), test::patternImage(QSize(20, 20)), "png");
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TF_ImageViewer*>(QApplication::activeModalWidget());
        ASSERT_TRUE(viewer);
        // Two decode threads in both openings, so the warm-up starts the same threads that the
        // measured opening uses.
        viewer->setDecodeThreads(2);
        QObject::connect(viewer, &TF_ImageViewer::fillFinished, viewer, [viewer, &small] {
            // Showing one picture before closing warms the full-size path as well as the thumbnail
            // path.
            viewer->MyShowPicture(small.path() + QStringLiteral("/a.png"));
            viewer->close();
        });
    });
    openImageViewer(small.path(), &owner, {});
    // Measured after the warm-up has closed, so memory kept for good by a first opening is in the
    // baseline.
    const qint64 before = test::residentBytes();
    qint64 whileOpen = 0;
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TF_ImageViewer*>(QApplication::activeModalWidget());
        ASSERT_TRUE(viewer);
        viewer->setDecodeThreads(2);
        QObject::connect(viewer, &TF_ImageViewer::fillFinished, viewer, [&, viewer] {
            viewer->MyShowPicture(dir.path() + QStringLiteral("/p00.png"));
            whileOpen = test::residentBytes();
            viewer->close();
        });
    });
    openImageViewer(dir.path(), &owner, {});
    const qint64 after = test::residentBytes();
    RecordProperty("resident_growth_kib", static_cast<int>((after - before) / 1024));
    // qint64{16} << 20 is 16 MiB: unless the open viewer grew by more than that, the 12 MiB bound
    // below would prove nothing.
    EXPECT_GT(whileOpen - before, qint64{16} << 20) << "the fixture no longer uses memory";
    EXPECT_LT(after - before, qint64{12} << 20)
        << "kept " << (after - before) / 1024 << " KiB of " << (whileOpen - before) / 1024;
}
