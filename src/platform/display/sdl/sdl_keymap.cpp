/*
 * Maps SDL scancodes to virtual-key codes through a table built at compile time. The table starts
 * as all -1, takes the scattered single keys, then the runs; a lookup only checks the range and
 * reads the entry.
 */
#include "platform/display/sdl/sdl_keymap.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

struct KeyPair {
  SDL_Scancode scancode;
  std::uint8_t key;
};

// Keys that are not in a contiguous run of scancodes.
constexpr KeyPair kSingleKeys[] = {
    {SDL_SCANCODE_0, 48},          {SDL_SCANCODE_RETURN, 13},      {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},   {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_MINUS, 189},     {SDL_SCANCODE_EQUALS, 187},     {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_GRAVE, 192},     {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},    {SDL_SCANCODE_SLASH, 191},      {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_CAPSLOCK, 20},   {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},      {SDL_SCANCODE_INSERT, 45},      {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},     {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},   {SDL_SCANCODE_RIGHT, 39},       {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},       {SDL_SCANCODE_UP, 38},          {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107},   {SDL_SCANCODE_KP_ENTER, 13},    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_APPLICATION, 93}, {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},      {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LALT, 18},       {SDL_SCANCODE_RALT, 18},        {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
};

// Runs of scancodes whose keys have consecutive codes.
struct KeyRun {
  SDL_Scancode first;
  int count;
  std::uint8_t first_key;
};
// SDL numbers 1..9 before 0, on the main row and the keypad, so both zeros stand with the single
// keys and these runs hold nine keys.
constexpr KeyRun kKeyRuns[] = {
    {SDL_SCANCODE_A, 26, 65},    // A..Z
    {SDL_SCANCODE_1, 9, 49},     // 1..9
    {SDL_SCANCODE_F1, 12, 112},  // F1..F12
    {SDL_SCANCODE_F13, 12, 124}, // F13..F24
    {SDL_SCANCODE_KP_1, 9, 97},  // keypad 1..9
};

struct Table {
  // int16 rather than uint8 so that -1 fits beside codes up to 255.
  std::array<std::int16_t, SDL_NUM_SCANCODES> key{};
  constexpr Table() {
    key.fill(-1);
    // Several scancodes share a code, such as both Shift keys or Return and keypad Enter; the
    // table maps only one way.
    for (const KeyPair& pair : kSingleKeys) key[pair.scancode] = pair.key;
    // Each run fills count entries: scancode A + 2, which is C, gets 65 + 2 = 67, and since runs
    // are written last a run wins over a single key on the same scancode.
    for (const KeyRun& run : kKeyRuns)
      for (int i = 0; i < run.count; ++i) key[run.first + i] = static_cast<std::int16_t>(run.first_key + i);
  }
};
constexpr Table kTable;

}  // namespace

int VirtualKeyFromScancode(SDL_Scancode scancode) {
  // The check keeps out-of-range enum values from indexing past the array.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
  return kTable.key[scancode];
}

}  // namespace platform
