/*
 * Counts key presses for the one system keyboard. Window key messages feed the counts, and KeyHit
 * reads them after pumping messages.
 */
#include "platform/input/keyboard.h"

#include "platform/input/system_events.h"

namespace platform {

void Keyboard::StartCounting() { counting_ = true; }

void Keyboard::StopCounting() { counting_ = false; }

void Keyboard::KeyDown(int key, bool repeat) {
  if (!counting_ || !Valid(key)) return;
  // Example: down, repeated down, up, down gives a count of 2.
  if (!down_[key] && !repeat) ++hits_[key];
  down_[key] = true;
}

void Keyboard::KeyUp(int key) {
  if (!counting_ || !Valid(key)) return;
  down_[key] = false;
}

void Keyboard::Reset() {
  hits_.fill(0);
  down_.fill(false);
}

std::int32_t Keyboard::TakeHits(int key) {
  if (!Valid(key)) return 0;
  const std::int32_t hits = hits_[key];
  hits_[key] = 0;
  return hits;
}

Keyboard& SystemKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

std::int32_t KeyHit(std::int32_t key) {
  // Pumping first lets presses still waiting in the window's queue reach the count.
  PollSystem();
  return SystemKeyboard().TakeHits(key);
}

}  // namespace platform
