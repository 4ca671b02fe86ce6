// The picture pane: showing a file, the rubber band, the copy to the clipboard and the status text.
#include "drag_panel_image.h"
#include "focus_rect.h"
#include "image_control.h"
#include "image_viewer.h"
#include "picture_file.h"

#include "support/mouse.h"
#include "support/picture_files.h"
#include "support/viewer_fixture.h"

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using namespace kel::viewer;
using namespace kel::viewer::test;

namespace {

// The status bar message expected right after a successful copy to the clipboard; tests compare
// currentMessage with it exactly.
const QString SavedText = QStringLiteral("クリップボードに保存しました");

// Builds one viewer on the fixture's folder and finds its picture pane and status bar by object
// name; the clipboard starts each test holding "before", so clipboardUntouched tells whether any
// copy happened.
class PicturePane : public ViewerFixture {
protected:
    void SetUp() override
    {
        viewer = makeViewer(folder());
        pane = viewer->findChild<TImage*>(QStringLiteral("ImageMain"));
        status = viewer->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        ASSERT_NE(pane, nullptr);
        // A copy replaces this text with an image, so text() no longer equals "before"; that gives
        // every test a known baseline.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    // Writes the image into the test folder in the given Qt image format and returns the written
    // file's path, ready for MyShowPicture.
    QString picture(const QString& name, const QImage& image, const char* format)
    {
        return writePicture(folder(), name, image, format);
    }

    static bool clipboardUntouched() { return QGuiApplication::clipboard()->text() == QStringLiteral("before"); }

    std::unique_ptr<TF_ImageViewer> viewer;
    TImage* pane = nullptr;
    QStatusBar* status = nullptr;
};

} // namespace

// DrawFocusRect inverts pixels, so drawing the same rectangle twice must restore the image; the
// cases include the whole image, one-pixel lines, a 2 x 2 square and rectangles sticking out past
// either edge.
TEST(FocusRect, DrawnTwiceRestoresEveryPixel)
{
    const QImage original = patternImage(QSize(60, 40), 3);
    const QRect cases[] = {{10, 20, 40, 20}, {0, 0, 60, 40},     {5, 5, 1, 1},     {5, 5, 1, 9},
                           {5, 5, 9, 1},     {-10, -10, 30, 25}, {50, 30, 40, 40}, {3, 3, 2, 2}};
    for (const QRect& r : cases) {
        QImage image = original;
        DrawFocusRect(image, r);
        // Changed: exactly the outline's pixels whose coordinates add up to an even number, inverted.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The far edges are left + width - 1 and top + height - 1, so for {10, 20, 40, 20}
                // the outline is columns 10 and 49 and rows 20 and 39; contains() keeps the parts
                // of {-10, -10, 30, 25} that lie off the image out of the count.
                const bool onOutline = r.contains(x, y) && (x == r.left() || x == r.left() + r.width() - 1 ||
                                                            y == r.top() || y == r.top() + r.height() - 1);
                // Only every other outline pixel is inverted, those where x + y is even, giving a
                // dotted line: (10, 20) is inverted, (11, 20) is not.
                const bool inverted = onOutline && (x + y) % 2 == 0;
                // The mask flips the three colour bytes and leaves the alpha byte alone.
                const QRgb expected = inverted ? (original.pixel(x, y) ^ 0x00FFFFFFu) : original.pixel(x, y);
                ASSERT_EQ(image.pixel(x, y), expected) << "at " << x << "," << y;
            }
        }
        // The second draw with the same rectangle flips exactly the same pixels back.
        DrawFocusRect(image, r);
        EXPECT_EQ(image, original);
    }
    QImage image = original;
    // A rectangle with zero width or zero height must change no pixel at all.
    DrawFocusRect(image, QRect(10, 10, 0, 0));
    DrawFocusRect(image, QRect(10, 10, 0, 7));
    EXPECT_EQ(image, original);
}

