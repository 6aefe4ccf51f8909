// The pixel arena that back buffers and grabbed copies share: blocks never
// overlap, freed space is reused and merged, memory asked for zeroed reads as
// zeros even when reused, and pages go back once nothing is in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "platform/pixels/pixel_arena.h"
#include "platform/pixels/pixel_memory.h"
#include "platform/pixels/pixmap.h"
#include "platform/raster/canvas.h"

namespace {

using namespace platform;

// One mebibyte, 2^20 = 1048576 bytes; every size in these tests is a multiple or a fraction of it.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// True only if each of the n bytes from p equals value; for n == 0 std::all_of sees an empty range
// and returns true.
bool AllBytesAre(const std::uint8_t* p, std::size_t n, std::uint8_t value) {
  return std::all_of(p, p + n, [value](std::uint8_t b) { return b == value; });
}

// The generator is seeded with 3, so the sizes, the zeroed flags and the releases repeat on every
// run, and a failing step number can be replayed.
TEST(PixelArena, ManyAllocationsAndReleasesNeverOverlapOrLoseContent) {
  // Each live block is filled with its own byte; any overlap, or a block
  // handed out twice, shows as a wrong byte when it is checked and released.
  PixelArena arena(256 * kMiB);
  struct Live {
    std::size_t bytes;
    std::uint8_t mark;
  };
  std::map<std::uint8_t*, Live> live;
  std::mt19937 random(3);
  for (int step = 0; step < 1500; ++step) {
    // With blocks live, a release is chosen about 2 times in 5 (random() % 5 < 2); above 24 live
    // blocks it is forced, so at most 25 are live, at most 25 × 1.5 MiB = 37.5 MiB of the 256 MiB,
    // and a null from Allocate cannot be blamed on a full arena.
    const bool release = !live.empty() && (random() % 5 < 2 || live.size() > 24);
    if (release) {
      // Picks a uniformly random live block by stepping from begin(); the cast gives std::next a
      // signed distance.
      auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
      // Content is checked before the release, so a later block that was placed over this one
      // shows here as a wrong byte.
      ASSERT_TRUE(AllBytesAre(it->first, it->second.bytes, it->second.mark)) << "step " << step;
      arena.Release(it->first, it->second.bytes);
      live.erase(it);
      continue;
    }
    // Sizes run from 1 to 1572864 bytes: odd, unaligned sizes and sizes over a mebibyte both
    // occur.
    const std::size_t bytes = 1 + random() % (3 * kMiB / 2);
    const bool zeroed = random() % 2;
    std::uint8_t* block = arena.Allocate(bytes, zeroed);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % PixelArena::kAlignment, 0u);
    if (zeroed) {
      ASSERT_TRUE(AllBytesAre(block, bytes, 0)) << "step " << step;
    }
    // Marks run 1..255 (step % 255 is 0..254, plus one), never 0, so a block that wrongly reads as
    // zeros cannot pass as its own mark.
    const auto mark = static_cast<std::uint8_t>(1 + step % 255);
    std::memset(block, mark, bytes);
    live[block] = {bytes, mark};
  }
  // Every block still live is checked and released, so BlocksInUse must then return to zero.
  for (auto& [block, l] : live) {
    ASSERT_TRUE(AllBytesAre(block, l.bytes, l.mark));
    arena.Release(block, l.bytes);
  }
  EXPECT_EQ(arena.BlocksInUse(), 0u);
}

