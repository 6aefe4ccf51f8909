#include "platform/pixels/pixel_arena.h"

#include <sys/mman.h>

#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSAIC_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MOSAIC_ASAN 1
#endif
#ifdef MOSAIC_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Under valgrind the arena's blocks are announced as heap blocks, so that
// memcheck checks accesses to them and counts them in its leak search. The
// client requests cost a few instructions when valgrind is not there.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define ANNOUNCE_BLOCK(p, n, zeroed) VALGRIND_MALLOCLIKE_BLOCK((p), (n), 0, (zeroed))
#define RETIRE_BLOCK(p) VALGRIND_FREELIKE_BLOCK((p), 0)
#define MAKE_NOACCESS(p, n) VALGRIND_MAKE_MEM_NOACCESS((p), (n))
#else
#define ANNOUNCE_BLOCK(p, n, zeroed) ((void)(p), (void)(n), (void)(zeroed))
#define RETIRE_BLOCK(p) ((void)(p))
#define MAKE_NOACCESS(p, n) ((void)(p), (void)(n))
#endif

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Under AddressSanitizer each block is followed by a poisoned gap, so that
// overrunning a buffer is caught as it would be on the heap.
#ifdef MOSAIC_ASAN
constexpr std::size_t kRedZone = PixelArena::kAlignment;
#else
constexpr std::size_t kRedZone = 0;
#endif

}  // namespace

PixelArena::PixelArena(std::size_t capacity) {
  capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
  const std::size_t bytes = capacity + kHugePage;
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return;  // every Allocate then says no
  mapping_ = static_cast<std::uint8_t*>(mapping);
  mapping_bytes_ = bytes;
  const auto address = reinterpret_cast<std::uintptr_t>(mapping_);
  base_ = mapping_ + ((kHugePage - address % kHugePage) % kHugePage);
  capacity_ = capacity;
  // Advice only: without transparent huge pages this changes nothing.
  madvise(base_, capacity_, MADV_HUGEPAGE);
  MAKE_NOACCESS(mapping_, mapping_bytes_);
}

PixelArena::~PixelArena() {
  if (mapping_) {
    UNPOISON(base_, reached_);
    munmap(mapping_, mapping_bytes_);
  }
}

PixelArena& PixelArena::Shared() {
  // Address space only: a gigabyte of it costs nothing until touched. Never
  // destroyed, so buffers in static objects may outlive everything else.
  static PixelArena* const arena = new PixelArena(std::size_t{1} << 30);
  return *arena;
}

std::size_t PixelArena::Footprint(std::size_t bytes) {
  return (bytes + kRedZone + kAlignment - 1) / kAlignment * kAlignment;
}

std::size_t PixelArena::TakeFreeRange(std::size_t footprint) {
  auto best = free_.end();
  for (auto it = free_.begin(); it != free_.end(); ++it)
    if (it->second >= footprint && (best == free_.end() || it->second < best->second)) best = it;
  if (best == free_.end()) return kNone;
  const auto [offset, size] = *best;
  free_.erase(best);
  if (size > footprint) free_.emplace(offset + footprint, size - footprint);
  return offset;
}

std::uint8_t* PixelArena::Allocate(std::size_t bytes, bool zeroed) {
  if (bytes == 0) bytes = 1;
  const std::size_t footprint = Footprint(bytes);
  std::lock_guard lock(mutex_);
  if (!base_ || footprint > capacity_) return nullptr;
  std::size_t offset = TakeFreeRange(footprint);
  if (offset == kNone) {
    if (footprint > capacity_ - top_) return nullptr;
    offset = top_;
    top_ += footprint;
  }
  std::uint8_t* block = base_ + offset;
  ANNOUNCE_BLOCK(block, bytes, zeroed);
  UNPOISON(block, bytes);
  POISON(block + bytes, footprint - bytes);
  // Memory never handed out before is still the kernel's zeros.
  if (zeroed && offset < touched_) std::memset(block, 0, std::min(bytes, touched_ - offset));
  if (offset + footprint > touched_) touched_ = offset + footprint;
  if (touched_ > reached_) reached_ = touched_;
  ++blocks_in_use_;
  return block;
}

void PixelArena::Release(std::uint8_t* block, std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  std::lock_guard lock(mutex_);
  std::size_t offset = static_cast<std::size_t>(block - base_);
  std::size_t size = Footprint(bytes);
  POISON(block, size);
  RETIRE_BLOCK(block);
  // Merge with the free ranges on either side.
  auto after = free_.lower_bound(offset);
  if (after != free_.end() && after->first == offset + size) {
    size += after->second;
    after = free_.erase(after);
  }
  if (after != free_.begin()) {
    auto before = std::prev(after);
    if (before->first + before->second == offset) {
      offset = before->first;
      size += before->second;
      free_.erase(before);
    }
  }
  if (offset + size == top_)
    top_ = offset;
  else
    free_.emplace(offset, size);
  if (--blocks_in_use_ == 0) ReturnAllPages();
}

void PixelArena::ReturnAllPages() {
  // The pages go back to the system and read as zeros when next touched.
  madvise(base_, touched_, MADV_DONTNEED);
  free_.clear();
  top_ = touched_ = 0;
}

bool PixelArena::Owns(const void* pointer) const {
  const auto* p = static_cast<const std::uint8_t*>(pointer);
  return base_ && p >= base_ && p < base_ + capacity_;
}

std::size_t PixelArena::BlocksInUse() const {
  std::lock_guard lock(mutex_);
  return blocks_in_use_;
}

}  // namespace platform
