#pragma once

#include <cstddef>

#include "platform/pixels/argb.h"

namespace platform {

// A window onto rows of 32-bit pixels that someone else owns.
template <typename Pixel>
struct BasicArgbView {
  Pixel* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // in pixels

  Pixel* Row(int y) const { return pixels + y * stride; }

  // A writable view reads as a read-only one.
  operator BasicArgbView<const Pixel>() const { return {pixels, width, height, stride}; }
};

using ArgbView = BasicArgbView<Argb>;
using ConstArgbView = BasicArgbView<const Argb>;

}  // namespace platform
