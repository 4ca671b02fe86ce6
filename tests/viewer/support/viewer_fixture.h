#pragma once

#include "image_viewer.h"
#include "support/qt_printers.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kel::viewer::test {

// A viewer over a temporary folder, with its own first fill held back so each test starts fills itself.
class ViewerFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString folder() const { return dir.path(); }
    std::unique_ptr<TF_ImageViewer> makeViewer(const QString& imgPath);
    // ShowPrev, then waits until the fill it started has ended. False on a time-out.
    static bool fill(TF_ImageViewer& viewer);
    // Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);
    // The FileName of every thumbnail, in slot order.
    static QStringList thumbnailPaths(const TF_ImageViewer& viewer);
    // Names of the folder's regular, not hidden files in the order the directory delivers them,
    // read with readdir (independently of the viewer).
    static QStringList directoryOrder(const QString& folder);
};

} // namespace kel::viewer::test
