#pragma once

#include <cstdint>

namespace platform {

// What a window reports to the platform while its messages are processed.
class WindowEvents {
 public:
  virtual void KeyDown(int key, bool repeat) = 0;
  virtual void KeyUp(int key) = 0;
  // The window lost the activation to another program's window, or got it back.
  virtual void ActivationChanged() = 0;
  // Close box, Alt+F4 or the window menu's Close: one call per request.
  virtual void CloseRequested() = 0;

 protected:
  ~WindowEvents() = default;
};

// A window whose waiting messages can be processed.
class EventSource {
 public:
  virtual void PumpEvents(WindowEvents& events) = 0;

 protected:
  ~EventSource() = default;
};

// The window whose messages PollSystem processes (nullptr: none).
void AttachEventSource(EventSource* source);

// Processes every waiting message of the attached window: key messages go to
// the system keyboard, close requests become application-terminate notices.
void PollSystem();

// Processes waiting messages, then reports how many close requests arrived
// since it was last asked. A close request changes nothing else: the window
// stays open.
std::int32_t AppTerminate();

}  // namespace platform
