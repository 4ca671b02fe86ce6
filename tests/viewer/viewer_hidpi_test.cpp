// The viewer on a screen of 1920 x 1080 pixels at a scale factor of 2 (960 x 540 units): the window
// keeps within the screen and the thumbnails are drawn with the screen's own pixels.
#include "drag_panel_image.h"
#include "image_viewer.h"

#include "support/picture_files.h"
#include "support/viewer_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

using namespace kel::viewer;
using namespace kel::viewer::test;

namespace {

using ViewerAtScaleTwo = ViewerFixture;

// Formats a rectangle as "x,y wxh", e.g. QRect(10, 20, 300, 200) becomes "10,20 300x200", so that
// a failed containment check prints both rectangles readably.
std::string text(QRect r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

TEST_F(ViewerAtScaleTwo, TheWindowAndItsStatusBarStayOnTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Both checks make sure the fixture really provides the scaled screen: screen geometry is
    // measured in device-independent units, so 1920 x 1080 pixels at ratio 2 reads as 960 x 540.
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    ASSERT_EQ(screen->geometry().size(), QSize(960, 540));

    TF_ImageViewer viewer;
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const QRect available = viewer.screen()->availableGeometry();
    // The frame geometry includes the window's border and title bar. The available geometry leaves
    // out reserved areas of the screen, so this fails whenever any part of the decoration hangs
    // outside.
    EXPECT_TRUE(available.contains(viewer.frameGeometry()))
        << text(viewer.frameGeometry()) << " on " << text(available);
    auto* status = viewer.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    // A widget's own geometry is relative to its parent, so the status bar's top-left corner is
    // mapped to global coordinates before it is compared with the screen rectangle.
    const QRect statusOnScreen(status->mapToGlobal(QPoint(0, 0)), status->size());
    EXPECT_TRUE(available.contains(statusOnScreen)) << text(statusOnScreen) << " on " << text(available);
}

TEST_F(ViewerAtScaleTwo, ThumbnailsHaveTheScreensPixels)
{
    const QImage photo = patternImage(QSize(400, 300), 3);
    writePicture(folder(), QStringLiteral("photo.jpg"), photo, "jpeg");
    writePicture(folder(), QStringLiteral("shot.png"), photo, "png");
    auto viewer = makeViewer(folder());
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    ASSERT_TRUE(fill(*viewer));
    ASSERT_EQ(viewer->thumbnails().size(), 2u);
    for (const auto& thumbnail : viewer->thumbnails()) {
        // 100 x 75 units are 200 x 150 pixels here, and the picture has every one of them.
        EXPECT_EQ(thumbnail->picture().size(), QSize(200, 150)) << thumbnail->FileName().toStdString();
        // pictureRect is measured in logical units while picture() holds device pixels: 200 x 150
        // pixels divided by the ratio 2 gives 100 x 75.
        EXPECT_EQ(thumbnail->pictureRect(), QRect(0, 0, 100, 75)) << thumbnail->FileName().toStdString();
        const QImage drawn = thumbnail->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // grab() renders at the device pixel ratio, so 200 x 200 pixels means a 100 x 100 unit
        // widget. Its top 150 rows must equal the picture pixel for pixel, which rules out any
        // scaling.
        ASSERT_EQ(drawn.size(), QSize(200, 200));
        EXPECT_EQ(drawn.copy(0, 0, 200, 150), thumbnail->picture().convertToFormat(QImage::Format_RGB32))
            << thumbnail->FileName().toStdString();
    }
}
