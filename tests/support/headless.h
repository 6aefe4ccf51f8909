#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/recording/recording_driver.h"

namespace testing_support {

// What a whole run of a main routine through the platform's entry gave.
struct ProgramOutcome {
  int exit_code;
  std::string out;  // standard output
  std::string err;  // standard error
};
ProgramOutcome RunCaptured(int (*main_routine)());

// A scripted clock: it moves only when told to or when someone sleeps, and
// records every sleep.
struct ScriptedClock {
  std::int32_t now = 100000;
  std::vector<std::int32_t> sleeps;
};

// Runs a test with the platform's windows in memory and time scripted, and
// leaves the platform as it found it: graphics closed, handles forgotten,
// exit handlers run, system time back.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<platform::RecordingDriver> driver;
  std::shared_ptr<ScriptedClock> clock = std::make_shared<ScriptedClock>();
};

}  // namespace testing_support
