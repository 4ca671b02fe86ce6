// The program's own look and icon come from its resources; a path that no longer matches would
// silently leave the standard look or an empty icon.

#include "app_icon.h"
#include "visual_style.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

namespace kel::app {
namespace {

TEST(ProgramLook, TurquoiseGrayStyleSheetLoadsFromTheResources)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const QString before = application->styleSheet();
    EXPECT_TRUE(applyTurquoiseGray(*application));
    EXPECT_FALSE(application->styleSheet().trimmed().isEmpty());
    application->setStyleSheet(before); // the other tests measure the standard look
}

TEST(ProgramLook, MainIconHasAPictureForEverySize)
{
    const QIcon icon = mainIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QPixmap picture = icon.pixmap(QSize(size, size));
        EXPECT_FALSE(picture.isNull()) << size;
        EXPECT_EQ(picture.size(), QSize(size, size)) << size;
    }
}

} // namespace
} // namespace kel::app
