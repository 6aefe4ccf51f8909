// The frame loop, run headless with a scripted clock and scripted window
// messages: which frames it presents, how it paces them, and how Escape,
// other keys, activation changes and close requests act on it.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>

#include "demo/zorvin.h"
#include "platform/core/handles.h"
#include "platform/graphics/graphics.h"
#include "platform/input/key_codes.h"
#include "platform/input/system_events.h"
#include "support/headless.h"
#include "support/image_compare.h"
#include "support/program_folder.h"
#include "support/reference_renderer.h"

namespace {

using namespace platform;
using Recording = platform::RecordingDriver;

// The magnification table: for counter values 2..18, the scale (as its 32-bit
// bits) and the copy drawn.
struct Row {
  // The scale's float bits, compared exactly rather than as a decimal value.
  std::uint32_t scale_bits;
  int copy;
};
// Counters 10 and 11 both draw copy 9, so the copies rise from 1 to 9 and fall back to 2 over
// counters 2 to 18.
const std::map<int, Row> kTable = {
    {2, {0x410E353F, 1}},  {3, {0x41200000, 2}},  {4, {0x4136C8B4, 3}},  {5, {0x41553F7D, 4}},
    {6, {0x41800000, 5}},  {7, {0x41A00000, 6}},  {8, {0x41D54FDF, 7}},  {9, {0x42200000, 8}},
    {10, {0x42A00000, 9}}, {11, {0x42A00000, 9}}, {12, {0x42200000, 8}}, {13, {0x41D54FDF, 7}},
    {14, {0x41A00000, 6}}, {15, {0x41800000, 5}}, {16, {0x41553F7D, 4}}, {17, {0x4136C8B4, 3}},
    {18, {0x41200000, 2}},
};

// Checks that the decimal scales round to exactly the bit patterns in the table.
TEST(MagnificationTable, ScalesAreTheDecimalValuesAsThirtyTwoBitFloats) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(8.888f), 0x410E353Fu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(11.424f), 0x4136C8B4u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(13.328f), 0x41553F7Du);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(26.664f), 0x41D54FDFu);
}

// The counter value the table sees in pass n.
int CounterInPass(int pass) { return pass <= 2 ? pass : 3 + (pass - 3) % 16; }

class ZorvinLoop : public testing_support::HeadlessTest {
 public:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The window-opening pump and the loop tests need the demo's picture in place.
    folder.PlacePicture(MOSAIC_SHIPPED_SPRITE);
    driver->keep_frames = false;
    driver->on_present = [this](const Canvas&) { ++presents; };
    // Runs the scripted action for a pump number right after that pump, so posted messages arrive
    // in the next pass.
    driver->after_pump = [this](int pump) {
      if (auto it = script.find(pump); it != script.end()) it->second();
    };
  }

  // Pump 1 is the window opening; pump n + 1 is the loop test before pass
  // n + 1, so what is posted after it arrives during pass n + 1.
  void AfterPump(int pump, std::function<void()> action) { script[pump] = std::move(action); }
  // Posts a full press and release after pump pass + 1, so the key arrives during that pass.
  void PressDuringPass(int pass, int key) {
    AfterPump(pass + 1, [this, key] {
      driver->Post(Recording::KeyDown{key});
      driver->Post(Recording::KeyUp{key});
    });
  }
  // The two black opening frames are not animation.
  int AnimationFrames() const { return presents - 2; }
  Recording& Driver() { return *driver; }

 protected:
  testing_support::ProgramFolder folder;
  std::map<int, std::function<void()>> script;
  int presents = 0;
};

