#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The bytes of one pixel buffer, zeroed when made. Large buffers come from
// the shared PixelArena (so first touches are cheap and a back buffer and
// its copies sit together); small ones, and any the arena has no room for,
// from the heap. Copies are deep.
class PixelMemory {
 public:
  PixelMemory() = default;
  explicit PixelMemory(std::size_t bytes);
  PixelMemory(const PixelMemory& other);
  PixelMemory& operator=(const PixelMemory& other);
  PixelMemory(PixelMemory&& other) noexcept;
  PixelMemory& operator=(PixelMemory&& other) noexcept;
  ~PixelMemory();

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

  // Buffers at least this large come from the arena.
  static constexpr std::size_t kArenaThreshold = std::size_t{256} << 10;

 private:
  void Allocate(std::size_t bytes, bool zeroed);
  void Free();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool in_arena_ = false;
};

}  // namespace platform