TEST(FocusRect, SelectionRectIsNormalised)
{
    // The corners are put in order so width and height come out positive whichever way the drag
    // went: from (50, 40) back to (10, 20) still gives 40 x 20 at (10, 20).
    EXPECT_EQ(selectionRect({50, 40}, {10, 20}), QRect(10, 20, 40, 20));
    EXPECT_EQ(selectionRect({10, 20}, {50, 40}), QRect(10, 20, 40, 20));
    EXPECT_EQ(selectionRect({10, 40}, {50, 20}), QRect(10, 20, 40, 20));
    // Equal corners give an empty size, not 1 x 1, so the size is end minus start and the end
    // pixel is not included.
    EXPECT_EQ(selectionRect({7, 7}, {7, 7}).size(), QSize(0, 0));
    // Negative coordinates are kept as they are, not clamped to any picture.
    EXPECT_EQ(selectionRect({-5, 3}, {5, -3}), QRect(-5, -3, 10, 6));
}

// Each supported kind ends up in the pane at the file's own size; opaque kinds become RGB32, while
// an icon keeps its alpha as ARGB32.
TEST_F(PicturePane, EachKindBecomesAPlainBitmapOfItsSize)
{
    const QImage photo = patternImage(QSize(64, 48), 1);
    viewer->MyShowPicture(picture(QStringLiteral("photo.jpg"), photo, "jpeg"));
    EXPECT_EQ(pane->picture().format(), QImage::Format_RGB32);
    // The pane takes the size of the picture, 64 x 48 here.
    EXPECT_EQ(pane->size(), QSize(64, 48));

    viewer->MyShowPicture(picture(QStringLiteral("shot.png"), photo, "png"));
    // PNG is lossless, so the shown picture must equal the source exactly; the JPEG above is
    // checked only for its format and size.
    EXPECT_EQ(pane->picture(), photo);
    EXPECT_EQ(pane->picture().format(), QImage::Format_RGB32);

    // An upper-case extension is still recognised.
    viewer->MyShowPicture(picture(QStringLiteral("shot.BMP"), patternImage(QSize(30, 70), 2), "bmp"));
    EXPECT_EQ(pane->picture(), patternImage(QSize(30, 70), 2));
    EXPECT_EQ(pane->size(), QSize(30, 70));

    QImage icon = patternImage(QSize(32, 32), 4, QImage::Format_ARGB32);
    // Two pixels with alpha 0 and 128 show whether transparency survives loading instead of being
    // flattened.
    icon.setPixel(0, 0, qRgba(10, 20, 30, 0));
    icon.setPixel(1, 0, qRgba(200, 100, 50, 128));
    viewer->MyShowPicture(picture(QStringLiteral("app.ico"), icon, "ico"));
    EXPECT_EQ(pane->picture().format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(pane->picture().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pane->picture().pixel(1, 0)), 128);
    EXPECT_EQ(pane->picture().pixel(5, 5), icon.pixel(5, 5));

    // A GIF: its first frame, the transparent pixel filled with the background colour (green).
    viewer->MyShowPicture(writeBytes(folder(), QStringLiteral("anim.gif"), tinyGif(3)));
    EXPECT_EQ(pane->picture().format(), QImage::Format_RGB32);
    // Pixel 0 is the transparent one, so it shows the background colour instead of its own.
    EXPECT_EQ(pane->picture().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(pane->picture().pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(pane->size(), QSize(2, 1));
}

// Unsupported extensions, paths that do not exist and directories with a picture-like name leave
// the current picture in place without throwing.
TEST_F(PicturePane, OtherNamesAndMissingFilesAreIgnored)
{
    const QString shown = picture(QStringLiteral("a.png"), patternImage(QSize(20, 10)), "png");
    viewer->MyShowPicture(shown);
    const QImage before = pane->picture();
    // The content is a valid PNG, so only the .tif name can make it be ignored.
    viewer->MyShowPicture(picture(QStringLiteral("a.tif"), patternImage(QSize(5, 5)), "png"));
    viewer->MyShowPicture(folder() + QStringLiteral("/missing.png"));
    // A directory named like a PNG shows that a matching name alone is not enough.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder.png")));
    viewer->MyShowPicture(folder() + QStringLiteral("/folder.png"));
    EXPECT_EQ(pane->picture(), before);
}

// Showing the path already on display returns early, so a file rewritten on disk is not read
// again.
TEST_F(PicturePane, TheShownPictureIsNotLoadedAgain)
{
    const QString path = picture(QStringLiteral("same.png"), patternImage(QSize(20, 10), 1), "png");
    viewer->MyShowPicture(path);
    const QImage first = pane->picture();
    // The file now holds a different pattern; still seeing the first one proves that nothing was
    // reloaded.
    writePicture(folder(), QStringLiteral("same.png"), patternImage(QSize(20, 10), 2), "png");
    viewer->MyShowPicture(path);
    EXPECT_EQ(pane->picture(), first);
    // The same file under a name differing in case only: still the picture shown.
    ASSERT_TRUE(QFile::link(path, folder() + QStringLiteral("/SAME.PNG")));
    viewer->MyShowPicture(folder() + QStringLiteral("/SAME.PNG"));
    EXPECT_EQ(pane->picture(), first);
    // A different file whose name differs in case only is shown: this file system tells them apart.
    const QImage other = patternImage(QSize(20, 10), 3);
    // This is a separate file, not a link, and the check relies on a case-sensitive file system.
    viewer->MyShowPicture(picture(QStringLiteral("Same.png"), other, "png"));
    EXPECT_EQ(pane->picture(), other);
}

TEST_F(PicturePane, ADecodeFailureKeepsThePictureAndIsReported)
{
    const QImage good = patternImage(QSize(20, 10));
    viewer->MyShowPicture(picture(QStringLiteral("good.png"), good, "png"));
    // Only the PNG signature followed by junk, so the format is recognised and decoding fails
    // later.
    const QString bad = writeBytes(folder(), QStringLiteral("bad.png"), "\x89PNG\r\n\x1a\n broken");
    EXPECT_THROW(viewer->MyShowPicture(bad), PictureError);
    EXPECT_EQ(pane->picture(), good);
    // A BMP header that claims 40000 x 40000 pixels must be turned down with an error.
    EXPECT_THROW(viewer->MyShowPicture(writeBytes(folder(), QStringLiteral("huge.bmp"), hugeClaimBmp(40000, 40000))),
                 PictureError);

    // Through a click: the thumbnail's file went bad after the list was made.
    const QString later = picture(QStringLiteral("later.png"), patternImage(QSize(8, 8)), "png");
    // The thumbnails are built while later.png is still valid; only afterwards is it overwritten
    // with junk, so only the decode at click time fails.
    ASSERT_TRUE(fill(*viewer));
    QStringList reports;
    viewer->setErrorReport([&](const QString& message) { reports << message; });
    writeBytes(folder(), QStringLiteral("later.png"), "not a png");
    QSignalSpy shown(viewer.get(), &TF_ImageViewer::pictureShown);
    for (const auto& thumbnail : viewer->thumbnails()) {
        if (thumbnail->FileName() == later)
            viewer->ImgClick(thumbnail.get());
    }
    // pictureShown is emitted for the failed decode too, which lets the test wait for the click to
    // be done.
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    ASSERT_EQ(reports.size(), 1);
    // The report names the failing file by its full path.
    EXPECT_TRUE(reports.front().contains(later));
    EXPECT_EQ(pane->picture(), good);
}

TEST_F(PicturePane, ClickOnAThumbnailShowsItsFileUnlessTheFileIsGone)
{
    const QImage a = patternImage(QSize(40, 30), 1);
    const QImage b = patternImage(QSize(30, 40), 2);
    picture(QStringLiteral("a.png"), a, "png");
    const QString pathB = picture(QStringLiteral("b.png"), b, "png");
    viewer->show();
    ASSERT_TRUE(fill(*viewer));
    ASSERT_EQ(viewer->thumbnails().size(), 2u);
    QSignalSpy shown(viewer.get(), &TF_ImageViewer::pictureShown);
    for (const auto& thumbnail : viewer->thumbnails()) {
        const qsizetype before = shown.count();
        // Press and release at one spot make a click on the thumbnail widget; the decode is
        // asynchronous, so the test waits for pictureShown each time.
        sendMouse(thumbnail.get(), QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(thumbnail.get(), QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(waitFor([&] { return shown.count() == before + 1; }));
        // Thumbnail order is not assumed; the expected image is picked by file name.
        EXPECT_EQ(pane->picture(), thumbnail->FileName() == pathB ? b : a);
    }
    const QImage last = pane->picture();
    // With both files deleted, the clicks below must leave the last picture shown.
    for (const auto& thumbnail : viewer->thumbnails())
        QFile::remove(thumbnail->FileName());
    for (const auto& thumbnail : viewer->thumbnails())
        viewer->ImgClick(thumbnail.get());
    EXPECT_EQ(pane->picture(), last);
}

TEST_F(PicturePane, DragCopiesTheNormalisedRectangleAndLeavesNoTrace)
{
    const QImage original = patternImage(QSize(200, 150), 5);
    viewer->MyShowPicture(picture(QStringLiteral("p.png"), original, "png"));

    // A press alone makes an empty band, which draws no outline.
    sendMouse(pane, QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pane->picture(), original); // an empty band draws nothing
    sendMouse(pane, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::LeftButton);
    QImage banded = original;
    // After the move to (30, 30) the band spans from (30, 30) to the press point (50, 40), so it
    // is 20 x 10.
    DrawFocusRect(banded, QRect(30, 30, 20, 10));
    EXPECT_EQ(pane->picture(), banded);
    sendMouse(pane, QEvent::MouseMove, {10, 20}, Qt::NoButton, Qt::LeftButton);
    sendMouse(pane, QEvent::MouseButtonRelease, {10, 20}, Qt::LeftButton, Qt::NoButton);

    // The band is erased on release, so the picture is back to the original and the clipboard
    // holds (10, 20) to (50, 40): 40 x 20 pixels.
    EXPECT_EQ(pane->picture(), original);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(40, 20));
    // The clipboard may return the image in another format, so both sides are compared as RGB32.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), original.copy(10, 20, 40, 20));
    EXPECT_EQ(status->currentMessage(), SavedText);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Dragging the opposite way must copy the very same rectangle.
    leftDrag(pane, {10, 20}, {50, 40});
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              original.copy(10, 20, 40, 20));
    EXPECT_EQ(pane->picture(), original);
}

// A selection running past the edges keeps the size that was dragged; only the part over the
// picture carries its pixels.
TEST_F(PicturePane, SelectionBeyondThePictureKeepsItsSize)
{
    const QImage original = patternImage(QSize(100, 80), 6);
    viewer->MyShowPicture(picture(QStringLiteral("p.png"), original, "png"));
    leftDrag(pane, {90, 70}, {130, 95});
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // From (90, 70) to (130, 95) is 40 x 25, though only 10 x 10 of it lies inside the 100 x 80
    // picture.
    ASSERT_EQ(copied.size(), QSize(40, 25));
    // Only the overlapping 10 x 10 corner is compared; the pixels beyond the picture are not
    // checked.
    EXPECT_EQ(copied.copy(0, 0, 10, 10), original.copy(90, 70, 10, 10));
    EXPECT_EQ(pane->picture(), original);
    leftDrag(pane, {-20, -10}, {5, 5});
    // From (-20, -10) to (5, 5) gives 25 x 15.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(25, 15));
    EXPECT_EQ(pane->picture(), original);
}

TEST_F(PicturePane, ButtonsClicksAndEmptyPane)
{
    // Before any picture: nothing is copied, nothing said.
    leftDrag(pane, {5, 5}, {60, 60});
    // With no picture shown, a drag copies nothing and sets no status text.
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_TRUE(status->currentMessage().isEmpty());

    const QImage original = patternImage(QSize(120, 90), 7);
    viewer->MyShowPicture(picture(QStringLiteral("p.png"), original, "png"));

    // The right button starts no selection.
    sendMouse(pane, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    sendMouse(pane, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::RightButton);
    sendMouse(pane, QEvent::MouseButtonRelease, {50, 50}, Qt::RightButton, Qt::NoButton);
    // A right-button drag neither draws a band nor copies.
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_EQ(pane->picture(), original);

    // A click without movement, and a line without height, copy nothing.
    leftDrag(pane, {30, 30}, {30, 30});
    // A zero-width or zero-height rectangle counts as empty, just as identical corners give an
    // empty selectionRect.
    leftDrag(pane, {30, 30}, {30, 70});
    leftDrag(pane, {30, 30}, {70, 30});
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_EQ(pane->picture(), original);

    // Releasing the right button during a left selection ends it and copies.
    sendMouse(pane, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(pane, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::LeftButton);
    // The right button goes down while the left is held; its release ends the left selection and
    // copies (10, 10) to (40, 30), a 30 x 20 rectangle.
    sendMouse(pane, QEvent::MouseButtonPress, {40, 30}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    sendMouse(pane, QEvent::MouseButtonRelease, {40, 30}, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              original.copy(10, 10, 30, 20));
    EXPECT_EQ(status->currentMessage(), SavedText);
    // The left release that follows belongs to no selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The selection has already ended, so this left release must not copy again.
    sendMouse(pane, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_EQ(pane->picture(), original);
}

// Mouse positions sent to the pane are in its own coordinates, which match picture pixels wherever
// the scroll area has moved it.
TEST_F(PicturePane, ScrolledLargePictureSelectsInPicturePixels)
{
    const QImage original = patternImage(QSize(1500, 1200), 8);
    viewer->show();
    viewer->MyShowPicture(picture(QStringLiteral("big.png"), original, "png"));
    auto* dap = viewer->findChild<QScrollArea*>(QStringLiteral("dap"));
    // The scroll bars only get a range once the shown window has been laid out, so the test waits
    // for both maxima before scrolling.
    ASSERT_TRUE(
        waitFor([&] { return dap->horizontalScrollBar()->maximum() > 0 && dap->verticalScrollBar()->maximum() > 0; }));
    dap->horizontalScrollBar()->setValue(700);
    dap->verticalScrollBar()->setValue(600);
    // From (800, 700) to (900, 760) is 100 x 60 pixels of the picture.
    leftDrag(pane, {800, 700}, {900, 760});
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              original.copy(800, 700, 100, 60));
}

// The first copy starts a 2000 ms timer; a later copy while it runs refreshes the message but must
// not restart the timer.
TEST_F(PicturePane, StatusTextClearsTwoSecondsAfterTheFirstCopy)
{
    viewer->MyShowPicture(picture(QStringLiteral("p.png"), patternImage(QSize(80, 60)), "png"));
    auto* timer = viewer->findChild<QTimer*>(QStringLiteral("Timer_StatusClear"));
    leftDrag(pane, {10, 10}, {30, 30});
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    // Once the timer has run a little, a second copy must leave it running as it was.
    ASSERT_TRUE(waitFor([&] { return timer->remainingTime() < 1950; }, 5000));
    const int before = timer->remainingTime();
    leftDrag(pane, {20, 20}, {40, 40});
    EXPECT_EQ(status->currentMessage(), SavedText);
    // A restart would raise the remaining time back toward 2000; left alone, it can only have
    // dropped.
    EXPECT_LE(timer->remainingTime(), before); // not started anew by the second copy
    // Its expiry clears the text (brought forward, so that the test does not wait the two seconds).
    timer->start(0);
    // Once the timeout has run, the message is gone and the timer is no longer active.
    ASSERT_TRUE(waitFor([&] { return status->currentMessage().isEmpty(); }, 5000));
    EXPECT_FALSE(timer->isActive());
}

// Filling the thumbnail list again does not clear or replace the picture in the pane.
TEST_F(PicturePane, ANewFillKeepsThePicture)
{
    const QImage original = patternImage(QSize(30, 30));
    viewer->MyShowPicture(picture(QStringLiteral("p.png"), original, "png"));
    ASSERT_TRUE(fill(*viewer));
    EXPECT_EQ(pane->picture(), original);
}

TEST_F(PicturePane, EscapeNeverClosesTheWindowAndCancelsABand)
{
    const QImage original = patternImage(QSize(120, 90), 9);
    viewer->MyShowPicture(picture(QStringLiteral("p.png"), original, "png"));
    viewer->show();
    // QDialog::finished comes with any accept, reject or done, so a count of zero shows that
    // Escape did not end the dialog.
    QSignalSpy finished(viewer.get(), &QDialog::finished);

    // Sent where the keyboard focus may be: the key travels up to the window.
    QTest::keyClick(pane, Qt::Key_Escape);
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(finished.count(), 0);

    // In the middle of a drag: the band goes, and the release that follows copies nothing.
    sendMouse(pane, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(pane, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
    // The band is drawn into the picture itself, so the picture differs from the original during
    // the drag.
    ASSERT_NE(pane->picture(), original);
    QTest::keyClick(pane, Qt::Key_Escape);
    EXPECT_EQ(pane->picture(), original);
    // The left button is still held, yet this move must draw no new band: the selection was
    // cancelled, not paused.
    sendMouse(pane, QEvent::MouseMove, {70, 60}, Qt::NoButton, Qt::LeftButton);
    sendMouse(pane, QEvent::MouseButtonRelease, {70, 60}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pane->picture(), original);
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(finished.count(), 0);

    // The next drag works as before.
    leftDrag(pane, {10, 10}, {30, 20});
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              original.copy(10, 10, 20, 10));
}

// ImgClick starts the decode and returns at once, with a wait cursor set until the result arrives;
// a newer click supersedes an older one.
TEST_F(PicturePane, AClickDecodesAwayFromTheWindowUnderTheBusyPointer)
{
    const QImage first = patternImage(QSize(60, 40), 1);
    const QImage second = patternImage(QSize(50, 70), 2);
    const QImage third = patternImage(QSize(30, 30), 3);
    picture(QStringLiteral("first.png"), first, "png");
    picture(QStringLiteral("second.png"), second, "png");
    picture(QStringLiteral("third.png"), third, "png");
    ASSERT_TRUE(fill(*viewer));
    ASSERT_EQ(viewer->thumbnails().size(), 3u);
    const auto thumbnailOf = [&](const QString& name) {
        for (const auto& thumbnail : viewer->thumbnails()) {
            if (thumbnail->FileName().endsWith(name))
                return thumbnail.get();
        }
        throw std::runtime_error("no thumbnail");
    };
    QSignalSpy shown(viewer.get(), &TF_ImageViewer::pictureShown);

    // The click returns before the picture is decoded: the pane is unchanged and the pointer busy.
    viewer->ImgClick(thumbnailOf(QStringLiteral("first.png")));
    EXPECT_TRUE(viewer->pictureLoading());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(pane->picture().isNull());
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    EXPECT_EQ(pane->picture(), first);
    EXPECT_EQ(pane->size(), first.size());
    // The override cursor is removed once the picture is shown.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Two clicks in a row: only the later one is shown, once.
    viewer->ImgClick(thumbnailOf(QStringLiteral("second.png")));
    viewer->ImgClick(thumbnailOf(QStringLiteral("third.png")));
    ASSERT_TRUE(waitFor([&] { return shown.count() == 2; }));
    EXPECT_EQ(pane->picture(), third);
    // Waiting for the global pool ensures that the decode of second.png has also finished, and
    // processEvents delivers anything it queued; none of it may be shown.
    QThreadPool::globalInstance()->waitForDone(); // the superseded decode has ended too
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(pane->picture(), third);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A picture arriving during a selection waits for its end; the copy comes from the picture the
    // selection began on.
    sendMouse(pane, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(pane, QEvent::MouseMove, {20, 15}, Qt::NoButton, Qt::LeftButton);
    viewer->ImgClick(thumbnailOf(QStringLiteral("first.png")));
    ASSERT_TRUE(waitFor([&] { return !viewer->pictureLoading(); }));
    // Decoding has ended, yet the count stays at 2 because the result is held back until the
    // selection ends.
    EXPECT_EQ(shown.count(), 2);
    sendMouse(pane, QEvent::MouseButtonRelease, {25, 20}, Qt::LeftButton, Qt::NoButton);
    // The copy covers (5, 5) to (25, 20) of third: 20 x 15 pixels.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), third.copy(5, 5, 20, 15));
    EXPECT_EQ(shown.count(), 3);
    // Only after the release is the held picture shown and pictureShown emitted a third time.
    EXPECT_EQ(pane->picture(), first);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
