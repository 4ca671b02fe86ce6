// The Qt side of the capture ports: clipboard and preview window.

#include "support/pattern_pictures.h"

#include "ports/capture_image.h"
#include "ports/qt_clipboard.h"
#include "ports/qt_preview_window.h"
#include "windows/elided_path.h"
#include "windows/preview_geometry.h"
#include "windows/set_top_most.h"
#include "windows/tf_pre.h"
#include "windows/window_font.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace kel::app {
namespace {

// Widths 1, 2 and 5 give rows padded by 1, 2 and 1 bytes: a wrong stride shears the picture.
TEST(CaptureImage, ViewKeepsEveryPixelWhateverTheRowPadding)
{
    // Every pixel of a 7-row picture is compared with its pattern colour. Width 4 is included
    // because its rows need no padding at all.
    for (int width : {1, 2, 4, 5, 33}) {
        SCOPED_TRACE(width);
        const CaptureBitmap picture = test::patternCapture(width, 7);
        const QImage view = viewOf(picture);
        ASSERT_EQ(view.size(), QSize(width, 7));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(view.pixelColor(x, y), test::patternColour(x, y)) << x << "," << y;
    }
    // A 0 x 0 capture must give a null view.
    EXPECT_TRUE(viewOf(CaptureBitmap(0, 0)).isNull());
}

// The capture is destroyed in the inner scope before the clipboard is read, so the pixels checked
// afterwards can only come from a copy.
TEST(QtClipboardTest, HoldsItsOwnCopyOfThePicture)
{
    QtClipboard clipboard;
    {
        const CaptureBitmap picture = test::patternCapture(5, 3);
        clipboard.setImage(picture);
    } // the capture is gone; the clipboard must not point into it
    const QImage held = QGuiApplication::clipboard()->image();
    ASSERT_EQ(held.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(held.pixelColor(x, y), test::patternColour(x, y));
}

TEST(QtClipboardTest, AnEmptyPictureLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QtClipboard clipboard;
    // A 0 x 4 capture has no pixels, so setImage must leave the earlier text in place.
    clipboard.setImage(CaptureBitmap(0, 4));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

struct FitCase {
    QSize picture;
    QSize shown;
};

// Pictures fit the 400 box with their aspect kept and are never enlarged. The short side is
// truncated but not below 1: 1366 x 768 gives 400 x trunc(307200 / 1366) = 400 x 224, 401 x 400
// gives 400 x 399, and 4000 x 1 gives 400 x 1. A 0 x 0 picture stays 0 x 0.
TEST(PreviewGeometry, LargePicturesShrinkKeepingTheirShapeSmallOnesStay)
{
    const QSize box(400, 400);
    const FitCase cases[] = {
        {{1366, 768}, {400, 224}}, {{768, 1366}, {224, 400}}, {{400, 400}, {400, 400}},
        {{401, 400}, {400, 399}},  {{120, 80}, {120, 80}},    {{400, 10}, {400, 10}},
        {{4000, 1}, {400, 1}},     {{1, 1}, {1, 1}},          {{0, 0}, {0, 0}},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(previewPictureSize(c.picture, box), c.shown) << c.picture.width() << "x" << c.picture.height();
}

// Minimum and maximum size are equal, so the 413 x 440 window cannot be resized. The close and
// minimize buttons are absent, and each child's place and font must match the form's values.
TEST(PreviewWindowTest, LaysOutLikeTheForm)
{
    TF_Pre window;
    EXPECT_EQ(window.size(), QSize(413, 440));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kel Pictavo2"));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window.label1()->geometry(), QRect(8, 8, 359, 21));
    EXPECT_EQ(window.label1()->text(), QStringLiteral("印刷 又は 画像ファイル保存プレビュー"));
    EXPECT_TRUE(window.label1()->font().bold());
    EXPECT_EQ(window.label1()->font().pixelSize(), 21);
    EXPECT_EQ(window.image1()->geometry(), QRect(8, 35, 400, 400));
    EXPECT_EQ(window.saveFilePath()->pos(), QPoint(24, 368));
    EXPECT_EQ(window.saveFilePath()->font().pixelSize(), 12);
}

TEST(PreviewWindowTest, ShowsTheCaptureAndPathThenHides)
{
    TF_Pre window;
    std::vector<int> waits;
    // The wait function records each requested delay and calls waitRunningEvents(0) in place of
    // the real wait.
    QtPreviewWindow preview(window, [&waits](int milliseconds) {
        waits.push_back(milliseconds);
        waitRunningEvents(0);
    });
    preview.setPicture(test::patternCapture(800, 200));
    preview.setSavePath("/tmp/Kel Pictavo Files/20261215-142301.jpg");
    // 800 x 200 fits the 400 box as 400 x 100.
    EXPECT_EQ(window.image1()->pixmap().size(), QSize(400, 100));
    EXPECT_EQ(window.saveFilePath()->text(), QStringLiteral("/tmp/Kel Pictavo Files/20261215-142301.jpg"));

    preview.showOnTop();
    EXPECT_EQ(waits, (std::vector<int>{100, 300})); // the two waits of bringing it to the front
    EXPECT_TRUE(window.isVisible());
    // After showOnTop, the window must no longer carry the stays-on-top flag.
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred on the screen; the frame's size is not known before the window is first shown, so
    // the frame may be off by half its thickness.
    const QPoint offCentre = window.frameGeometry().center() - window.screen()->geometry().center();
    const QSize frame = window.frameGeometry().size() - window.size();
    // The allowed distance is half the frame's extra width or height, plus 1 for the truncation of
    // halving.
    EXPECT_LE(std::abs(offCentre.x()), frame.width() / 2 + 1);
    EXPECT_LE(std::abs(offCentre.y()), frame.height() / 2 + 1);

    preview.hide();
    EXPECT_FALSE(window.isVisible());

    // A picture smaller than the box is shown at its own size, and the pixel check proves it was
    // not rescaled. An empty path clears the label.
    preview.setPicture(test::patternCapture(30, 20));
    preview.setSavePath("");
    EXPECT_EQ(window.image1()->pixmap().size(), QSize(30, 20));
    EXPECT_EQ(window.image1()->pixmap().toImage().pixelColor(3, 4), test::patternColour(3, 4));
    EXPECT_TRUE(window.saveFilePath()->text().isEmpty());
}

// A path over about 60 characters used to run past the window's edge, losing the file name.
TEST(PreviewWindowTest, ALongPathKeepsItsFileNameInViewWithTheWholePathAsToolTip)
{
    const QString name = QStringLiteral("20261215-142301.jpg");
    // These three paths are too wide for the label: a long login name, a path in Japanese, and a
    // 300-character folder.
    const QString paths[] = {
        QStringLiteral("/home/a-user-with-a-rather-long-login-name/Documents/Kel Pictavo Files/") + name,
        QStringLiteral("/home/山田太郎/ドキュメント/プロジェクト/二〇二六年の資料/Kel Pictavo Files/") + name,
        QStringLiteral("/srv/") + QString(300, QLatin1Char('x')) + QStringLiteral("/Kel Pictavo Files/") + name,
    };
    TF_Pre window;
    const QLabel& label = *window.saveFilePath();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        window.setSaveFilePath(path);
        EXPECT_TRUE(label.text().endsWith(QLatin1Char('/') + name)) << label.text().toStdString();
        EXPECT_TRUE(label.text().contains(QChar(0x2026))); // the ellipsis stands for the folder's middle
        EXPECT_TRUE(label.text().startsWith(path.left(4)));
        // The measured pixel width of the shown text must fit the label's contents, not just its
        // character count.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
        EXPECT_LE(label.geometry().right(), window.image1()->geometry().right()); // inside the window
        EXPECT_EQ(label.toolTip(), path);
    }
    // A path that fits is shown whole.
    window.setSaveFilePath(QStringLiteral("/home/u/Documents/Kel Pictavo Files/") + name);
    EXPECT_EQ(label.text(), QStringLiteral("/home/u/Documents/Kel Pictavo Files/") + name);
    EXPECT_EQ(label.toolTip(), label.text());
    // An empty path clears both the text and the tool tip.
    window.setSaveFilePath(QString());
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(ElidedPath, TheFileNameStaysWholeUnlessItAloneIsTooWide)
{
    const QFontMetrics metrics(windowFont(12));
    const QString name = QStringLiteral("/20261215-142301.jpg");
    const int nameWidth = metrics.horizontalAdvance(name);
    const QString folder = QStringLiteral("/home/someone/Documents/Kel Pictavo Files");
    struct Case {
        QString path;
        int width;
        bool nameWhole;
    };
    // The widths run from an exact fit down to half the name's width. Above the name's width, the
    // name must stay whole while the folder part shrinks. Below it, only a non-empty text within
    // the width is required. The path with no slash is squeezed into 100 pixels.
    const Case cases[] = {
        {folder + name, metrics.horizontalAdvance(folder + name), true}, // fits exactly: unchanged
        {folder + name, nameWidth + 40, true},
        {folder + name, nameWidth + 1, true}, // no room for the folder at all
        {folder + name, nameWidth / 2, false},
        {QStringLiteral("no-folder-") + QString(80, QLatin1Char('y')), 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QString shown = elidedPath(c.path, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
        // A path that already fits must come back unchanged.
        if (metrics.horizontalAdvance(c.path) <= c.width) {
            EXPECT_EQ(shown, c.path);
        }
        if (c.nameWhole) {
            EXPECT_TRUE(shown.endsWith(name)) << shown.toStdString();
        } else {
            EXPECT_FALSE(shown.isEmpty());
        }
    }
}

TEST(PreviewWindowTest, AVeryLargeCaptureIsShrunkToTheBox)
{
    TF_Pre window;
    QtPreviewWindow preview(window);
    // 3840 x 2160 fits the box as exactly 400 x 225. Both corner pixels must keep the solid
    // colour, so the shrink leaves no border.
    preview.setPicture(test::solidCapture(3840, 2160, QColor(20, 160, 90)));
    const QImage shown = window.image1()->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(400, 225));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(20, 160, 90));
    EXPECT_EQ(shown.pixelColor(399, 224), QColor(20, 160, 90));
}

TEST(PreviewWindowTest, EventsKeepRunningWhileItIsBroughtToTheFront)
{
    TF_Pre window;
    QtPreviewWindow preview(window);
    int delivered = 0;
    // The 50 ms and 250 ms timers both fall within the 100 ms and 300 ms waits of showOnTop. They
    // can only fire if those waits keep running events instead of blocking.
    QTimer::singleShot(50, [&delivered] { ++delivered; });
    QTimer::singleShot(250, [&delivered] { ++delivered; });
    preview.showOnTop();
    EXPECT_EQ(delivered, 2);
    preview.hide();
}

} // namespace
} // namespace kel::app
