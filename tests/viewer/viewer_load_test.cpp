// The viewer under load: large pictures (or small ones on a small decode budget), clicks that keep
// switching between two of them while the thumbnails still load, and the window closed in the
// middle of it all. Nothing may freeze.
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
#include <optional>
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

// Sets the capacity of the process's decode budget for a while and puts it back after.
class DecodeBudgetCapacity {
public:
    explicit DecodeBudgetCapacity(qint64 bytes) : FBefore(decodeBudget().capacity())
    {
        decodeBudget().setCapacity(bytes);
    }
    DecodeBudgetCapacity(const DecodeBudgetCapacity&) = delete;
    DecodeBudgetCapacity& operator=(const DecodeBudgetCapacity&) = delete;
    ~DecodeBudgetCapacity() { decodeBudget().setCapacity(FBefore); }

private:
    qint64 FBefore;
};

// Eight square PNGs of `side` pixels, in two colours by turns, each needing all of the decode
// budget: clicks that keep switching between two of them while the thumbnails load, and the
// window closed in the middle of it all.
class ViewerUnderLoad : public ViewerFixture {
protected:
    virtual int side() const { return 8000; }

    void writePictures()
    {
        const QByteArray pictures[] = {plainColourPng(side(), side(), colourOf(0)),
                                       plainColourPng(side(), side(), colourOf(1))};
        for (int i = 0; i < 8; ++i)
            writeBytes(folder(), QStringLiteral("large%1.png").arg(i), pictures[i % 2]);
    }
    static QRgb colourOf(int i) { return i % 2 == 0 ? qRgb(40, 120, 200) : qRgb(200, 60, 10); }
    static int indexOf(const QString& path) { return path.right(5).left(1).toInt(); }

    void clicksSwitchingBetweenTwoPicturesWhileThumbnailsLoad()
    {
        writePictures();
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
        ASSERT_EQ(pane->picture().size(), QSize(side(), side()));
        EXPECT_EQ(pane->picture().pixel(side() / 2, side() / 2), colourOf(indexOf(first->FileName())) | 0xFF000000u);
    }

    void closingTheViewerWhileItDecodes()
    {
        writePictures();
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
};

// The same with pictures small enough for a ThreadSanitizer build: the decode budget shrinks to
// what one of them needs, so they contend for it as the large ones do for the real budget.
class ViewerOnATightBudget : public ViewerUnderLoad {
protected:
    int side() const override { return 1200; }
    void SetUp() override
    {
        ViewerUnderLoad::SetUp();
        const QByteArray picture = plainColourPng(side(), side(), colourOf(0));
        FBudget.emplace(PictureDecoder(picture, PictureKind::Png).memoryNeeded());
    }
    void TearDown() override
    {
        FBudget.reset();
        ViewerUnderLoad::TearDown();
    }

private:
    std::optional<DecodeBudgetCapacity> FBudget;
};

} // namespace

TEST_F(ViewerUnderLoad, ClicksSwitchingBetweenTwoLargePicturesWhileThumbnailsLoadNeverFreeze)
{
    clicksSwitchingBetweenTwoPicturesWhileThumbnailsLoad();
}

TEST_F(ViewerUnderLoad, ClosingTheViewerCancelsItsDecodesInsteadOfWaitingForThem) { closingTheViewerWhileItDecodes(); }

TEST_F(ViewerOnATightBudget, ClicksSwitchingBetweenTwoPicturesWhileThumbnailsLoadNeverFreeze)
{
    clicksSwitchingBetweenTwoPicturesWhileThumbnailsLoad();
}

TEST_F(ViewerOnATightBudget, ClosingTheViewerCancelsItsDecodesInsteadOfWaitingForThem)
{
    closingTheViewerWhileItDecodes();
}
