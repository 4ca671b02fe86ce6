/*
 * Test helpers around a TF_ImageViewer. makeViewer builds one whose first fill cannot start on its
 * own. fill and waitFor drive the event loop until a condition holds. thumbnailPaths and
 * directoryOrder give the viewer's list and the folder's readdir order for comparison.
 */
#include "support/viewer_fixture.h"

#include "drag_panel_image.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <dirent.h>
#include <sys/stat.h>

namespace kel::viewer::test {

std::unique_ptr<TF_ImageViewer> ViewerFixture::makeViewer(const QString& imgPath)
{
    auto viewer = std::make_unique<TF_ImageViewer>();
    // Stopping the creation timer leaves every fill to the test. Any error report fails the test.
    viewer->findChild<QTimer*>(QStringLiteral("Timer_OnCreate"))->stop();
    viewer->ImgPath = imgPath;
    viewer->setErrorReport(
        [](const QString& message) { ADD_FAILURE() << "unexpected error report: " << message.toStdString(); });
    return viewer;
}

bool ViewerFixture::fill(TF_ImageViewer& viewer)
{
    // The spy exists before ShowPrev, so a fill that finishes at once is still counted.
    QSignalSpy finished(&viewer, &TF_ImageViewer::fillFinished);
    viewer.ShowPrev();
    return waitFor([&] { return finished.count() > 0; }, 30000);
}

bool ViewerFixture::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass hands the event loop up to 20 ms. The final done() decides, even after a time-out.
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

QStringList ViewerFixture::thumbnailPaths(const TF_ImageViewer& viewer)
{
    QStringList paths;
    for (const auto& thumbnail : viewer.thumbnails())
        paths << thumbnail->FileName();
    return paths;
}

QStringList ViewerFixture::directoryOrder(const QString& folder)
{
    QStringList names;
    const QByteArray path = QFile::encodeName(folder);
    DIR* d = ::opendir(path.constData());
    if (d == nullptr)
        return names;
    while (const dirent* entry = ::readdir(d)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file is listed. '.' and '..' are
        // skipped as hidden.
        if (::stat((path + '/' + name).constData(), &info) == 0 && S_ISREG(info.st_mode))
            names << QFile::decodeName(name);
    }
    ::closedir(d);
    return names;
}

} // namespace kel::viewer::test
