// The thumbnail list: which files it shows, where, and how a fill starts, stops and restarts.
#include "drag_panel_image.h"
#include "image_viewer.h"
#include "thumbnail_geometry.h"

#include "support/picture_files.h"
#include "support/viewer_fixture.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>

#include <sys/stat.h>

using namespace kel::viewer;
using namespace kel::viewer::test;

namespace {

// Plain concatenation: the caller supplies the separator, e.g. folder + '/'.
QStringList withFolder(const QString& folder, const QStringList& names)
{
    QStringList paths;
    for (const auto& name : names)
        paths << folder + name;
    return paths;
}

// Keeps the names of order that appear in wanted, in order's sequence. This turns the readdir
// order into the expected thumbnail order.
QStringList keepOnly(const QStringList& order, const QStringList& wanted)
{
    QStringList kept;
    for (const auto& name : order) {
        if (wanted.contains(name))
            kept << name;
    }
    return kept;
}

} // namespace

using ViewerWindow = ViewerFixture;
using ViewerFill = ViewerFixture;

// Built without makeViewer, so the creation timer is running. The preview pane fills the rest
// below the 57-pixel top panel and beside the 270-pixel list: 784 − 270 = 514 wide and 627 − 57 −
// 19 = 551 high.
TEST_F(ViewerWindow, LayoutCaptionsAndTimers)
{
    TF_ImageViewer viewer;
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Kel Pictavo2  ImageViewer"));
    EXPECT_EQ(viewer.size(), QSize(784, 627));
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(viewer.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(viewer.font().pixelSize(), 11);
    viewer.show();
    auto* button = viewer.findChild<QPushButton*>(QStringLiteral("B_RePreview"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(0, 0, 153, 33));
    EXPECT_EQ(button->text(), QStringLiteral("プレビューの更新"));
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("プレビュー画像をクリックすると右ペインに表示されます"));
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("Label1"))->pos(), QPoint(7, 38));
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("表示画像をドラッグして範囲を選択すると、選択範囲がクリップボードに保存されます"));
    EXPECT_EQ(viewer.findChild<QLabel*>(QStringLiteral("Label2"))->pos(), QPoint(319, 38));
    EXPECT_EQ(viewer.findChild<QWidget*>(QStringLiteral("TPanel1"))->geometry(), QRect(0, 0, 784, 57));
    EXPECT_EQ(viewer.findChild<QScrollArea*>(QStringLiteral("SB_Imgs"))->geometry().width(), 270);
    // The status bar is 19 pixels high along the bottom, so its top is at y = 627 − 19 = 608.
    EXPECT_EQ(viewer.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->geometry(), QRect(0, 627 - 19, 784, 19));
    auto* pane = viewer.findChild<QScrollArea*>(QStringLiteral("dap"));
    EXPECT_EQ(QRect(pane->mapTo(&viewer, QPoint(0, 0)), pane->size()), QRect(270, 57, 784 - 270, 627 - 57 - 19));
    EXPECT_EQ(viewer.findChild<QWidget*>(QStringLiteral("ImageMain"))->size(), QSize(105, 105));

    auto* first = viewer.findChild<QTimer*>(QStringLiteral("Timer_OnCreate"));
    auto* status = viewer.findChild<QTimer*>(QStringLiteral("Timer_StatusClear"));
    EXPECT_EQ(first->interval(), 100);
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(status->interval(), 2000);
    EXPECT_FALSE(status->isActive());
    EXPECT_EQ(viewer.searching(), TF_ImageViewer::FillState::Idle);
    EXPECT_EQ(viewer.ImgCounter(), 0);
}

