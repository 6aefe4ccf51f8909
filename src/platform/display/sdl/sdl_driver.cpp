/*
 * Opens each desktop window as a new SdlWindow, whose constructor throws DisplayError on failure.
 */
#include "platform/display/sdl/sdl_driver.h"

#include "platform/display/sdl/sdl_window.h"

namespace platform {

std::unique_ptr<Display> SdlDriver::Open(const WindowRequest& request) {
  return std::make_unique<SdlWindow>(request);
}

}  // namespace platform
