#pragma once

#include <array>
#include <cstdint>

#include "platform/input/key_codes.h"

namespace platform {

// Counts key presses between reads. A press counts when its key-down arrives
// while the key is recorded as up, so a held key's repeats never count.
class Keyboard {
 public:
  // Counting is off until a window opens; while off, key messages change
  // nothing.
  void StartCounting();
  void StopCounting();
  bool Counting() const { return counting_; }

  void KeyDown(int key, bool repeat);
  void KeyUp(int key);

  // Every count to 0 and every key up: used when a window opens and whenever
  // it loses or regains the activation, so that a press meant for another
  // program is never seen here.
  void Reset();

  // The key's count since it was last taken, then 0.
  std::int32_t TakeHits(int key);

 private:
  static bool Valid(int key) { return key >= 0 && key < kKeyCodeCount; }

  bool counting_ = false;
  std::array<std::int32_t, kKeyCodeCount> hits_{};
  std::array<bool, kKeyCodeCount> down_{};
};

// The platform's one keyboard.
Keyboard& SystemKeyboard();

// Processes every waiting window message, then takes `key`'s hit count.
std::int32_t KeyHit(std::int32_t key);

}  // namespace platform
