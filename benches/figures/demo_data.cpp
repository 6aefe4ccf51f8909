/*
 * Runs the demo's routine once against an in-memory recording driver and hands out what it leaves
 * in the handle table: the picture at handle 1 and nine grabbed copies at handles 2 to 10.
 * PrepareHeadlessRun and EndHeadlessRun bracket each run. Pictures keeps one run's results for the
 * whole process, while CopiesMatchReference reads the live handles and so must come after a set-up
 * and before its end call.
 */
#include "figures/demo_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "demo/zorvin.h"
#include "platform/core/exit_handlers.h"
#include "platform/core/handles.h"
#include "platform/display/recording/recording_driver.h"
#include "platform/graphics/graphics.h"
#include "platform/input/key_codes.h"
#include "platform/input/keyboard.h"
#include "platform/pictures/picture_loader.h"
#include "support/reference_renderer.h"

namespace bench {

using namespace platform;

void RunSetUpHeadless() {
  PrepareHeadlessRun();
  zorvin();
}

void PrepareHeadlessRun() {
  // Clears whatever an earlier run left registered, so handle numbers restart and the fixed
  // handles 1 to 10 hold this run's images.
  EndHeadlessRun();
  // The demo finds its picture relative to its own folder.
  if (chdir(MOSAIC_BIN_DIR) != 0) {
    std::perror(MOSAIC_BIN_DIR);
    std::exit(2);
  }
  RegisterDefaultPictureReaders();
  auto driver = std::make_shared<RecordingDriver>();
  driver->keep_frames = false;
  driver->after_pump = [d = driver.get()](int pump) {
    // Escape is queued only after the first pump, so the window opens before the demo sees the
    // key.
    if (pump == 1) d->Post(RecordingDriver::KeyDown{KEY_ESCAPE});
  };
  SetGraphicsDriver(driver);
}

void EndHeadlessRun() {
  RunExitHandlers();
  EndGraphics();
  SystemKeyboard().Reset();
  ResetHandleTable();
}

const DemoPictures& Pictures() {
  // A function-local static, so the headless run happens once, on first use, however many
  // benchmarks ask.
  static const DemoPictures pictures = [] {
    RunSetUpHeadless();
    DemoPictures made;
    // The textures are taken before EndHeadlessRun below resets the handle table.
    made.sprite = ImageFromHandle(1)->Drawable(0, 0);
    for (int i = 0; i < 9; ++i) made.copies[i] = ImageFromHandle(2 + i)->Drawable(0, 0);
    EndHeadlessRun();
    return made;
  }();
  return pictures;
}

bool CopiesMatchReference() {
  const auto picture = ImageFromHandle(1);
  if (!picture) return false;
  const auto sprite = Texture::FromPixmap(picture->GetFrame(0).pixmap);
  for (int i = 0; i < 9; ++i) {
    const auto image = ImageFromHandle(2 + i);
    if (!image || !image->GetFrame(0).pixmap) return false;
    // The picture at its own size (under copy 1 only), then at the factor.
    Canvas expected(1024, 768);
    // Rebuilds the screen the demo grabs from: the full-size draw is still there for the first
    // copy, then each reduced draw goes on top.
    if (i == 0) testing_support::ReferenceDraw(expected, expected.Bounds(), *sprite, {}, Sampling::Bilinear);
    const float f = kReductions[i];
    testing_support::ReferenceDraw(expected, expected.Bounds(), *sprite, {0, 0, f, f, 0, 0},
                                   Sampling::Bilinear);
    const auto copy = Texture::FromPixmap(image->GetFrame(0).pixmap);
    const ConstArgbView got = copy->View();
    // Copies are 640 × 480, so only that top-left part of the 1024 × 768 reference is compared.
    if (got.width != 640 || got.height != 480) return false;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (got.Row(y)[x] != expected.At(x, y)) return false;
  }
  return true;
}

}  // namespace bench
