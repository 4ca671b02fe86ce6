// The report of a failed capture request: one box at a time, and never a nested event loop, so a
// storm of failing captures neither stacks boxes nor deepens the stack.

#include "error_report.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kel::app {
namespace {

int visibleReports()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible())
            ++count;
    return count;
}

// Answers the report as the user does, with Enter, and lets its deferred deletion run.
void answer(QMessageBox& box)
{
    QTest::keyClick(&box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ErrorReport, AStormOfFailuresShowsOneReportThatReturnsAtOnce)
{
    // Each call returns by itself: a box run in a nested event loop would never return here.
    showErrorReport(std::runtime_error("cannot write /home/u/Documents/Kel Pictavo Files/1.jpg"));
    for (int press = 0; press < 400; ++press)
        showErrorReport(std::runtime_error("failure " + std::to_string(press)));

    EXPECT_EQ(visibleReports(), 1);
    QMessageBox* box = openErrorReport();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Kel Pictavo2"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), QStringLiteral("cannot write /home/u/Documents/Kel Pictavo Files/1.jpg"));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);

    // One Enter answers the whole storm.
    answer(*box);
    EXPECT_EQ(openErrorReport(), nullptr);
    EXPECT_EQ(visibleReports(), 0);

    // The next failure after the answer is reported afresh, with its own message.
    showErrorReport(std::runtime_error("日本語の失敗"));
    ASSERT_NE(openErrorReport(), nullptr);
    EXPECT_EQ(openErrorReport()->text(), QStringLiteral("日本語の失敗"));
    answer(*openErrorReport());
    EXPECT_EQ(visibleReports(), 0);
}

TEST(ErrorReport, CanBeAnsweredAboveAModalWindow)
{
    // The viewer runs modally; a capture that fails meanwhile must still be answerable.
    QDialog viewer;
    viewer.setWindowModality(Qt::ApplicationModal);
    viewer.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &viewer);

    showErrorReport(std::runtime_error("no printer"));
    QMessageBox* box = openErrorReport();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), box);

    answer(*box);
    EXPECT_EQ(QApplication::activeModalWidget(), &viewer);
    viewer.hide();
}

} // namespace
} // namespace kel::app
