// The viewer under load: large pictures, clicks that keep switching between two of them while the
// thumbnails still load, and the window closed in the middle of it all. Nothing may freeze.
#include "drag_panel_image.h"
#include "image_control.h"
#include "image_viewer.h"
#include "picture_file.h"

#include "support/picture_files.h"
#include "support/viewer_fixture.h"

#include <QSignalSpy>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace kel::viewer;
using namespace kel::viewer::test;

namespace {

// Ends the whole test program when it is not disarmed within `limit`: a frozen viewer cannot be
// destroyed, so a failing check alone would leave the program hanging in its destructor.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* what)
        : FThread([this, limit, what] {
              std::unique_lock lock(FMutex);
              if (!FDisarmed.wait_for(lock, limit, [this] { return FDone; })) {
                  std::fprintf(stderr, "FROZEN: %s did not end within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog()
    {
        {
            const std::lock_guard lock(FMutex);
            FDone = true;
        }
        FDisarmed.notify_all();
        FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FDisarmed;
    bool FDone = false;
    std::thread FThread;
};

// Qt's own pool as on a machine with two processors, where the freeze was seen.
class TwoThreadGlobalPool {
public:
    TwoThreadGlobalPool() : FBefore(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(2);
    }
    TwoThreadGlobalPool(const TwoThreadGlobalPool&) = delete;
    TwoThreadGlobalPool& operator=(const TwoThreadGlobalPool&) = delete;
    ~TwoThreadGlobalPool() { QThreadPool::globalInstance()->setMaxThreadCount(FBefore); }

private:
    int FBefore;
};

class ViewerUnderLoad : public ViewerFixture {
protected:
    // Eight 8000 x 8000 PNGs, in two colours by turns; each needs most of the decode budget.
    void writeLargePictures()
    {
        const QByteArray pictures[] = {plainColourPng(8000, 8000, colourOf(0)),
                                       plainColourPng(8000, 8000, colourOf(1))};
        for (int i = 0; i < 8; ++i)
            writeBytes(folder(), QStringLiteral("large%1.png").arg(i), pictures[i % 2]);
    }
    static QRgb colourOf(int i) { return i % 2 == 0 ? qRgb(40, 120, 200) : qRgb(200, 60, 10); }
    static int indexOf(const QString& path) { return path.right(5).left(1).toInt(); }
};

} // namespace

TEST_F(ViewerUnderLoad, ClicksSwitchingBetweenTwoLargePicturesWhileThumbnailsLoadNeverFreeze)
{
    writeLargePictures();
    const TwoThreadGlobalPool pool;
    const Watchdog watchdog(std::chrono::seconds(200), "the viewer with eight large pictures");
    auto viewer = makeViewer(folder());
    viewer->setDecodeThreads(2);
    auto* pane = viewer->findChild<TImage*>(QStringLiteral("ImageMain"));
    ASSERT_NE(pane, nullptr);
    QSignalSpy finished(viewer.get(), &TF_ImageViewer::fillFinished);
    QSignalSpy shown(viewer.get(), &TF_ImageViewer::pictureShown);

    viewer->ShowPrev();
    ASSERT_TRUE(waitFor([&] { return viewer->thumbnails().size() >= 2; }, 120000));
    ASSERT_EQ(finished.count(), 0) << "the thumbnails should still be loading";
    TDDImage* first = viewer->thumbnails()[0].get();
    TDDImage* second = viewer->thumbnails()[1].get();
    for (TDDImage* click : {first, second, first, second, first})
        viewer->ImgClick(click);

    ASSERT_TRUE(waitFor([&] { return finished.count() == 1 && !viewer->pictureLoading(); }, 150000))
        << viewer->thumbnails().size() << " thumbnails, picture loading: " << viewer->pictureLoading();
    EXPECT_EQ(viewer->thumbnails().size(), 8u);
    EXPECT_EQ(shown.count(), 1); // the superseded clicks show nothing
    ASSERT_EQ(pane->picture().size(), QSize(8000, 8000));
    EXPECT_EQ(pane->picture().pixel(4000, 4000), colourOf(indexOf(first->FileName())) | 0xFF000000u);
}

TEST_F(ViewerUnderLoad, ClosingTheViewerCancelsItsDecodesInsteadOfWaitingForThem)
{
    writeLargePictures();
    const TwoThreadGlobalPool pool;
    const Watchdog watchdog(std::chrono::seconds(200), "closing the viewer with eight large pictures");
    for (int round = 0; round < 3; ++round) {
        auto viewer = makeViewer(folder());
        viewer->setDecodeThreads(2);
        viewer->ShowPrev();
        ASSERT_TRUE(waitFor([&] { return !viewer->thumbnails().empty(); }, 120000));
        viewer->ImgClick(viewer->thumbnails()[0].get());
        if (round == 1)
            viewer->close(); // closed first, destroyed later
        viewer.reset();      // while thumbnails and the clicked picture still decode
        // Nothing of it goes on decoding or waits for memory once the window is gone.
        EXPECT_EQ(decodeBudget().inUse(), 0) << "round " << round;
        EXPECT_EQ(decodeBudget().waiting(), 0) << "round " << round;
    }
}