// Here the viewer's own creation timer starts the fill. After it, the timer is inactive, and 250
// ms more of events bring no second fill.
TEST_F(ViewerWindow, FirstFillStartsOnceFromTheCreationTimer)
{
    writePicture(folder(), QStringLiteral("a.png"), patternImage(QSize(20, 20)), "png");
    TF_ImageViewer viewer;
    viewer.ImgPath = folder();
    QSignalSpy finished(&viewer, &TF_ImageViewer::fillFinished);
    viewer.show();
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_EQ(viewer.thumbnails().size(), 1u);
    EXPECT_FALSE(viewer.findChild<QTimer*>(QStringLiteral("Timer_OnCreate"))->isActive());
    // A quiet wait: the condition never holds, so it always runs to the time-out.
    waitFor([] { return false; }, 250);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ViewerFill, ListsPlainPictureFilesInDirectoryOrderKeepingTheirCase)
{
    const QImage picture = patternImage(QSize(30, 20));
    writePicture(folder(), QStringLiteral("b.JPG"), picture, "jpeg");
    writePicture(folder(), QStringLiteral("a.jpeg"), picture, "jpeg");
    writeBytes(folder(), QStringLiteral("c.txt"), "not a picture");
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("d.png")));
    writePicture(folder() + QStringLiteral("/d.png"), QStringLiteral("inside.png"), picture, "png");
    writePicture(folder(), QStringLiteral(".e.bmp"), picture, "bmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + QStringLiteral("/f.png")).constData(), 0600), 0);
    // QFile::link makes a symbolic link, which the fill follows to the regular file inside the
    // folder.
    ASSERT_TRUE(QFile::link(folder() + QStringLiteral("/d.png/inside.png"), folder() + QStringLiteral("/g.png")));

    auto viewer = makeViewer(folder());
    ASSERT_TRUE(fill(*viewer));
    const QStringList expected =
        withFolder(folder() + QLatin1Char('/'), keepOnly(directoryOrder(folder()), {"b.JPG", "a.jpeg", "g.png"}));
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(thumbnailPaths(*viewer), expected);
    // Each thumbnail's tooltip is its full path.
    for (const auto& thumbnail : viewer->thumbnails())
        EXPECT_EQ(thumbnail->toolTip(), thumbnail->FileName());
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Idle);
    EXPECT_EQ(viewer->ImgCounter(), 0);
}

// Two viewers on the same folder, one given a trailing slash; both must produce the path with a
// single slash.
TEST_F(ViewerFill, FolderSpelledWithOrWithoutItsClosingSlash)
{
    writePicture(folder(), QStringLiteral("one.png"), patternImage(QSize(10, 10)), "png");
    auto plain = makeViewer(folder());
    auto slashed = makeViewer(folder() + QLatin1Char('/'));
    ASSERT_TRUE(fill(*plain));
    ASSERT_TRUE(fill(*slashed));
    const QStringList expected{folder() + QStringLiteral("/one.png")};
    EXPECT_EQ(thumbnailPaths(*plain), expected);
    EXPECT_EQ(thumbnailPaths(*slashed), expected);
    EXPECT_EQ(slashed->thumbnails().front()->toolTip(), expected.front());
}

