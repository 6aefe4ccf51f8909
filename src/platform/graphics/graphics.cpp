/*
 * Keeps one current window with a back buffer in a module-wide record, and runs the drawing
 * commands against it. Graphics opens a window through the driver given to SetGraphicsDriver, ends
 * any current graphics, presents a cleared buffer, sets up software frame pacing and restarts key
 * counting; EndGraphics undoes this. Drawing commands find their target through RequireGraphics
 * and draw into the back buffer, which Flip presents. Each TGraphics takes a fresh serial, which
 * images compare to tell whether a cached texture was made for it.
 */
#include "platform/graphics/graphics.h"

#include <cstdio>
#include <string>

#include "platform/core/application.h"
#include "platform/core/exit_handlers.h"
#include "platform/core/null_object_exception.h"
#include "platform/input/keyboard.h"
#include "platform/input/system_events.h"
#include "platform/pixels/pixel_conversion.h"
#include "platform/raster/draw_texture.h"
#include "platform/raster/grab.h"
#include "platform/timing/clock.h"

namespace platform {
namespace {

// Shared by every function here through Module(). next_serial starts at 1, so no graphics gets
// serial 0, which a frame uses to mean it has no drawable.
struct GraphicsModule {
  std::shared_ptr<DisplayDriver> driver;
  std::shared_ptr<TGraphics> current;
  std::uint64_t next_serial = 1;
  bool exit_handler_registered = false;
};

GraphicsModule& Module() {
  static GraphicsModule module;
  return module;
}

// Throws both when nothing is current and when the current graphics has been closed, so no command
// reaches a window whose display is gone.
TGraphics& RequireGraphics() {
  const auto& current = Module().current;
  if (!current || !current->Open()) throw TNullObjectException();
  return *current;
}

void ClearBackBuffer(TGraphics& g) {
  g.BackBuffer().Fill(g.State().viewport, g.State().clear_colour);
}

// Returns nullptr with no message when no driver has been set; only a DisplayError from the driver
// is reported.
std::unique_ptr<Display> OpenWindow(int width, int height) {
  DisplayDriver* driver = Module().driver.get();
  if (!driver) return nullptr;
  try {
    return driver->Open({width, height, ApplicationTitle});
  } catch (const DisplayError& error) {
    std::fputs("CreateGraphics failed:", stdout);
    std::fputs(error.what(), stdout);
    std::fflush(stdout);
    return nullptr;
  }
}

}  // namespace

// Every new graphics takes the next serial, even one that reopens at the same size, so textures
// cached for an earlier window are rebuilt on their next draw.
TGraphics::TGraphics(std::unique_ptr<Display> display, int depth, int refresh_rate,
                     std::int32_t flags)
    : display_(std::move(display)),
      back_buffer_(display_->Width(), display_->Height()),
      state_(DrawState::Initial(display_->Width(), display_->Height())),
      depth_(depth),
      refresh_rate_(refresh_rate),
      flags_(flags),
      serial_(Module().next_serial++) {}

void SetGraphicsDriver(std::shared_ptr<DisplayDriver> driver) { Module().driver = std::move(driver); }

std::shared_ptr<TGraphics> Graphics(int width, int height, int depth, int refresh_rate,
                                    std::int32_t flags) {
  GraphicsModule& module = Module();
  // EndGraphics runs first, so the old window stops feeding key messages and is closed before the
  // new one opens.
  if (module.current) EndGraphics();  // one window at a time

  std::unique_ptr<Display> display = OpenWindow(width, height);
  if (!display) return nullptr;
  auto graphics = std::make_shared<TGraphics>(std::move(display), depth, refresh_rate,
                                              flags | GRAPHICS_BACKBUFFER);
  module.current = graphics;

  // Show black at once rather than whatever the window held.
  for (int i = 0; i < 2; ++i) {
    ClearBackBuffer(*graphics);
    graphics->Window().Present(graphics->BackBuffer());
  }
  // A pacer is made only for depth 0 with a positive rate; otherwise Pacer stays empty and Flip
  // presents without waiting.
  if (depth == 0 && refresh_rate > 0) graphics->Pacer().emplace(refresh_rate, MillisecondClock());

  // Presses made before or while the window opened never count.
  Keyboard& keyboard = SystemKeyboard();
  // Counting stops before the new window is attached and its queued messages are pumped, so
  // KeyDown ignores every press already waiting. Reset then clears what was left from before, and
  // only afterwards does counting restart.
  keyboard.StopCounting();
  AttachEventSource(&graphics->Window());
  PollSystem();
  keyboard.Reset();
  keyboard.StartCounting();

  // The flag keeps the exit handler registered once however often Graphics is called; the handler
  // clears it first, so graphics opened after it has run register a new one.
  if (!module.exit_handler_registered) {
    module.exit_handler_registered = true;
    AddExitHandler([] {
      Module().exit_handler_registered = false;
      EndGraphics();
    });
  }
  return graphics;
}

std::shared_ptr<TGraphics> CurrentGraphics() { return Module().current; }

void EndGraphics() {
  GraphicsModule& module = Module();
  SystemKeyboard().StopCounting();
  // Detaching before the close keeps PollSystem from pumping a display that is gone. Other holders
  // of the shared pointer keep the object, but Open() is then false.
  AttachEventSource(nullptr);
  if (module.current) module.current->Close();
  module.current.reset();
}

void Cls() { ClearBackBuffer(RequireGraphics()); }

void SetScale(float x, float y) {
  DrawState& state = RequireGraphics().State();
  state.scale_x = x;
  state.scale_y = y;
}

void DrawImage(const std::shared_ptr<TImage>& image, float x, float y, int frame) {
  TGraphics& g = RequireGraphics();
  if (!image) throw TNullObjectException();
  // A frame index outside the image is ignored rather than raised.
  if (!image->HasFrame(frame)) return;
  const std::shared_ptr<const Texture> drawable = image->Drawable(frame, g.Serial());
  if (!drawable) return;  // nothing grabbed into this frame yet

  const DrawState& state = g.State();
  // Example: x 10 with origin_x 5 places the image at 15; scale and handle are passed to
  // DrawTexture unchanged.
  const TexturePlacement at{static_cast<double>(x) + state.origin_x,
                            static_cast<double>(y) + state.origin_y,
                            state.scale_x,
                            state.scale_y,
                            image->HandleX(),
                            image->HandleY()};
  const Sampling sampling = (image->Flags() & FILTEREDIMAGE) ? Sampling::Bilinear : Sampling::Nearest;
  DrawTexture(g.BackBuffer().View(), state.viewport, *drawable, at, sampling);
}

void GrabImage(const std::shared_ptr<TImage>& image, int x, int y, int frame) {
  TGraphics& g = RequireGraphics();
  if (!image) throw TNullObjectException();
  if (!image->HasFrame(frame)) return;
  std::shared_ptr<TPixmap> pixels = GrabPixels(g.BackBuffer(), x, y, image->Width(), image->Height());
  // Grabbed pixels carry no alpha of their own; a masked image masks them.
  if (image->Flags() & MASKEDIMAGE) pixels = ConvertPixmap(*pixels, PixelFormat::RGB888);
  // SetPixmap masks the RGB888 buffer, since it has no alpha, and drops the frame's old drawable.
  image->SetPixmap(frame, std::move(pixels));
}

void Flip(int sync) {
  TGraphics& g = RequireGraphics();
  // Any sync other than -1, or a window without a pacer, is presented at once.
  if (sync == -1 && g.Pacer()) SleepMillis(g.Pacer()->NextWait(MillisecondClock()));
  g.Window().Present(g.BackBuffer());
}

}  // namespace platform