// Escape during pass 40 lets 40 passes run, one frame each.
TEST_F(ZorvinLoop, PassesOneToFortyShowTheCopiesMagnifiedInTableOrder) {
  PressDuringPass(40, KEY_ESCAPE);
  std::vector<int> copies_seen;  // 0 for a blank frame
  driver->on_present = [&](const Canvas& frame) {
    if (++presents <= 2) return;  // the black frames of opening
    const int pass = presents - 2;
    Canvas expected(1024, 768);
    int copy = 0;
    // Pass 1 has counter 1, which is not in the table, so its frame is blank. Pass 18 has counter
    // 18 and pass 19 has counter 3 + 0 = 3, and both draw copy 2.
    if (auto row = kTable.find(CounterInPass(pass)); row != kTable.end()) {
      copy = row->second.copy;
      const float k = std::bit_cast<float>(row->second.scale_bits);
      // Copy n is looked up at handle n + 1.
      const auto texture = Texture::FromPixmap(ImageFromHandle(1 + copy)->GetFrame(0).pixmap);
      testing_support::ReferenceDraw(expected, expected.Bounds(), *texture, {0, 0, k, k, 0, 0},
                                     Sampling::Nearest);
    }
    copies_seen.push_back(copy);
    // The pass number names the comparison so a mismatch points at its frame.
    EXPECT_TRUE(testing_support::SameImage("pass" + std::to_string(pass), frame.View(), expected.View()));
  };

  const auto outcome = testing_support::RunCaptured(zorvin);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  const std::vector<int> expected_copies = {
      0, 1,                                            // blank, then copy 1 once
      2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2,  // the cycle
      2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2,  // copy 2 twice at the seam
      2, 3, 4, 5, 6, 7};
  EXPECT_EQ(copies_seen, expected_copies);
}

TEST_F(ZorvinLoop, OnlyTheFirstFlipWaitsAndOnlyWhenSetUpWasFast) {
  // Five passes give five 150 ms sleeps after the single 16 ms wait.
  PressDuringPass(5, KEY_ESCAPE);
  testing_support::RunCaptured(zorvin);
  // The scripted clock stands still during set-up, so the first Flip waits
  // out the whole 16 ms; after that only the 150 ms sleeps remain.
  EXPECT_EQ(clock->sleeps, (std::vector<std::int32_t>{16, 150, 150, 150, 150, 150}));
}

TEST_F(ZorvinLoop, ASlowSetUpMeansTheFirstFlipDoesNotWait) {
  // 20 ms of set-up is more than the 16 ms frame, so no wait is recorded and only the three 150 ms
  // sleeps remain.
  AfterPump(1, [this] { clock->now += 20; });  // 20 ms of set-up after opening
  PressDuringPass(3, KEY_ESCAPE);
  testing_support::RunCaptured(zorvin);
  EXPECT_EQ(clock->sleeps, (std::vector<std::int32_t>{150, 150, 150}));
}

TEST_F(ZorvinLoop, SetUpTakingPartOfTheFrameLeavesTheRestToWait) {
  // 11 ms of the 16 ms frame are used up, so the first wait is 5 ms.
  AfterPump(1, [this] { clock->now += 11; });
  PressDuringPass(2, KEY_ESCAPE);
  testing_support::RunCaptured(zorvin);
  EXPECT_EQ(clock->sleeps, (std::vector<std::int32_t>{5, 150, 150}));
}

struct EscapeCase {
  const char* name;
  std::function<void(ZorvinLoop&)> script;
  int animation_frames;  // frames presented after the two black ones
};

// Runs each scripted Escape case with the full ZorvinLoop fixture.
class ZorvinEscape : public ZorvinLoop, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(ZorvinEscape, EndsAfterTheRightPassWithExitCodeZero) {
  GetParam().script(*this);
  const auto outcome = testing_support::RunCaptured(zorvin);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(AnimationFrames(), GetParam().animation_frames);
  // The loop must close its window before returning.
  EXPECT_FALSE(driver->WindowOpen());
}

