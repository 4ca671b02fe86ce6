/*
 * Runs queued work on a fixed set of threads that share one mutex-guarded deque and one condition
 * variable. start appends work and wakes one thread. Each thread takes work from the front and
 * runs it. The destructor sets FEnding, empties the queue, wakes every thread and joins them.
 */
#include "decode_threads.h"

#include <algorithm>

namespace kel::viewer {

DecodeThreads::DecodeThreads(int threads)
{
    // A count of zero or below still starts one thread.
    const int count = std::max(1, threads);
    FThreads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        FThreads.emplace_back([this] { run(); });
}

DecodeThreads::~DecodeThreads()
{
    {
        const std::lock_guard lock(FMutex);
        FEnding = true;
        FQueue.clear();
    }
    FChanged.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

void DecodeThreads::start(std::function<void()> work)
{
    {
        const std::lock_guard lock(FMutex);
        FQueue.push_back(std::move(work));
    }
    FChanged.notify_one();
}

void DecodeThreads::clear()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(FMutex);
        dropped.swap(FQueue);
    }
    // `dropped` goes here, outside the lock: the work's captures may take a while to free.
}

void DecodeThreads::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [this] { return FEnding || !FQueue.empty(); });
            // FEnding is checked before the queue, so a woken thread stops even if work remains.
            if (FEnding)
                return;
            work = std::move(FQueue.front());
            FQueue.pop_front();
        }
        // The work runs outside the lock, so start, clear and the other threads never wait on it.
        work();
    }
}

} // namespace kel::viewer
