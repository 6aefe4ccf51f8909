/*
 * Packs and unpacks 32-bit 0xAARRGGBB pixels with shifts and masks, and the static assertion ties
 * that word to the renderer's byte order.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace platform {

// On a little-endian machine the word's bytes lie in memory as blue, green, red, alpha, which is
// the BGRA8888 layout.
static_assert(std::endian::native == std::endian::little,
              "32-bit pixels are stored as little-endian 0xAARRGGBB words");

// One 32-bit pixel as the renderer stores it: 0xAARRGGBB.
using Argb = std::uint32_t;

constexpr Argb PackArgb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}
constexpr unsigned AlphaOf(Argb p) { return p >> 24; }
constexpr unsigned RedOf(Argb p) { return (p >> 16) & 0xFFu; }
constexpr unsigned GreenOf(Argb p) { return (p >> 8) & 0xFFu; }
constexpr unsigned BlueOf(Argb p) { return p & 0xFFu; }

constexpr Argb kOpaqueBlack = 0xFF000000u;

}  // namespace platform
