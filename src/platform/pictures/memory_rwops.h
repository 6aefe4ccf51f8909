#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// A read-only SDL_RWops over bytes in memory that remembers whether anyone
// tried to read or seek past their end. SDL's loaders ignore the results of
// some of their reads, so a truncated file can come back as a picture; a
// load during which Overran() became true is to be thrown away.
class MemoryRWops {
 public:
  explicit MemoryRWops(std::span<const std::uint8_t> bytes);
  MemoryRWops(const MemoryRWops&) = delete;
  MemoryRWops& operator=(const MemoryRWops&) = delete;
  ~MemoryRWops();

  // nullptr when SDL could not allocate the RWops.
  SDL_RWops* get() const { return ops_; }
  bool Overran() const { return state_.overran; }

  struct State {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool overran;
  };

 private:
  State state_;
  SDL_RWops* ops_;
};

}  // namespace platform
