// The region kind: the rectangle a drag covers, the cut from the frozen picture, and the grab
// that puts the two together over any screen.
#include "capture/region_capture.h"

#include "support/memory_screen.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <optional>

namespace kel {
namespace {

TEST(DraggedRect, TakesTheSmallerCornerWhicheverWayTheDragWent)
{
    const struct {
        PicturePoint from;
        PicturePoint to;
        ScreenRect expected;
    } cases[] = {
        {{10, 20}, {110, 70}, {10, 20, 110, 70}}, // down and right
        {{110, 70}, {10, 20}, {10, 20, 110, 70}}, // backwards
        {{110, 20}, {10, 70}, {10, 20, 110, 70}}, // down and left
        {{10, 70}, {110, 20}, {10, 20, 110, 70}}, // up and right
        {{30, 30}, {30, 30}, {30, 30, 30, 30}},   // a click: empty
        {{30, 30}, {90, 30}, {30, 30, 90, 30}},   // a line: empty
        {{-5, -5}, {3, 4}, {-5, -5, 3, 4}},       // past the picture's corner: kept for the cut to clip
    };
    for (const auto& c : cases) {
        EXPECT_EQ(draggedRect(c.from, c.to), c.expected) << c.from.x << "," << c.from.y;
    }
    EXPECT_TRUE(draggedRect({30, 30}, {30, 30}).empty());
}

TEST(CropPicture, CutsExactlyTheRectangleClippedToThePicture)
{
    const CaptureBitmap frozen = test::makePicture(64, 48, 7);
    const struct {
        ScreenRect rect;
        ScreenRect expected; // the part of the picture the cut holds
    } cases[] = {
        {{10, 5, 30, 25}, {10, 5, 30, 25}},   {{0, 0, 64, 48}, {0, 0, 64, 48}}, // the whole picture
        {{63, 47, 64, 48}, {63, 47, 64, 48}},                                   // the last pixel
        {{50, 40, 90, 70}, {50, 40, 64, 48}},                                   // past the right and bottom edges
        {{-8, -3, 5, 6}, {0, 0, 5, 6}},                                         // past the left and top edges
        {{1, 0, 2, 48}, {1, 0, 2, 48}},                                         // one column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " " << c.rect.right << ","
                                        << c.rect.bottom);
        for (const PixelCopy mode : {PixelCopy::Plain, PixelCopy::Inverted}) {
            const std::optional<CaptureBitmap> cut = cropPicture(frozen, c.rect, mode);
            ASSERT_TRUE(cut.has_value());
            ASSERT_EQ(cut->width(), c.expected.width());
            ASSERT_EQ(cut->height(), c.expected.height());
            for (int y = 0; y < cut->height(); ++y) {
                const auto want = frozen.row(c.expected.top + y)
                                      .subspan(static_cast<std::size_t>(c.expected.left) * 3,
                                               static_cast<std::size_t>(cut->width()) * 3);
                const auto got = cut->row(y);
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], mode == PixelCopy::Plain ? want[i] : 255 - want[i]) << "row " << y;
            }
        }
    }
}

TEST(CropPicture, NothingOnThePictureCutsNothing)
{
    const CaptureBitmap frozen = test::makePicture(64, 48, 7);
    for (const ScreenRect rect : {ScreenRect{10, 10, 10, 30}, ScreenRect{10, 10, 30, 10}, ScreenRect{64, 0, 80, 10},
                                  ScreenRect{-20, -20, 0, 0}, ScreenRect{30, 30, 20, 20}})
        EXPECT_FALSE(cropPicture(frozen, rect, PixelCopy::Plain).has_value()) << rect.left << "," << rect.top;
}

// A picker that answers what the test says and remembers what it was shown.
class ScriptedPicker final : public RegionPicker {
public:
    explicit ScriptedPicker(std::optional<ScreenRect> answer) : answer_(answer) {}
    std::optional<ScreenRect> pick(const CaptureBitmap& frozen) override
    {
        shownSize = {frozen.width(), frozen.height()};
        ++calls;
        return answer_;
    }
    std::pair<int, int> shownSize;
    int calls = 0;

private:
    std::optional<ScreenRect> answer_;
};

// Two monitors side by side, 40 × 30 each, as one screen 80 × 30.
struct TwoScreens {
    test::BgrxFrame frame = test::makeFrame(80, 30, 3);
    test::MemoryScreen screen{frame.width, frame.height, frame.pixels};
};

TEST(RegionGrabber, CutsTheChosenRectangleFromTheWholeDesktopAcrossMonitors)
{
    TwoScreens two;
    ScriptedPicker picker(ScreenRect{30, 5, 55, 20}); // from the left monitor into the right one
    RegionGrabber grabber(two.screen, picker);
    for (const PixelCopy mode : {PixelCopy::Plain, PixelCopy::Inverted}) {
        GrabResult result = grabber.grab(CaptureKind::Region, mode);
        ASSERT_TRUE(std::holds_alternative<CaptureBitmap>(result));
        EXPECT_TRUE(test::samePicture(std::get<CaptureBitmap>(result),
                                      test::expectedCapture(two.frame, 30, 5, 25, 15, mode == PixelCopy::Inverted)));
    }
    EXPECT_EQ(picker.shownSize, (std::pair{80, 30})) << "the user chooses on the whole desktop";
}

TEST(RegionGrabber, ACancelOrARectangleWithoutAreaIsCancelled)
{
    TwoScreens two;
    for (const std::optional<ScreenRect> answer :
         {std::optional<ScreenRect>{}, std::optional<ScreenRect>{ScreenRect{10, 10, 10, 20}},
          std::optional<ScreenRect>{ScreenRect{90, 0, 99, 10}}}) {
        ScriptedPicker picker(answer);
        RegionGrabber grabber(two.screen, picker);
        const GrabResult result = grabber.grab(CaptureKind::Region, PixelCopy::Plain);
        ASSERT_TRUE(std::holds_alternative<NoPicture>(result));
        EXPECT_EQ(std::get<NoPicture>(result), NoPicture::Cancelled);
    }
}

TEST(RegionGrabber, OtherKindsAndAScreenThatCannotBeReadPassThrough)
{
    TwoScreens two;
    ScriptedPicker picker(ScreenRect{0, 0, 10, 10});
    RegionGrabber grabber(two.screen, picker);
    const GrabResult desktop = grabber.grab(CaptureKind::Desktop, PixelCopy::Plain);
    ASSERT_TRUE(std::holds_alternative<CaptureBitmap>(desktop));
    EXPECT_EQ(std::get<CaptureBitmap>(desktop).width(), 80);
    two.screen.setAvailable(false);
    const GrabResult none = grabber.grab(CaptureKind::Region, PixelCopy::Plain);
    ASSERT_TRUE(std::holds_alternative<NoPicture>(none));
    EXPECT_EQ(std::get<NoPicture>(none), NoPicture::NoScreen);
    EXPECT_EQ(picker.calls, 0) << "nothing to choose on";
}

} // namespace
} // namespace kel