// Each order gets a fresh arena, so merging is tested with the lower block freed first and with
// the upper block freed first.
TEST(PixelArena, ReleasedNeighboursMergeIntoOneRangeWhicheverGoesFirst) {
  for (const bool left_first : {true, false}) {
    PixelArena arena(16 * kMiB);
    std::uint8_t* left = arena.Allocate(kMiB, false);
    std::uint8_t* right = arena.Allocate(kMiB, false);
    // While this block stays in use, the two freed blocks lie below it. A 2 MiB request can then
    // land at left only if the two freed ranges were merged.
    std::uint8_t* keeps_top = arena.Allocate(kMiB, false);
    arena.Release(left_first ? left : right, kMiB);
    arena.Release(left_first ? right : left, kMiB);
    // Two megabytes fit where the two blocks were, rather than above the top.
    EXPECT_EQ(arena.Allocate(2 * kMiB, false), left) << (left_first ? "left first" : "right first");
    EXPECT_NE(keeps_top, nullptr);
  }
}

// Layout from the bottom: big 2 MiB, gap 1 MiB, small 0.5 MiB, keeps_top 1 MiB, last 1 MiB.
// Freeing big and small leaves two free ranges. A kMiB / 8 request fits both but must take
// small's, the smaller of the two.
TEST(PixelArena, TheSmallestFreeRangeThatFitsIsUsedAndTheTopComesDown) {
  PixelArena arena(16 * kMiB);
  std::uint8_t* big = arena.Allocate(2 * kMiB, false);
  std::uint8_t* gap = arena.Allocate(kMiB, false);
  std::uint8_t* small = arena.Allocate(kMiB / 2, false);
  std::uint8_t* keeps_top = arena.Allocate(kMiB, false);
  std::uint8_t* last = arena.Allocate(kMiB, false);
  arena.Release(big, 2 * kMiB);
  arena.Release(small, kMiB / 2);
  EXPECT_EQ(arena.Allocate(kMiB / 8, false), small);
  // What is left of that range serves the next small block.
  std::uint8_t* beside = arena.Allocate(kMiB / 8, false);
  EXPECT_GT(beside, small);
  EXPECT_LT(beside, small + kMiB / 2);
  // Releasing the highest block lowers the top: the next block starts there.
  arena.Release(last, kMiB);
  EXPECT_EQ(arena.Allocate(3 * kMiB, false), last);
  EXPECT_NE(gap, nullptr);
  EXPECT_NE(keeps_top, nullptr);
}

// keeps_one_in_use stays live, so the arena is never empty. The 0xAB bytes can then read as zero
// only because zeroed memory was asked for.
TEST(PixelArena, ReusedMemoryAskedForZeroedIsZeroed) {
  PixelArena arena(16 * kMiB);
  std::uint8_t* first = arena.Allocate(kMiB, false);
  std::uint8_t* keeps_one_in_use = arena.Allocate(kMiB, false);
  std::memset(first, 0xAB, kMiB);
  arena.Release(first, kMiB);
  std::uint8_t* again = arena.Allocate(kMiB, true);
  ASSERT_EQ(again, first);
  EXPECT_TRUE(AllBytesAre(again, kMiB, 0));
  EXPECT_NE(keeps_one_in_use, nullptr);
}

// Unlike the test above, nothing is in use after this release, so the whole arena is empty.
TEST(PixelArena, WhenNothingIsInUseThePagesGoBackAndReadAsZeros) {
  PixelArena arena(16 * kMiB);
  std::uint8_t* block = arena.Allocate(4 * kMiB, false);
  std::memset(block, 0xCD, 4 * kMiB);
  arena.Release(block, 4 * kMiB);
  EXPECT_EQ(arena.BlocksInUse(), 0u);
  // Not asked for zeroed, yet zero: the written pages were handed back.
  std::uint8_t* again = arena.Allocate(4 * kMiB, false);
  ASSERT_EQ(again, block);
  EXPECT_TRUE(AllBytesAre(again, 4 * kMiB, 0));
}

