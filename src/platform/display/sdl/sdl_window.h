#pragma once

#include <SDL2/SDL.h>

#include "platform/display/display.h"

namespace platform {

// One SDL window with a 32-bit window surface. The client area is centred on
// the primary screen; window managers that place the frame rather than the
// client area at the requested point are corrected once the frame's borders
// are known.
class SdlWindow final : public Display {
 public:
  explicit SdlWindow(const WindowRequest& request);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Present(const Canvas& frame) override;
  void PumpEvents(WindowEvents& events) override;

 private:
  void SettlePosition();

  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int wanted_x_ = 0;
  int wanted_y_ = 0;
  bool position_settled_ = false;
  Uint32 created_at_ = 0;
};

}  // namespace platform
