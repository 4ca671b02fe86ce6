#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kel::viewer {

// A few threads of the viewer's own that decode pictures, in the order the work was given. Kept
// apart from Qt's global pool on purpose: Qt's image scaling and conversion split their work onto
// that pool and wait for it while the decode holds its share of the memory budget, so a decode that
// waited for the budget on one of those threads could wait for itself.
class DecodeThreads {
public:
    explicit DecodeThreads(int threads);
    // Drops the work not begun and waits for the work running: cancel that first (its owner's stop
    // token), so that the wait is short.
    ~DecodeThreads();
    DecodeThreads(const DecodeThreads&) = delete;
    DecodeThreads& operator=(const DecodeThreads&) = delete;

    // `work` must not throw.
    void start(std::function<void()> work);
    // Drops the work not begun.
    void clear();

private:
    void run();

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<std::function<void()>> FQueue;
    bool FEnding = false;
    std::vector<std::thread> FThreads;
};

} // namespace kel::viewer