TEST_F(ViewerFill, SlotsSizesAndDisplay)
{
    // Five pictures; which file lands where follows the directory, so look them up by name.
    writePicture(folder(), QStringLiteral("big.jpg"), patternImage(QSize(4000, 3000)), "jpeg");
    writePicture(folder(), QStringLiteral("thin.jpg"), patternImage(QSize(101, 10)), "jpeg");
    writePicture(folder(), QStringLiteral("small.jpg"), patternImage(QSize(100, 50)), "jpeg");
    writePicture(folder(), QStringLiteral("icon.ico"), patternImage(QSize(50, 40), 0, QImage::Format_ARGB32), "ico");
    writePicture(folder(), QStringLiteral("wide.png"), patternImage(QSize(300, 100)), "png");
    auto viewer = makeViewer(folder());
    viewer->show();
    ASSERT_TRUE(fill(*viewer));
    ASSERT_EQ(viewer->thumbnails().size(), 5u);

    // icon.ico keeps its 50 × 40 picture but is drawn enlarged to 100 × 80. The others are drawn
    // at their reduced size, all from the widget's top left.
    const QHash<QString, std::pair<QSize, QRect>> expected{
        {"big.jpg", {{100, 75}, {0, 0, 100, 75}}},   {"thin.jpg", {{100, 9}, {0, 0, 100, 9}}},
        {"small.jpg", {{100, 50}, {0, 0, 100, 50}}}, {"icon.ico", {{50, 40}, {0, 0, 100, 80}}},
        {"wide.png", {{100, 33}, {0, 0, 100, 33}}},
    };
    for (std::size_t n = 0; n < viewer->thumbnails().size(); ++n) {
        const TDDImage& thumbnail = *viewer->thumbnails()[n];
        const QString name = thumbnail.FileName().section(QLatin1Char('/'), -1);
        // Every thumbnail widget is 100 × 100 at its slot, whatever its picture's size.
        EXPECT_EQ(thumbnail.geometry(), QRect(thumbnailSlotPosition(static_cast<int>(n)), QSize(100, 100))) << n;
        EXPECT_TRUE(thumbnail.isVisible());
        EXPECT_EQ(thumbnail.picture().size(), expected.value(name).first) << name.toStdString();
        EXPECT_EQ(thumbnail.pictureRect(), expected.value(name).second) << name.toStdString();
    }
    // Slot 1 is the second column of the first row; slot 4 is the first column of the third row.
    EXPECT_EQ(viewer->thumbnails()[1]->pos(), QPoint(130, 10));
    EXPECT_EQ(viewer->thumbnails()[4]->pos(), QPoint(10, 250));
}

// Fourteen pictures make seven rows, so the list scrolls. The last thumbnail, slot 13, stays at
// (130, 730), and only its place in the viewport shifts by the scroll offset.
TEST_F(ViewerFill, PlacesStayLogicalWhateverTheScrollPosition)
{
    for (int i = 0; i < 14; ++i)
        writePicture(folder(), QStringLiteral("p%1.png").arg(i), patternImage(QSize(40, 30), i), "png");
    auto viewer = makeViewer(folder());
    viewer->show();
    ASSERT_TRUE(fill(*viewer));
    auto* list = viewer->findChild<QScrollArea*>(QStringLiteral("SB_Imgs"));
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    // Scrolling to the bottom moves the viewport, not the thumbnails' own positions.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int scrolled = list->verticalScrollBar()->value();
    const TDDImage& last = *viewer->thumbnails().back();
    EXPECT_EQ(last.pos(), thumbnailSlotPosition(13));
    EXPECT_EQ(last.mapTo(list->viewport(), QPoint(0, 0)), thumbnailSlotPosition(13) - QPoint(0, scrolled));
    // The list's extent ends with the last row: 10 + 120 x 6 + 100.
    EXPECT_EQ(list->widget()->minimumHeight(), 10 + 120 * 6 + 100);
}

// Bad files are interleaved with good ones. The good ones must take consecutive slots in readdir
// order, with no gap where a bad file was.
TEST_F(ViewerFill, CorruptAndOddFilesTakeNoSlot)
{
    const QImage picture = patternImage(QSize(64, 48));
    const QStringList good{"good1.jpg",       "good2.jpg", "with space.png", "写真.bmp",
                           "line\nbreak.jpg", "tiny.gif",  "moving.gif"};
    writePicture(folder(), good[0], picture, "jpeg");
    writeBytes(folder(), QStringLiteral("bad.jpg"), QByteArray(3000, '\x42'));
    writePicture(folder(), good[1], picture, "jpeg");
    writePicture(folder(), good[2], picture, "png");
    writePicture(folder(), good[3], picture, "bmp");
    writePicture(folder(), good[4], picture, "jpeg");
    writeBytes(folder(), good[5], tinyGif(1));
    writeBytes(folder(), good[6], tinyGif(4));
    const QByteArray png = encodePicture(picture, "png");
    writeBytes(folder(), QStringLiteral("cut.png"), png.left(png.size() / 2));
    // 20 bytes end inside the 12-byte colour table, which starts after byte 13.
    writeBytes(folder(), QStringLiteral("cut.gif"), tinyGif().left(20));
    writeBytes(folder(), QStringLiteral("empty.ico"), {});
    writeBytes(folder(), QStringLiteral("empty.bmp"), {});
    writeBytes(folder(), QStringLiteral("huge.png"), hugeClaimPng(200000, 200000));
    writeBytes(folder(), QStringLiteral("huge.bmp"), hugeClaimBmp(60000, 60000));
    writeBytes(folder(), QStringLiteral("huge.gif"), hugeClaimGif(65535, 65535));
    writeBytes(folder(), QStringLiteral("huge.jpg"), hugeClaimJpeg(65500, 65500));

    auto viewer = makeViewer(folder());
    viewer->show();
    ASSERT_TRUE(fill(*viewer));
    const QStringList expected = withFolder(folder() + QLatin1Char('/'), keepOnly(directoryOrder(folder()), good));
    EXPECT_EQ(thumbnailPaths(*viewer), expected);
    for (std::size_t n = 0; n < viewer->thumbnails().size(); ++n)
        EXPECT_EQ(viewer->thumbnails()[n]->pos(), thumbnailSlotPosition(static_cast<int>(n)));
}

