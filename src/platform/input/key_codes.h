#pragma once

#include <cstdint>

namespace platform {

// Key codes are the classic 0..255 virtual-key numbers.
inline constexpr int kKeyCodeCount = 256;

inline constexpr std::int32_t KEY_BACKSPACE = 8;
inline constexpr std::int32_t KEY_TAB = 9;
inline constexpr std::int32_t KEY_ENTER = 13;
inline constexpr std::int32_t KEY_ESCAPE = 27;
inline constexpr std::int32_t KEY_SPACE = 32;

}  // namespace platform
