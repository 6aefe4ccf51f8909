/*
 * Byte helpers shared by the picture tests. PixelBytes flattens a pixmap into tight row-major
 * pixel bytes and drops any padding past each row's pixels. Prefix copies the first bytes of a
 * buffer to build truncated files.
 */
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pictures/picture_loader.h"

namespace picture_tests {

// Every pixel byte of a buffer, row after row, without padding.
inline std::vector<std::uint8_t> PixelBytes(const platform::TPixmap& pixmap) {
  std::vector<std::uint8_t> out;
  const auto row_bytes =
      static_cast<std::size_t>(pixmap.Width()) * static_cast<std::size_t>(BytesPerPixel(pixmap.Format()));
  for (int y = 0; y < pixmap.Height(); ++y) out.insert(out.end(), pixmap.Row(y), pixmap.Row(y) + row_bytes);
  return out;
}

inline std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  // size must not exceed bytes.size(), and nothing here checks it.
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace picture_tests
