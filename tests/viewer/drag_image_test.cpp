// Thumbnails dragged out as files: the gesture, what the drag offers, and the drop-source answers.
#include "drag_panel_image.h"

#include "support/mouse.h"
#include "support/qt_printers.h"

#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

using namespace kel::viewer;
using namespace kel::viewer::test;

namespace {

// Records each drag instead of entering the window system's drag loop.
class RecordingImage final : public TDDImage {
public:
    // One recorded drag: the URLs and formats copied out of the QDrag's data, the actions passed
    // in, and the drag's parent, which the tests compare with the image.
    struct Drag {
        QList<QUrl> urls;
        QStringList formats;
        Qt::DropActions supported;
        Qt::DropAction defaultAction;
        QObject* parent;
    };
    std::vector<Drag> drags;

protected:
    // The base execDrag is not called, so no drag loop runs and nothing is dropped; the QDrag
    // itself is not kept.
    void execDrag(QDrag* drag, Qt::DropActions supported, Qt::DropAction defaultAction) override
    {
        drags.push_back(
            {drag->mimeData()->urls(), drag->mimeData()->formats(), supported, defaultAction, drag->parent()});
    }
};

class DragImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.resize(100, 100);
        // A path with spaces, '#' and non-ASCII characters; the first test checks that the dragged
        // URL turns back into exactly this path.
        image.setFileName(QStringLiteral("/home/u/Kel Pictavo Files/写真 #1.jpg"));
        // Every before-drop call is logged, so a test can count them; the sender must be this
        // image.
        image.setOnBeforeDrop([this](TDDImage* sender, const QString& fileName) {
            EXPECT_EQ(sender, &image);
            beforeDrop << fileName;
        });
    }

    RecordingImage image;
    QStringList beforeDrop;
};

} // namespace

TEST_F(DragImage, FivePixelsInOneDirectionStartADrag)
{
    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // Pressed at (20,20): (24,24) and (16,16) are 4 pixels off on each axis, under the threshold
    // although the diagonal is about 5.7; (20,25) is 5 off on y alone and starts the drag, so the
    // distance is taken per axis.
    sendMouse(&image, QEvent::MouseMove, {24, 24}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&image, QEvent::MouseMove, {16, 16}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(image.drags.empty());
    sendMouse(&image, QEvent::MouseMove, {20, 25}, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(image.drags.size(), 1u);

    const auto& drag = image.drags.front();
    EXPECT_EQ(drag.urls, QList<QUrl>{QUrl::fromLocalFile(image.FileName())});
    EXPECT_EQ(drag.urls.front().toLocalFile(), image.FileName());
    EXPECT_TRUE(drag.formats.contains(QStringLiteral("text/uri-list")));
    EXPECT_EQ(drag.supported, Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(drag.defaultAction, Qt::CopyAction);
    EXPECT_EQ(drag.parent, &image);

    // The drag loop has ended: further moves start nothing until the next press.
    sendMouse(&image, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    // The recorded execDrag returned as a finished loop would, and a move with the button still
    // held starts no second drag.
    EXPECT_EQ(image.drags.size(), 1u);
}

TEST_F(DragImage, LeftwardAndUpwardMovesCountToo)
{
    sendMouse(&image, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    // 5 pixels leftward is enough, as 5 downward was in the test above.
    sendMouse(&image, QEvent::MouseMove, {45, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image.drags.size(), 1u);
    sendMouse(&image, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    // The second press arms the gesture again; (50,-200) is 250 pixels up, beyond the 100×100
    // control, and still counts as a move.
    sendMouse(&image, QEvent::MouseMove, {50, -200}, Qt::NoButton, Qt::LeftButton); // outside the control
    EXPECT_EQ(image.drags.size(), 2u);
}

TEST_F(DragImage, APlainClickIsAClickAndADragIsNot)
{
    QSignalSpy clicks(&image, &TImage::click);
    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // (3,2) away from the press, under 5 on both axes, so the release below is still a click.
    sendMouse(&image, QEvent::MouseMove, {23, 22}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&image, QEvent::MouseButtonRelease, {23, 22}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(image.drags.empty());

    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // 10 pixels on x starts a drag, and the release after it adds no click.
    sendMouse(&image, QEvent::MouseMove, {30, 20}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&image, QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(image.drags.size(), 1u);

    // A release after a move without a press, or a release elsewhere, is no click either.
    sendMouse(&image, QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton, Qt::NoButton);
    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // Released at (300,20), outside the 100×100 control: no click, although the press was inside
    // it.
    sendMouse(&image, QEvent::MouseButtonRelease, {300, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(DragImage, WithoutAFileNameNothingIsDragged)
{
    image.setFileName(QString());
    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // A 60-pixel move, far past the threshold, still records no drag when the file name is empty.
    sendMouse(&image, QEvent::MouseMove, {80, 80}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(image.drags.empty());
}

TEST_F(DragImage, RightButtonCancelsAtOnceAndMiddleButtonDropsOnTheSpot)
{
    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::RightButton, Qt::RightButton);
    // The right button: neither a drag nor a before-drop call.
    sendMouse(&image, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(image.drags.empty());
    EXPECT_TRUE(beforeDrop.isEmpty());

    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::MiddleButton, Qt::MiddleButton);
    // The middle button skips the drag loop and calls the before-drop handler at once with the
    // file name.
    sendMouse(&image, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::MiddleButton);
    EXPECT_TRUE(image.drags.empty());
    EXPECT_EQ(beforeDrop, QStringList{image.FileName()});

    // With the left button the loop runs; the drop itself is the loop's to report.
    sendMouse(&image, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&image, QEvent::MouseMove, {40, 20}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image.drags.size(), 1u);
    // The recorded loop drops nothing, so before-drop stays at the single call made for the middle
    // button.
    EXPECT_EQ(beforeDrop.size(), 1);
}

TEST(DragKeyState, ButtonsAndModifiersBecomeKeyFlags)
{
    // Each button alone gives its own bit: left 0x01, right 0x02, middle 0x10.
    EXPECT_EQ(dragKeyState(Qt::LeftButton, Qt::NoModifier), 0x01u);
    EXPECT_EQ(dragKeyState(Qt::RightButton, Qt::NoModifier), 0x02u);
    EXPECT_EQ(dragKeyState(Qt::MiddleButton, Qt::NoModifier), 0x10u);
    // Both buttons give 0x03, so Shift and Control together add 0x0C, which makes 0x0F.
    EXPECT_EQ(dragKeyState(Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier), 0x0Fu);
    // Alt with no button maps to 0: it adds no flag.
    EXPECT_EQ(dragKeyState(Qt::NoButton, Qt::AltModifier), 0u);
}
