#include "imagelib/pixel_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace lumeno {
namespace {

// Both kinds of block, small from the heap and large mapped, come zeroed and
// whole; releasing them (each its own way) is checked by the sanitizers.
TEST(PixelMemory, BlocksOfEverySizeAreZeroedAndWritable)
{
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, (std::size_t{2} << 20) - 1,
                                   std::size_t{2} << 20, std::size_t{36000000}}) {
        TPixelMemory block = AllocatePixelMemory(size);
        ASSERT_TRUE(block) << size;
        EXPECT_TRUE(std::all_of(block.get(), block.get() + size, [](std::uint8_t b) { return b == 0; }))
            << size;
        std::memset(block.get(), 0xA5, size);
        EXPECT_EQ(block[size - 1], 0xA5) << size;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// A large block starts on a huge-page boundary, whatever the kernel's own
// placement, and every page of it is mapped before the caller writes one.
TEST(PixelMemory, LargeBlocksArriveMappedFromAHugePageBoundary)
{
    const std::size_t hugePage = std::size_t{2} << 20;
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const std::size_t size : {hugePage, hugePage + 1, std::size_t{36000000}}) {
        // Another mapping first, so the kernel's next placement is not
        // aligned by chance.
        void* before = ::mmap(nullptr, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        TPixelMemory block = AllocatePixelMemory(size);
        ::munmap(before, pageSize);
        ASSERT_TRUE(block) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % hugePage, 0u) << size;
        std::vector<unsigned char> resident((size + pageSize - 1) / pageSize);
        ASSERT_EQ(::mincore(block.get(), size, resident.data()), 0) << size;
        const auto mapped = [](unsigned char r) { return (r & 1) != 0; };
        EXPECT_TRUE(std::all_of(resident.begin(), resident.end(), mapped)) << size;
    }
}
#endif

// A freed large block comes back for the next block of its size, zeroed
// again; the blocks kept stay few.
TEST(PixelMemory, FreedLargeBlocksAreReusedZeroedAndBounded)
{
    const std::size_t size = 36000000;
    [[maybe_unused]] std::uint8_t* first = nullptr;
    {
        TPixelMemory block = AllocatePixelMemory(size);
        ASSERT_TRUE(block);
        first = block.get();
        std::memset(block.get(), 0x5A, size);
    }
    TPixelMemory again = AllocatePixelMemory(size);
    ASSERT_TRUE(again);
    EXPECT_TRUE(std::all_of(again.get(), again.get() + size, [](std::uint8_t b) { return b == 0; }));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(again.get(), first);
#endif
    for (std::size_t i = 1; i <= 8; ++i)
        AllocatePixelMemory(i << 22).reset();
    EXPECT_LE(PooledPixelMemory(), std::size_t{512} << 20);
}

} // namespace
} // namespace lumeno