using Z = ZorvinLoop;
// Each case is named by its name field in the test output.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ZorvinEscape,
    ::testing::Values(
        EscapeCase{"during_set_up_ends_before_any_pass",
                   [](Z& z) {
                     // Escape after pump 1 arrives before the first pass test, so no pass runs.
                     z.AfterPump(1, [&z] {
                       z.Driver().Post(Recording::KeyDown{KEY_ESCAPE});
                       z.Driver().Post(Recording::KeyUp{KEY_ESCAPE});
                     });
                   },
                   0},
        EscapeCase{"during_pass_n_lets_pass_n_finish", [](Z& z) { z.PressDuringPass(7, KEY_ESCAPE); }, 7},
        EscapeCase{"before_the_window_opened_is_not_counted",
                   [](Z& z) {
                     // Posted before pump 1 opens the window, this press does not end the run;
                     // only the press during pass 4 does.
                     z.Driver().Post(Recording::KeyDown{KEY_ESCAPE});
                     z.Driver().Post(Recording::KeyUp{KEY_ESCAPE});
                     z.PressDuringPass(4, KEY_ESCAPE);
                   },
                   4},
        EscapeCase{"held_down_ends_at_the_first_test",
                   [](Z& z) {
                     // One press followed by three auto-repeats, with no release, after pump 3
                     // ends the run after pass 2.
                     z.AfterPump(3, [&z] {
                       z.Driver().Post(Recording::KeyDown{KEY_ESCAPE});
                       for (int i = 0; i < 3; ++i) z.Driver().Post(Recording::KeyDown{KEY_ESCAPE, true});
                     });
                   },
                   2},
        EscapeCase{"pressed_twice_between_tests",
                   [](Z& z) {
                     // Two full presses after pump 2 end the run after pass 1, the same as one
                     // press.
                     z.AfterPump(2, [&z] {
                       for (int i = 0; i < 2; ++i) {
                         z.Driver().Post(Recording::KeyDown{KEY_ESCAPE});
                         z.Driver().Post(Recording::KeyUp{KEY_ESCAPE});
                       }
                     });
                   },
                   1},
        EscapeCase{"activation_switch_after_a_press_drops_it",
                   [](Z& z) {
                     // The activation change after the press drops it, so only the press during
                     // pass 6 ends the run.
                     z.AfterPump(3, [&z] {
                       z.Driver().Post(Recording::KeyDown{KEY_ESCAPE});
                       z.Driver().Post(Recording::KeyUp{KEY_ESCAPE});
                       z.Driver().Post(Recording::ActivationChange{});
                     });
                     z.PressDuringPass(6, KEY_ESCAPE);
                   },
                   6},
        EscapeCase{"other_keys_and_close_requests_change_nothing",
                   [](Z& z) {
                     // 65 and Enter are posted as plain key presses that do not end the run.
                     z.PressDuringPass(2, 65);
                     z.PressDuringPass(3, KEY_ENTER);
                     // A lone close request after pump 4 does not end the run either.
                     z.AfterPump(4, [&z] { z.Driver().Post(Recording::CloseRequest{}); });
                     z.AfterPump(5, [&z] {
                       z.Driver().Post(Recording::KeyDown{18});   // Alt
                       z.Driver().Post(Recording::KeyDown{115});  // F4
                       z.Driver().Post(Recording::CloseRequest{});
                       z.Driver().Post(Recording::KeyUp{115});
                       z.Driver().Post(Recording::KeyUp{18});
                     });
                     z.PressDuringPass(8, KEY_ESCAPE);
                   },
                   8}),
    [](const auto& info) { return std::string(info.param.name); });

// Two close requests still let all five passes run, and they leave exactly two terminate notices.
TEST_F(ZorvinLoop, CloseRequestsAreRecordedOnceEachAsTerminateNotices) {
  AfterPump(3, [this] { driver->Post(Recording::CloseRequest{}); });
  AfterPump(4, [this] {
    driver->Post(Recording::CloseRequest{});
    // The window is still open after the second request is posted.
    EXPECT_TRUE(driver->WindowOpen());
  });
  PressDuringPass(5, KEY_ESCAPE);
  AppTerminate();  // start from no notices
  ASSERT_EQ(testing_support::RunCaptured(zorvin).exit_code, 0);
  EXPECT_EQ(AnimationFrames(), 5);
  EXPECT_EQ(AppTerminate(), 2);
}

}  // namespace
