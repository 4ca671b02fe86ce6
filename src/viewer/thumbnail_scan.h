#pragma once

#include "picture_kind.h"
#include "thumbnail_loader.h"

#include <QDirIterator>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <stop_token>

class QElapsedTimer;

namespace kel::viewer {

class DecodeThreads;

// One pass over a folder for the thumbnail list. The folder's plain files (no subfolders, no hidden
// names, nothing but regular files) are taken in the order the directory delivers them; those whose
// extension names a picture kind are decoded on a small pool of threads, a few ahead of the list,
// and handed out strictly in listing order. Files that fail to decode are left out silently.
// The scan works in short steps from the event loop, so the window stays responsive.
class ThumbnailScan final : public QObject {
    Q_OBJECT

public:
    // `folder` ends with "/". `threads` decoding threads; 0 chooses one per processor. Thumbnails are
    // made for a screen of `pixelRatio` pixels per unit.
    ThumbnailScan(const QString& folder, int threads, QObject* parent = nullptr, qreal pixelRatio = 1);
    // Drops decodes not yet begun, cancels the ones running and waits until they have let go.
    ~ThumbnailScan() override;

    void start();
    // No more signals after this; pending work is dropped and running work cancelled.
    void stop();

signals:
    void loaded(const kel::viewer::LoadedThumbnail& thumbnail);
    void finished();

private:
    struct Job;

    // Also called by the decoding threads, by name: no object of theirs crosses to this thread.
    Q_INVOKABLE void scheduleStep();
    void step();
    bool fillWindow(const QElapsedTimer& budget);

    QString FFolder;
    QDirIterator FEntries;
    std::stop_source FCancel;
    std::unique_ptr<DecodeThreads> FPool;
    std::deque<std::shared_ptr<Job>> FJobs;
    std::size_t FWindow;
    qreal FPixelRatio;
    bool FListingDone = false;
    bool FStepQueued = false;
    bool FStopped = false;
};

} // namespace kel::viewer