// Capacity is 4 MiB: 5 MiB never fits, and 2 MiB fails while 3 MiB is held. Once that block is
// back, a request of 4 MiB − 4096 fits.
TEST(PixelArena, SaysNoWhenFullAndYesOnceSpaceIsBack) {
  PixelArena arena(4 * kMiB);
  EXPECT_EQ(arena.Allocate(5 * kMiB, false), nullptr);
  std::uint8_t* most = arena.Allocate(3 * kMiB, false);
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(arena.Allocate(2 * kMiB, false), nullptr);
  arena.Release(most, 3 * kMiB);
  EXPECT_NE(arena.Allocate(4 * kMiB - 4096, false), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Built only under AddressSanitizer. The test expects bytes past each block's requested size, and
// released blocks, to be poisoned. volatile keeps the out-of-range write from being removed;
// EXPECT_DEATH runs each write in a child process.
TEST(PixelArenaDeathTest, UnderAddressSanitizerOverrunsAndUseAfterReleaseAreCaught) {
  PixelArena arena(16 * kMiB);
  volatile std::uint8_t* block = arena.Allocate(1000, false);
  std::uint8_t* neighbour = arena.Allocate(1000, false);
  EXPECT_DEATH(block[1000] = 1, "AddressSanitizer");
  arena.Release(neighbour, 1000);
  EXPECT_DEATH(neighbour[0] = 1, "AddressSanitizer");
}
#endif

// The cases sit on both sides of kArenaThreshold: one byte below it comes from the heap, and
// exactly the threshold comes from the arena. Each buffer must read as zeros.
TEST(PixelMemory, LargeBuffersComeFromTheArenaSmallOnesFromTheHeapAllZeroed) {
  struct Case {
    std::size_t bytes;
    bool in_arena;
  };
  for (const Case c : {Case{PixelMemory::kArenaThreshold - 1, false},
                       Case{PixelMemory::kArenaThreshold, true}, Case{3 * kMiB, true}}) {
    const PixelMemory memory(c.bytes);
    EXPECT_EQ(memory.size(), c.bytes);
    EXPECT_EQ(PixelArena::Shared().Owns(memory.data()), c.in_arena) << c.bytes;
    EXPECT_TRUE(AllBytesAre(memory.data(), c.bytes, 0)) << c.bytes;
  }
  // A zero-byte buffer must still construct and report size 0.
  const PixelMemory empty(0);
  EXPECT_EQ(empty.size(), 0u);
}

TEST(PixelMemory, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
  PixelMemory original(kMiB);
  std::memset(original.data(), 0x5A, kMiB);
  PixelMemory copy(original);
  ASSERT_NE(copy.data(), original.data());
  EXPECT_TRUE(AllBytesAre(copy.data(), kMiB, 0x5A));
  std::memset(copy.data(), 0x11, kMiB);
  EXPECT_TRUE(AllBytesAre(original.data(), kMiB, 0x5A));

  // assigned starts at 16 bytes; after copy-assignment it must take the source's size as well as
  // its bytes.
  PixelMemory assigned(16);
  assigned = original;
  EXPECT_EQ(assigned.size(), kMiB);
  EXPECT_TRUE(AllBytesAre(assigned.data(), kMiB, 0x5A));

  const std::uint8_t* bytes = original.data();
  PixelMemory moved(std::move(original));
  EXPECT_EQ(moved.data(), bytes);
  EXPECT_EQ(original.size(), 0u);  // NOLINT(bugprone-use-after-move): checking the moved-from state
  EXPECT_EQ(original.data(), nullptr);
}

// Both a Canvas back buffer and a TPixmap copy must take their pixels from PixelArena::Shared().
// The copy is checked for zeros over Bytes().size(), the whole buffer, not just one row's width.
TEST(PixelMemory, ABackBufferAndTheCopiesGrabbedAfterItShareOneReservation) {
  const Canvas back_buffer(1024, 768);
  const TPixmap copy(640, 480, PixelFormat::BGRA8888);
  EXPECT_TRUE(PixelArena::Shared().Owns(back_buffer.View().pixels));
  EXPECT_TRUE(PixelArena::Shared().Owns(copy.Row(0)));
  EXPECT_TRUE(AllBytesAre(copy.Row(0), copy.Bytes().size(), 0));
}

}  // namespace
