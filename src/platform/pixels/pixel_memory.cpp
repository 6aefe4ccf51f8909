/*
 * Owns one pixel buffer. Buffers of at least kArenaThreshold bytes are taken from the shared
 * arena, and the C heap is used when the arena refuses or the buffer is smaller. in_arena_ records
 * where a block came from, so Free returns it there. Copies allocate fresh unzeroed memory and
 * then copy into it, while moves hand over all three fields and leave the source empty.
 */
#include "platform/pixels/pixel_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/pixels/pixel_arena.h"

namespace platform {

PixelMemory::PixelMemory(std::size_t bytes) { Allocate(bytes, /*zeroed=*/true); }

PixelMemory::PixelMemory(const PixelMemory& other) {
  Allocate(other.size_, /*zeroed=*/false);
  if (size_) std::memcpy(data_, other.data_, size_);
}

PixelMemory& PixelMemory::operator=(const PixelMemory& other) {
  // The copy is built first and then moved in, so a throwing allocation leaves this object as it
  // was.
  if (this != &other) *this = PixelMemory(other);
  return *this;
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      in_arena_(std::exchange(other.in_arena_, false)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    in_arena_ = std::exchange(other.in_arena_, false);
  }
  return *this;
}

PixelMemory::~PixelMemory() { Free(); }

void PixelMemory::Allocate(std::size_t bytes, bool zeroed) {
  if (bytes == 0) return;
  if (bytes >= kArenaThreshold) {
    data_ = PixelArena::Shared().Allocate(bytes, zeroed);
    in_arena_ = data_ != nullptr;
  }
  if (!data_) data_ = static_cast<std::uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
  if (!data_) throw std::bad_alloc();
  size_ = bytes;
}

void PixelMemory::Free() {
  if (in_arena_)
    PixelArena::Shared().Release(data_, size_);
  else
    std::free(data_);
  data_ = nullptr;
  size_ = 0;
  in_arena_ = false;
}

}  // namespace platform
