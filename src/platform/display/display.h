#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/input/system_events.h"
#include "platform/raster/canvas.h"

namespace platform {

struct WindowRequest {
  int width = 0;
  int height = 0;
  std::string title;
};

// An open window: shows presented frames and hands its messages to the
// platform when asked. Destroying it closes the window.
class Display : public EventSource {
 public:
  virtual ~Display() = default;

  // The client area the window actually received.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Shows `frame` at once; never waits for the display's retrace.
  virtual void Present(const Canvas& frame) = 0;
};

// A failure inside a driver, with the driver's own explanation.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens windows of one kind: on the desktop, or in memory for tests.
class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;

  // A new window, nullptr when none can be made, or DisplayError when the
  // driver fails with a reason worth reporting.
  virtual std::unique_ptr<Display> Open(const WindowRequest& request) = 0;
};

}  // namespace platform
