#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/object.h"
#include "platform/display/display.h"
#include "platform/graphics/draw_state.h"
#include "platform/graphics/image.h"
#include "platform/raster/canvas.h"
#include "platform/timing/frame_pacer.h"

namespace platform {

inline constexpr std::int32_t GRAPHICS_BACKBUFFER = 2;

// An open window with its back buffer, drawing settings and frame pacing.
class TGraphics : public Object {
 public:
  TGraphics(std::unique_ptr<Display> display, int depth, int refresh_rate, std::int32_t flags);

  bool Open() const { return display_ != nullptr; }
  Display& Window() { return *display_; }
  Canvas& BackBuffer() { return back_buffer_; }
  DrawState& State() { return state_; }
  std::uint64_t Serial() const { return serial_; }
  int Depth() const { return depth_; }
  int RefreshRate() const { return refresh_rate_; }
  std::int32_t Flags() const { return flags_; }
  std::optional<FramePacer>& Pacer() { return pacer_; }

  // Closes the window; the object stays but draws nothing more.
  void Close() { display_.reset(); }

 private:
  std::unique_ptr<Display> display_;
  Canvas back_buffer_;
  DrawState state_;
  std::optional<FramePacer> pacer_;
  int depth_;
  int refresh_rate_;
  std::int32_t flags_;
  std::uint64_t serial_;
};

// The driver that Graphics opens windows with.
void SetGraphicsDriver(std::shared_ptr<DisplayDriver> driver);

// Opens a window (depth 0) with a back buffer, makes it current, shows black,
// starts frame pacing and key counting. On failure: no graphics (nullptr),
// after "CreateGraphics failed:" and the reason on standard output when the
// driver gave one.
std::shared_ptr<TGraphics> Graphics(int width, int height, int depth = 0, int refresh_rate = 60,
                                    std::int32_t flags = 0);

// The graphics drawn to, or nullptr.
std::shared_ptr<TGraphics> CurrentGraphics();

// Stops key counting and closes the current graphics' window.
void EndGraphics();

// Drawing commands on the current graphics. Each raises TNullObjectException
// when no graphics is open, and the image commands when given no image.
void Cls();
void SetScale(float x, float y);
void DrawImage(const std::shared_ptr<TImage>& image, float x, float y, int frame = 0);
void GrabImage(const std::shared_ptr<TImage>& image, int x, int y, int frame = 0);

// Presents the back buffer. With -1, a window opened with a refresh rate is
// paced to it in software first. The display's retrace is never waited for.
void Flip(int sync = -1);

}  // namespace platform
