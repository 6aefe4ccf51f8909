#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace platform {

// One reservation of address space that large pixel buffers are carved from,
// marked for 2 MiB pages where the kernel offers them. A freshly allocated
// back buffer and the copies grabbed from it then cost a handful of page
// faults between them instead of one per 4 KiB, which on first touch costs
// far more than drawing into them. Freed blocks are reused (first the
// smallest that fits); once no block is in use, the pages go back to the
// system.
class PixelArena {
 public:
  static constexpr std::size_t kAlignment = 64;  // a cache line

  // Reserves `capacity` bytes of address space; nothing is backed until used.
  explicit PixelArena(std::size_t capacity);
  ~PixelArena();
  PixelArena(const PixelArena&) = delete;
  PixelArena& operator=(const PixelArena&) = delete;

  // A block of at least `bytes` bytes, aligned to kAlignment, or nullptr when
  // the reservation has no room left (or could not be made). With `zeroed`
  // the block reads as zeros.
  std::uint8_t* Allocate(std::size_t bytes, bool zeroed);
  // Gives back a block from Allocate with the size it was asked for.
  void Release(std::uint8_t* block, std::size_t bytes);

  bool Owns(const void* pointer) const;
  std::size_t BlocksInUse() const;

  // The arena that pixel buffers share.
  static PixelArena& Shared();

 private:
  static std::size_t Footprint(std::size_t bytes);
  std::size_t TakeFreeRange(std::size_t footprint);  // kNone when none fits
  void ReturnAllPages();

  static constexpr std::size_t kNone = ~std::size_t{0};

  mutable std::mutex mutex_;
  std::uint8_t* mapping_ = nullptr;
  std::size_t mapping_bytes_ = 0;
  std::uint8_t* base_ = nullptr;  // mapping_ rounded up to a 2 MiB boundary
  std::size_t capacity_ = 0;
  std::size_t top_ = 0;      // blocks and free ranges all lie below this offset
  std::size_t touched_ = 0;  // memory at or above this offset is still untouched, so zero
  std::size_t reached_ = 0;  // the most ever handed out, for the sanitizer's bookkeeping
  std::map<std::size_t, std::size_t> free_;  // offset -> bytes, below top_, never adjacent
  std::size_t blocks_in_use_ = 0;
};

}  // namespace platform
