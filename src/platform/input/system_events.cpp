/*
 * Routes the attached window's messages to the system keyboard and tallies close requests, which
 * AppTerminate hands out and resets.
 */
#include "platform/input/system_events.h"

#include "platform/input/keyboard.h"

namespace platform {
namespace {

class SystemEvents final : public WindowEvents {
 public:
  void KeyDown(int key, bool repeat) override { SystemKeyboard().KeyDown(key, repeat); }
  void KeyUp(int key) override { SystemKeyboard().KeyUp(key); }
  void ActivationChanged() override { SystemKeyboard().Reset(); }
  void CloseRequested() override { ++terminate_notices; }

  std::int32_t terminate_notices = 0;
};

SystemEvents& Events() {
  static SystemEvents events;
  return events;
}

// A static pointer set by AttachEventSource; PollSystem does nothing while it is null.
EventSource*& AttachedSource() {
  static EventSource* source = nullptr;
  return source;
}

}  // namespace

void AttachEventSource(EventSource* source) { AttachedSource() = source; }

void PollSystem() {
  if (EventSource* source = AttachedSource()) source->PumpEvents(Events());
}

std::int32_t AppTerminate() {
  PollSystem();
  const std::int32_t notices = Events().terminate_notices;
  // Each request is reported once: two closes before a call give 2, and the next call gives 0
  // unless more arrive.
  Events().terminate_notices = 0;
  return notices;
}

}  // namespace platform
