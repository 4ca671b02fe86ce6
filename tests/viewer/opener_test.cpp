// Opening the viewer: modal to its owner, reported open exactly while it exists.
#include "image_viewer.h"
#include "viewer_opener.h"

#include "support/picture_files.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kel::viewer;

TEST(OpenImageViewer, ModalOnTheFolderAndReportedOpenWhileItExists)
{
    QTemporaryDir dir;
    test::writePicture(dir.path(), QStringLiteral("a.png"), test::patternImage(QSize(20, 20)), "png");
    QWidget owner;
    owner.show();
    std::vector<bool> reports;
    bool found = false;
    bool destroyed = false;
    bool destroyedWhenClosedReported = false;

    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TF_ImageViewer*>(QApplication::activeModalWidget());
        ASSERT_TRUE(viewer);
        found = true;
        EXPECT_EQ(viewer->ImgPath, dir.path());
        EXPECT_EQ(viewer->windowModality(), Qt::WindowModal);
        EXPECT_EQ(viewer->parentWidget(), &owner);
        EXPECT_EQ(reports, std::vector<bool>{true});
        QObject::connect(viewer, &QObject::destroyed, [&] { destroyed = true; });
        // Closed once its first fill is done, as a user would.
        QObject::connect(viewer, &TF_ImageViewer::fillFinished, viewer, &QWidget::close);
    });
    openImageViewer(dir.path(), &owner, [&](bool open) {
        reports.push_back(open);
        if (!open)
            destroyedWhenClosedReported = destroyed;
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(destroyedWhenClosedReported);
}
