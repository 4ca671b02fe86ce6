// The block cache behind the object model: blocks are reused within their size class, never handed
// out twice, and safe to free on another thread than the one that made them.

#include "objects/pdf_block_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace kel::pdf {
namespace {

struct Block {
    std::uint8_t* data;
    std::size_t size;
    std::uint8_t fill;
};

Block makeBlock(std::size_t size, std::uint8_t fill)
{
    auto* data = static_cast<std::uint8_t*>(AllocateSmallBlock(size));
    std::memset(data, fill, size);
    return {data, size, fill};
}

bool intact(const Block& block)
{
    return std::all_of(block.data, block.data + block.size, [&](std::uint8_t b) { return b == block.fill; });
}

TEST(SmallBlockCache, LiveBlocksNeverOverlapWhileOthersAreFreedAndReused)
{
    // Sizes around every class edge, larger than cached ones among them.
    const std::size_t sizes[] = {1, 15, 16, 17, 31, 48, 200, 511, 512, 513, 4096};
    std::vector<Block> live;
    std::uint8_t fill = 1;
    for (int round = 0; round < 300; ++round) {
        for (std::size_t size : sizes) {
            live.push_back(makeBlock(size, fill++));
        }
        // Free every other block: the next round takes them back from the cache.
        std::vector<Block> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 0) {
                ASSERT_TRUE(intact(live[i])) << "block of " << live[i].size << " bytes was overwritten";
                FreeSmallBlock(live[i].data, live[i].size);
            } else {
                kept.push_back(live[i]);
            }
        }
        live = std::move(kept);
    }
    for (const Block& block : live) {
        EXPECT_TRUE(intact(block));
        FreeSmallBlock(block.data, block.size);
    }
}

TEST(SmallBlockCache, BlocksMadeOnOneThreadAreFreedOnAnotherAndTheThreadsEndCleanly)
{
    std::vector<Block> made;
    std::thread maker([&made] {
        for (int i = 0; i < 1000; ++i) {
            made.push_back(makeBlock(static_cast<std::size_t>(8 + i % 300), static_cast<std::uint8_t>(i)));
        }
    });
    maker.join(); // its cache is gone; the blocks live on
    std::thread freer([&made] {
        for (const Block& block : made) {
            EXPECT_TRUE(intact(block));
            FreeSmallBlock(block.data, block.size);
        }
        // More than the cache keeps per size: the surplus goes back to the heap at once.
        for (int i = 0; i < 1000; ++i) {
            Block block = makeBlock(64, 7);
            FreeSmallBlock(block.data, block.size);
        }
    });
    freer.join(); // the leak check of the sanitizer run sees whatever the ended cache kept
}

TEST(SmallBlockCache, ContainersUseItThroughTheAllocator)
{
    std::vector<int, SmallBlockAllocator<int>> numbers;
    for (int i = 0; i < 1000; ++i) {
        numbers.push_back(i);
    }
    EXPECT_EQ(numbers[999], 999);
    EXPECT_THROW((void)SmallBlockAllocator<std::uint64_t>().allocate(static_cast<std::size_t>(-1) / 4),
                 std::bad_array_new_length);
}

} // namespace
} // namespace kel::pdf
