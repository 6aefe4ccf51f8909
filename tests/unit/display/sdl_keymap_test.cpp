/*
 * Checks that VirtualKeyFromScancode turns each listed SDL scancode into its expected integer key
 * code, one parameterised case per pair. Letters, digits, function keys and keypad digits are
 * checked at both ends of their runs. Keypad Enter shares Return's code, and left and right
 * variants of a modifier share one code. Unknown, unlisted and past-the-end scancodes give -1.
 */
#include <gtest/gtest.h>

#include "platform/display/sdl/sdl_keymap.h"

namespace {

struct KeyCase {
  SDL_Scancode scancode;
  int key;
};

class SdlKeymap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeymap, PhysicalKeysGetTheirVirtualKeyCodes) {
  EXPECT_EQ(platform::VirtualKeyFromScancode(GetParam().scancode), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeymap,
    ::testing::Values(KeyCase{SDL_SCANCODE_ESCAPE, 27}, KeyCase{SDL_SCANCODE_A, 65}, KeyCase{SDL_SCANCODE_Z, 90},
                      KeyCase{SDL_SCANCODE_1, 49}, KeyCase{SDL_SCANCODE_9, 57}, KeyCase{SDL_SCANCODE_0, 48},
                      KeyCase{SDL_SCANCODE_F1, 112}, KeyCase{SDL_SCANCODE_F4, 115}, KeyCase{SDL_SCANCODE_F12, 123},
                      KeyCase{SDL_SCANCODE_F24, 135}, KeyCase{SDL_SCANCODE_KP_0, 96}, KeyCase{SDL_SCANCODE_KP_9, 105},
                      KeyCase{SDL_SCANCODE_KP_ENTER, 13}, KeyCase{SDL_SCANCODE_RETURN, 13},
                      KeyCase{SDL_SCANCODE_LALT, 18}, KeyCase{SDL_SCANCODE_RALT, 18},
                      KeyCase{SDL_SCANCODE_RSHIFT, 16}, KeyCase{SDL_SCANCODE_LCTRL, 17},
                      KeyCase{SDL_SCANCODE_LEFT, 37}, KeyCase{SDL_SCANCODE_DOWN, 40},
                      KeyCase{SDL_SCANCODE_UNKNOWN, -1}, KeyCase{SDL_SCANCODE_AUDIOPLAY, -1},
                      KeyCase{static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), -1}));

}  // namespace
