#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <stdexcept>
#include <stop_token>

namespace kel::viewer {

// A counting semaphore in bytes, shared by work that runs on several threads at once: each piece of
// work reserves what it will hold before it allocates and gives it back when done, so all of it
// together stays within the capacity however many threads there are. A request larger than the
// whole capacity is let through alone, when nothing else is reserved. Requests are served in the
// order they arrive, so a large one is not starved by a stream of small ones. A wait ends early when
// its stop token is asked to stop, so that work given up never waits for memory.
class MemoryBudget {
public:
    // A wait for room ended by its stop token.
    class Cancelled : public std::runtime_error {
    public:
        Cancelled() : std::runtime_error("the wait for decoding memory was cancelled") {}
    };

    explicit MemoryBudget(std::int64_t capacityBytes);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes held from reserve() until the object is destroyed.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation();
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

        std::int64_t bytes() const noexcept { return FBytes; }

    private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::int64_t bytes) noexcept : FBudget(budget), FBytes(bytes) {}
        void release() noexcept;

        MemoryBudget* FBudget = nullptr;
        std::int64_t FBytes = 0;
    };

    // Waits until `bytes` fit (or, when they exceed the capacity, until nothing else is reserved).
    // Throws Cancelled when `stop` is asked to stop first; the requests behind it move up.
    Reservation reserve(std::int64_t bytes, std::stop_token stop = {});

    std::int64_t capacity() const;
    // A new capacity for the requests from now on; the waiting ones are looked at again. Tests
    // shrink the process's decode budget with it, so that small pictures contend as large ones do.
    void setCapacity(std::int64_t capacityBytes);
    std::int64_t inUse() const;
    // Requests waiting for their turn or for room.
    int waiting() const;
    // The most ever reserved at once.
    std::int64_t peak() const;

private:
    void give(std::int64_t bytes) noexcept;

    std::int64_t FCapacity;
    mutable std::mutex FMutex;
    std::condition_variable_any FChanged;
    std::int64_t FInUse = 0;
    std::int64_t FPeak = 0;
    std::list<std::int64_t> FQueue; // the requests not yet admitted, oldest first
};

} // namespace kel::viewer
