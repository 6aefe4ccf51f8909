#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::int32_t MASKEDIMAGE = 1;    // mask-colour pixels become transparent
inline constexpr std::int32_t FILTEREDIMAGE = 2;  // scaled draws are smoothed (bilinear)
inline constexpr std::int32_t DYNAMICIMAGE = 8;   // pixels are expected to change (grabs)

// The flags an image gets when it is made with flags -1.
extern std::int32_t AutoImageFlags;

}  // namespace platform
