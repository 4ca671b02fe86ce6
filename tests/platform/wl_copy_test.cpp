// The clipboard's hand-off to wl-copy on a thread of its own, with a stand-in for wl-copy that
// keeps what it reads.
#include "wayland/wl_copy_clipboard.h"

#include "bitmap/capture_bitmap.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

kel::CaptureBitmap plainPicture(int width, int height, std::uint8_t value)
{
    kel::CaptureBitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        auto row = picture.row(y);
        std::fill(row.begin(), row.end(), value);
    }
    return picture;
}

TEST(WlCopyHandOver, TheLastPictureReachesWlCopyWhileTheCaptureGoesOn)
{
    int argc = 1;
    char name[] = "wl_copy_test";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("wl-copy"));
    const QString received = dir.filePath(QStringLiteral("received"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n[ \"$1 $2\" = '--type image/png' ] || exit 2\n"
                                "n=0; while [ -e '%1-'$n ]; do n=$((n + 1)); done\n"
                                "cat > '%1.part' && mv '%1.part' '%1-'$n\n")
                     .arg(received)
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    {
        kel::wayland::WlCopyClipboard clipboard(program);
        for (int i = 0; i < 4; ++i) {
            const kel::CaptureBitmap picture = plainPicture(300 + i, 200, static_cast<std::uint8_t>(40 * i));
            clipboard.setImage(picture);
        } // each capture's bitmap goes while its copy is still on its way
    }     // waits for the last one
    for (int i = 0; i < 4; ++i) {
        const QImage got(QStringLiteral("%1-%2").arg(received).arg(i), "png");
        ASSERT_EQ(got.size(), QSize(300 + i, 200)) << i;
        EXPECT_EQ(got.pixel(10, 10), qRgb(40 * i, 40 * i, 40 * i)) << i;
    }
}

} // namespace