// The 2 × 1 animated GIF plays as a running QMovie drawn at 100 × 50. The still GIF gets no movie.
TEST_F(ViewerFill, AnimatedGifThumbnailsPlay)
{
    writeBytes(folder(), QStringLiteral("moving.gif"), tinyGif(3));
    writeBytes(folder(), QStringLiteral("still.gif"), tinyGif(1));
    auto viewer = makeViewer(folder());
    viewer->show();
    ASSERT_TRUE(fill(*viewer));
    ASSERT_EQ(viewer->thumbnails().size(), 2u);
    for (const auto& thumbnail : viewer->thumbnails()) {
        if (thumbnail->FileName().endsWith(QStringLiteral("moving.gif"))) {
            ASSERT_NE(thumbnail->movie(), nullptr);
            EXPECT_EQ(thumbnail->movie()->state(), QMovie::Running);
            EXPECT_EQ(thumbnail->pictureRect(), QRect(0, 0, 100, 50));
        } else {
            EXPECT_EQ(thumbnail->movie(), nullptr);
        }
    }
}

// Sixty 320 × 240 JPEGs keep the fill running long enough to be interrupted after its first
// thumbnail.
TEST_F(ViewerFill, ClickDuringAFillStopsItAndTheNextStartsAfresh)
{
    constexpr int count = 60;
    for (int i = 0; i < count; ++i)
        writePicture(folder(), QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                     patternImage(QSize(320, 240), i), "jpeg");
    auto viewer = makeViewer(folder());
    viewer->show();
    auto* button = viewer->findChild<QPushButton*>(QStringLiteral("B_RePreview"));
    QSignalSpy finished(viewer.get(), &TF_ImageViewer::fillFinished);

    // The first click starts a fill and puts up the wait cursor. The check counts no override
    // cursor as an arrow.
    button->click();
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Filling);
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WaitCursor);
    // At least one thumbnail must exist before the stop, so the stop falls inside a running fill.
    ASSERT_TRUE(waitFor([&] { return !viewer->thumbnails().empty(); }));
    const std::size_t madeBeforeStop = viewer->thumbnails().size();
    button->click(); // stops the fill
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::StopRequested);
    button->click(); // before the stop took effect: changes nothing
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::StopRequested);
    // The stop takes effect later, through the event loop. The fill then ends with one
    // fillFinished, the state back to Idle, the counter at 0 and the cursor restored.
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Idle);
    EXPECT_EQ(viewer->ImgCounter(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(viewer->thumbnails().size(), madeBeforeStop); // what was made remains
    // Fewer than 60 thumbnails show that the stop cut the fill short.
    EXPECT_LT(madeBeforeStop, static_cast<std::size_t>(count));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(finished.count(), 1); // the click during the pending stop started nothing

    button->click(); // a fresh fill, from an empty list
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Filling);
    EXPECT_TRUE(viewer->thumbnails().empty());
    // The restarted fill runs to its end, so every file appears, in readdir order.
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }, 30000));
    EXPECT_EQ(viewer->thumbnails().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(thumbnailPaths(*viewer), withFolder(folder() + QLatin1Char('/'), directoryOrder(folder())));
}

