#include "objects/pdf_block_cache.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define KEL_BLOCK_CACHE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_BLOCK_CACHE_ASAN 1
#endif
#endif

#ifdef KEL_BLOCK_CACHE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kel::pdf {

namespace {

// Under AddressSanitizer a cached block is poisoned until it is handed out again, so a use after
// free is still caught.
#ifdef KEL_BLOCK_CACHE_ASAN
void poison(void* block, std::size_t size) noexcept { __asan_poison_memory_region(block, size); }
void unpoison(void* block, std::size_t size) noexcept { __asan_unpoison_memory_region(block, size); }
#else
void poison(void* /*block*/, std::size_t /*size*/) noexcept {}
void unpoison(void* /*block*/, std::size_t /*size*/) noexcept {}
#endif

// Sizes are rounded up to steps of 16 bytes; larger blocks are not cached.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargestCached = 512;
constexpr std::size_t kClasses = kLargestCached / kStep;
// Enough for a capture page's document several times over; a large report's surplus goes back to the heap.
constexpr int kKeptPerClass = 128;

struct FreeBlock {
    FreeBlock* next;
};

class BlockCache {
public:
    BlockCache() = default;
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache()
    {
        for (FreeBlock*& head : heads_) {
            while (head != nullptr) {
                FreeBlock* block = head;
                unpoison(block, sizeof(FreeBlock));
                head = block->next;
                ::operator delete(block);
            }
        }
    }

    void* take(std::size_t sizeClass)
    {
        FreeBlock*& head = heads_[sizeClass];
        if (head == nullptr) {
            return ::operator new((sizeClass + 1) * kStep);
        }
        FreeBlock* block = head;
        unpoison(block, (sizeClass + 1) * kStep);
        head = block->next;
        --counts_[sizeClass];
        return block;
    }

    void give(void* block, std::size_t sizeClass) noexcept
    {
        if (counts_[sizeClass] == kKeptPerClass) {
            ::operator delete(block);
            return;
        }
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = heads_[sizeClass];
        heads_[sizeClass] = freed;
        ++counts_[sizeClass];
        poison(freed, (sizeClass + 1) * kStep);
    }

private:
    std::array<FreeBlock*, kClasses> heads_{};
    std::array<int, kClasses> counts_{};
};

// Blocks freed while the thread ends, after its cache is gone, go straight back to the heap.
thread_local bool cacheClosed = false;

struct ThreadCache {
    BlockCache cache;
    ~ThreadCache() { cacheClosed = true; }
};

BlockCache* threadCache() noexcept
{
    if (cacheClosed) {
        return nullptr;
    }
    thread_local ThreadCache perThread;
    return &perThread.cache;
}

bool cached(std::size_t size) noexcept { return size != 0 && size <= kLargestCached; }

std::size_t sizeClassOf(std::size_t size) noexcept { return (size - 1) / kStep; }

} // namespace

void* AllocateSmallBlock(std::size_t size)
{
    if (cached(size)) {
        if (BlockCache* cache = threadCache()) {
            return cache->take(sizeClassOf(size));
        }
        return ::operator new(sizeClassOf(size) * kStep + kStep);
    }
    return ::operator new(size);
}

void FreeSmallBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
    if (cached(size)) {
        if (BlockCache* cache = threadCache()) {
            cache->give(block, sizeClassOf(size));
            return;
        }
    }
    ::operator delete(block);
}

} // namespace kel::pdf
