// The region selection repaints only what a pointer move changes: after any sequence of moves the
// window must show exactly what a whole new paint of it shows, with no crosshair, outline or size
// box left behind, and the inside of the rectangle as the picture is while the rest is dimmed. A
// window prepared while hidden shows the picture whole at its first showing.

#include "support/pattern_pictures.h"

#include "region/selection_window.h"
#include "region/shaded_picture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kel::app {
namespace {

class SelectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen()->geometry();
        frozen = std::make_unique<CaptureBitmap>(test::patternCapture(screen.width(), screen.height()));
        plain = QImage(frozen->bytes().data(), frozen->width(), frozen->height(),
                       static_cast<qsizetype>(frozen->stride()), QImage::Format_BGR888);
        shadePicture(*frozen, shaded);
        window = std::make_unique<SelectionWindow>(selection);
        window->setGeometry(screen);
        window->showPicture(plain, shaded, QRect(QPoint(0, 0), screen.size()), 1);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // What the screen shows of the window now.
    QImage shown() const
    {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The window painted whole, afresh.
    QImage paintedWhole() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QRect screen;
    std::unique_ptr<CaptureBitmap> frozen;
    QImage plain;
    QImage shaded;
    Selection selection;
    std::unique_ptr<SelectionWindow> window;
};

TEST_F(SelectionWindowTest, PointerMovesLeaveNothingBehind)
{
    // Hovering (the crosshair), then a drag that grows, shrinks and crosses its anchor.
    const QPoint hover[] = {{40, 30}, {300, 200}, {301, 201}};
    for (const QPoint at : hover)
        QTest::mouseMove(window.get(), at);
    ASSERT_EQ(shown(), paintedWhole());
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    const QPoint drag[] = {{300, 250},
                           {500, 400},
                           {200, 150},
                           {101, 101},
                           {40, 20},
                           {screen.width() - 5, 10},
                           {screen.width() - 1, screen.height() - 1},
                           {150, 120}};
    for (const QPoint at : drag) {
        QTest::mouseMove(window.get(), at);
        ASSERT_EQ(shown(), paintedWhole()) << "after a move to " << at.x() << "," << at.y();
    }
    const QImage now = shown();
    EXPECT_EQ(now.pixel(120, 110), plain.pixel(120, 110)) << "inside the rectangle: the picture as it is";
    EXPECT_EQ(now.pixel(400, 300), shaded.pixel(400, 300)) << "outside it: dimmed";
    EXPECT_NE(plain.pixel(400, 300), shaded.pixel(400, 300));
}

TEST_F(SelectionWindowTest, TheNextShowingStartsClean)
{
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(window.get(), QPoint(200, 200));
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    ASSERT_TRUE(selection.finished());
    window->hide();

    selection.reset();
    window->showPicture(plain, shaded, QRect(QPoint(0, 0), screen.size()), 1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QImage now = shown();
    EXPECT_EQ(now, paintedWhole());
    EXPECT_EQ(now.pixel(100, 100), shaded.pixel(100, 100)) << "no rectangle from the last selection";
}

TEST_F(SelectionWindowTest, APreparedWindowShowsThePictureWhole)
{
    // Made and prepared hidden, as the program does after its start, then shown for the first time.
    window = std::make_unique<SelectionWindow>(selection);
    window->setGeometry(screen);
    window->prepare();
    window->showPicture(plain, shaded, QRect(QPoint(0, 0), screen.size()), 1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QImage now = shown();
    EXPECT_EQ(now, paintedWhole());
    EXPECT_EQ(now.pixel(screen.width() / 2, screen.height() / 2), shaded.pixel(screen.width() / 2, screen.height() / 2))
        << "nothing of the preparation is left on the screen";
}

} // namespace
} // namespace kel::app