// close() ends the running fill before it returns. The window is hidden, the state is Idle, and
// fillFinished has fired exactly once; 100 ms more of events add no second signal.
TEST_F(ViewerFill, ClosingDuringAFillEndsItAndTheWindowCloses)
{
    for (int i = 0; i < 40; ++i)
        writePicture(folder(), QStringLiteral("p%1.jpg").arg(i), patternImage(QSize(320, 240), i), "jpeg");
    auto viewer = makeViewer(folder());
    viewer->show();
    QSignalSpy finished(viewer.get(), &TF_ImageViewer::fillFinished);
    viewer->ShowPrev();
    ASSERT_TRUE(waitFor([&] { return !viewer->thumbnails().empty(); }));
    viewer->close();
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Idle);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    waitFor([] { return false; }, 100);
    EXPECT_EQ(finished.count(), 1);
}

// Unlike the other fill tests, the window is never shown. Deleting it mid-fill must still restore
// the cursor at once.
TEST_F(ViewerFill, DestroyedDuringAFill)
{
    for (int i = 0; i < 40; ++i)
        writePicture(folder(), QStringLiteral("p%1.jpg").arg(i), patternImage(QSize(320, 240), i), "jpeg");
    auto viewer = makeViewer(folder());
    viewer->ShowPrev();
    // Waits for the first thumbnail, so the deletion hits a fill in progress.
    ASSERT_TRUE(waitFor([&] { return !viewer->thumbnails().empty(); }));
    viewer.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    waitFor([] { return false; }, 100); // nothing left behind posts into the dead window
}

// A missing folder or an empty path clears the list inside ShowPrev itself, stays Idle and emits
// no fillFinished. An existing folder without pictures does run a fill.
TEST_F(ViewerFill, MissingFolderEmptiesTheListQuietly)
{
    writePicture(folder(), QStringLiteral("a.png"), patternImage(QSize(10, 10)), "png");
    auto viewer = makeViewer(folder());
    ASSERT_TRUE(fill(*viewer));
    ASSERT_EQ(viewer->thumbnails().size(), 1u);
    for (const QString& missing : {folder() + QStringLiteral("/nothing"), QString()}) {
        viewer->ImgPath = missing;
        // A new spy for each path, so each count starts from 0.
        QSignalSpy finished(viewer.get(), &TF_ImageViewer::fillFinished);
        viewer->ShowPrev();
        EXPECT_TRUE(viewer->thumbnails().empty());
        EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Idle);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(finished.count(), 0);
    }
    // A folder without pictures gives an empty list.
    QTemporaryDir empty;
    viewer->ImgPath = empty.path();
    ASSERT_TRUE(fill(*viewer));
    EXPECT_TRUE(viewer->thumbnails().empty());
}

// Removing the folder mid-fill ends the fill with fillFinished, as if the folder had run out.
// Whatever was listed before keeps contiguous slots.
TEST_F(ViewerFill, FolderRemovedDuringAFillEndsItLikeItsEnd)
{
    for (int i = 0; i < 60; ++i)
        writePicture(folder(), QStringLiteral("p%1.jpg").arg(i), patternImage(QSize(320, 240), i), "jpeg");
    auto viewer = makeViewer(folder());
    QSignalSpy finished(viewer.get(), &TF_ImageViewer::fillFinished);
    viewer->ShowPrev();
    ASSERT_TRUE(waitFor([&] { return !viewer->thumbnails().empty(); }));
    // removeRecursively deletes the pictures and the folder while the fill may still be reading
    // them.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(viewer->searching(), TF_ImageViewer::FillState::Idle);
    // How many thumbnails were made depends on timing, so only the bound of 60 is checked.
    EXPECT_LE(viewer->thumbnails().size(), 60u);
    for (std::size_t n = 0; n < viewer->thumbnails().size(); ++n)
        EXPECT_EQ(viewer->thumbnails()[n]->pos(), thumbnailSlotPosition(static_cast<int>(n)));
}
