#pragma once

#include <SDL2/SDL_keyboard.h>

namespace platform {

// The 0..255 virtual-key code of a physical key, or -1 for keys that have
// none. Modifier keys map to their side-neutral codes (Shift 16, Ctrl 17,
// Alt 18), and keys are the same whatever modifiers are held.
int VirtualKeyFromScancode(SDL_Scancode scancode);

}  // namespace platform
