/*
 * Runs main routines with their output captured, and for each test installs and then undoes a
 * headless platform: a recording graphics driver, plus a scripted clock whose sleeps advance time
 * at once.
 */
#include "support/headless.h"

#include "platform/core/exit_handlers.h"
#include "platform/core/handles.h"
#include "platform/core/startup.h"
#include "platform/display/sdl/sdl_driver.h"
#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "platform/timing/clock.h"

namespace testing_support {

ProgramOutcome RunCaptured(int (*main_routine)()) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = platform::RunProgram(main_routine);
  std::string out = ::testing::internal::GetCapturedStdout();
  return {code, std::move(out), ::testing::internal::GetCapturedStderr()};
}

void HeadlessTest::SetUp() {
  driver = std::make_shared<platform::RecordingDriver>();
  platform::SetGraphicsDriver(driver);
  // Each lambda holds its own copy of the clock pointer, so the ScriptedClock lives as long as the
  // installed source does.
  platform::SetTimeSource({[c = clock] { return c->now; },
                           [c = clock](std::int32_t ms) {
                             c->sleeps.push_back(ms);
                             c->now += ms;
                           }});
  platform::ResetHandleTable();
}

void HeadlessTest::TearDown() {
  // Exit handlers run before graphics ends, and the SDL driver is put back last, after system
  // time.
  platform::RunExitHandlers();
  platform::EndGraphics();
  platform::SystemKeyboard().Reset();
  platform::ResetHandleTable();
  platform::UseSystemTime();
  platform::SetGraphicsDriver(std::make_shared<platform::SdlDriver>());
}

}  // namespace testing_support
