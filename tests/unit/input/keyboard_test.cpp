/*
 * Drives a Keyboard with scripted key events and checks what TakeHits returns each time. A hit
 * counts only for a non-repeat down of a key that is not already held. TakeHits returns the count
 * and clears it, and Reset drops counts and forgets held keys. Codes 256 and -1 are ignored.
 */
#include <gtest/gtest.h>

#include "platform/input/keyboard.h"

namespace {

using platform::Keyboard;

struct Event {
  enum Kind { Down, Repeat, Up, Activation, Take } kind;
  // Events default to key 27, so most cases need not name a key.
  int key = 27;
};

struct KeyCase {
  const char* name;
  std::vector<Event> events;
  std::vector<int> takes;  // the result of each Take, in order
};

class KeyCounting : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCounting, CountsPressesNotRepeats) {
  Keyboard keyboard;
  keyboard.StartCounting();
  std::vector<int> takes;
  for (const Event& e : GetParam().events) {
    switch (e.kind) {
      case Event::Down: keyboard.KeyDown(e.key, false); break;
      case Event::Repeat: keyboard.KeyDown(e.key, true); break;
      case Event::Up: keyboard.KeyUp(e.key); break;
      // An activation is played as Reset.
      case Event::Activation: keyboard.Reset(); break;
      case Event::Take: takes.push_back(keyboard.TakeHits(e.key)); break;
    }
  }
  EXPECT_EQ(takes, GetParam().takes);
}

using E = Event;
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyCounting,
    ::testing::Values(
        KeyCase{"press", {{E::Down}, {E::Up}, {E::Take}, {E::Take}}, {1, 0}},
        KeyCase{"held_with_repeats", {{E::Down}, {E::Repeat}, {E::Repeat}, {E::Take}, {E::Repeat}, {E::Up}, {E::Take}}, {1, 0}},
        KeyCase{"two_presses", {{E::Down}, {E::Up}, {E::Down}, {E::Up}, {E::Take}}, {2}},
        KeyCase{"down_without_up_between", {{E::Down}, {E::Down}, {E::Take}}, {1}},
        KeyCase{"other_keys", {{E::Down, 65}, {E::Down, 13}, {E::Take, 27}, {E::Take, 65}}, {0, 1}},
        KeyCase{"activation_drops_counts", {{E::Down}, {E::Up}, {E::Activation}, {E::Take}}, {0}},
        KeyCase{"activation_releases_held_key", {{E::Down}, {E::Activation}, {E::Down}, {E::Take}}, {1}},
        KeyCase{"repeat_after_activation_is_not_a_press", {{E::Down}, {E::Activation}, {E::Repeat}, {E::Take}}, {0}},
        KeyCase{"codes_out_of_range", {{E::Down, 256}, {E::Down, -1}, {E::Take, 256}, {E::Take, -1}}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A down before StartCounting is not counted. The count gathered while counting survives
// StopCounting and is still returned by TakeHits.
TEST(KeyCounting, NothingCountsWhileCountingIsOff) {
  Keyboard keyboard;
  keyboard.KeyDown(27, false);
  EXPECT_EQ(keyboard.TakeHits(27), 0);
  keyboard.StartCounting();
  keyboard.KeyDown(27, false);
  keyboard.StopCounting();
  keyboard.KeyDown(27, false);
  EXPECT_EQ(keyboard.TakeHits(27), 1);
}

}  // namespace
