/*
 * Admits byte reservations against a capacity in strict arrival order. Each caller of reserve
 * joins FQueue and waits on FChanged until it is at the front and its bytes fit. The caller gets a
 * Reservation, which hands its bytes back through give when it is released, destroyed or
 * overwritten. FMutex guards all state, and notifications go out after unlocking.
 */
#include "memory_budget.h"

#include <algorithm>
#include <utility>

namespace kel::viewer {

// A capacity below 1 is raised to 1.
MemoryBudget::MemoryBudget(std::int64_t capacityBytes) : FCapacity(std::max<std::int64_t>(capacityBytes, 1)) {}

MemoryBudget::Reservation MemoryBudget::reserve(std::int64_t bytes, std::stop_token stop)
{
    bytes = std::max<std::int64_t>(bytes, 0);
    std::unique_lock lock(FMutex);
    const auto me = FQueue.insert(FQueue.end(), bytes);
    // With nothing in use, a request larger than the capacity is still admitted: for capacity 100,
    // in use 0 and a request of 150, it passes and in use becomes 150.
    const auto admitted = [&] { return me == FQueue.begin() && (FInUse == 0 || FInUse + bytes <= FCapacity); };
    // Returns false when stop is requested before admitted holds.
    const bool in = FChanged.wait(lock, std::move(stop), admitted);
    FQueue.erase(me);
    if (in) {
        FInUse += bytes;
        FPeak = std::max(FPeak, FInUse);
    }
    lock.unlock();
    // Also sent on cancellation, since the entry behind this one is now at the front.
    FChanged.notify_all(); // the next in line may fit as well
    if (!in)
        throw Cancelled();
    return Reservation(this, bytes);
}

void MemoryBudget::give(std::int64_t bytes) noexcept
{
    {
        const std::lock_guard lock(FMutex);
        FInUse -= bytes;
    }
    FChanged.notify_all();
}

std::int64_t MemoryBudget::capacity() const
{
    const std::lock_guard lock(FMutex);
    return FCapacity;
}

void MemoryBudget::setCapacity(std::int64_t capacityBytes)
{
    {
        const std::lock_guard lock(FMutex);
        // Raising the capacity wakes waiters that may now fit.
        FCapacity = std::max<std::int64_t>(capacityBytes, 1);
    }
    FChanged.notify_all();
}

std::int64_t MemoryBudget::inUse() const
{
    const std::lock_guard lock(FMutex);
    return FInUse;
}

int MemoryBudget::waiting() const
{
    const std::lock_guard lock(FMutex);
    return static_cast<int>(FQueue.size());
}

std::int64_t MemoryBudget::peak() const
{
    const std::lock_guard lock(FMutex);
    return FPeak;
}

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : FBudget(std::exchange(other.FBudget, nullptr)),
      FBytes(std::exchange(other.FBytes, 0))
{}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept
{
    if (this != &other) {
        release();
        FBudget = std::exchange(other.FBudget, nullptr);
        FBytes = std::exchange(other.FBytes, 0);
    }
    return *this;
}

MemoryBudget::Reservation::~Reservation() { release(); }

void MemoryBudget::Reservation::release() noexcept
{
    if (FBudget)
        FBudget->give(FBytes);
    FBudget = nullptr;
    FBytes = 0;
}

} // namespace kel::viewer
