#include "thumbnail_scan.h"

#include "decode_threads.h"
#include "picture_file.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <optional>

namespace kel::viewer {

namespace {

// Longest stretch of work between two turns of the event loop.
constexpr qint64 StepBudgetMs = 8;

} // namespace

struct ThumbnailScan::Job {
    QString path;
    PictureKind kind;
    std::optional<LoadedThumbnail> result; // written by the worker before `done`
    std::atomic<bool> done{false};
};

ThumbnailScan::ThumbnailScan(const QString& folder, int threads, QObject* parent, qreal pixelRatio)
    : QObject(parent),
      FFolder(folder),
      // Files only (links to files included), not hidden, and no pipes, sockets or devices.
      FEntries(folder, QDir::Files | QDir::NoDotAndDotDot),
      FWindow(0),
      FPixelRatio(pixelRatio)
{
    const int count = threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
    FPool = std::make_unique<DecodeThreads>(count);
    FWindow = 2 * static_cast<std::size_t>(count) + 2;
}

ThumbnailScan::~ThumbnailScan()
{
    stop();
    FPool.reset(); // its work refers to this object
}

void ThumbnailScan::start() { scheduleStep(); }

void ThumbnailScan::stop()
{
    FStopped = true;
    FCancel.request_stop();
    FPool->clear();
}

void ThumbnailScan::scheduleStep()
{
    if (FStepQueued || FStopped)
        return;
    FStepQueued = true;
    QMetaObject::invokeMethod(this, &ThumbnailScan::step, Qt::QueuedConnection);
}

void ThumbnailScan::step()
{
    FStepQueued = false;
    if (FStopped)
        return;
    QElapsedTimer budget;
    budget.start();
    for (;;) {
        while (!FJobs.empty() && FJobs.front()->done.load(std::memory_order_acquire)) {
            const std::shared_ptr<Job> job = std::move(FJobs.front());
            FJobs.pop_front();
            if (job->result) {
                emit loaded(*job->result);
                if (FStopped)
                    return;
            }
            if (budget.elapsed() >= StepBudgetMs) {
                fillWindow(budget);
                scheduleStep();
                return;
            }
        }
        if (!fillWindow(budget)) {
            scheduleStep();
            return;
        }
        if (FListingDone && FJobs.empty()) {
            FStopped = true;
            emit finished();
            return;
        }
        // Waiting for the oldest decode: its worker schedules the next step when it is done.
        if (FJobs.empty() || !FJobs.front()->done.load(std::memory_order_acquire))
            return;
    }
}

// Reads the listing on and starts decodes until enough run ahead. False when the time ran out.
bool ThumbnailScan::fillWindow(const QElapsedTimer& budget)
{
    while (!FListingDone && FJobs.size() < FWindow) {
        if (budget.elapsed() >= StepBudgetMs)
            return false;
        if (!FEntries.hasNext()) {
            FListingDone = true; // also when the folder went away meanwhile
            break;
        }
        const QString name = FEntries.nextFileInfo().fileName();
        const std::optional<PictureKind> kind = pictureKindOf(name);
        if (!kind)
            continue;
        auto job = std::make_shared<Job>();
        job->path = FFolder + name;
        job->kind = *kind;
        FJobs.push_back(job);
        FPool->start([this, job, ratio = FPixelRatio, cancel = FCancel.get_token()] {
            try {
                job->result = loadThumbnail(job->path, job->kind, ratio, cancel);
            } catch (const std::exception&) {
                // Left out of the list without a word.
            }
            job->done.store(true, std::memory_order_release);
            QMetaObject::invokeMethod(this, "scheduleStep", Qt::QueuedConnection);
        });
    }
    return true;
}

} // namespace kel::viewer
