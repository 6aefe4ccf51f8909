#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/display.h"

namespace platform {

// Windows that exist only in memory: every presented frame is kept (or handed
// to a callback), and window messages come from a script. Lets the whole
// program run headless, with exact control over what arrives when.
class RecordingDriver : public DisplayDriver {
 public:
  struct KeyDown { int key; bool repeat = false; };
  struct KeyUp { int key; };
  struct ActivationChange {};
  struct CloseRequest {};
  using Message = std::variant<KeyDown, KeyUp, ActivationChange, CloseRequest>;

  std::unique_ptr<Display> Open(const WindowRequest& request) override;

  // Messages waiting for the window; each pump processes all of them.
  void Post(Message message) { waiting_.push_back(message); }
  std::size_t WaitingMessages() const { return waiting_.size(); }

  // Called after each pump has processed the waiting messages, with the
  // pump's number (1 is the pump while the window opens). What it posts waits
  // for the next pump, as a key pressed in between would.
  std::function<void(int pump)> after_pump;

  // Frames in the order presented (unless keep_frames is off).
  const std::vector<Canvas>& Frames() const { return frames_; }
  bool keep_frames = true;
  std::function<void(const Canvas&)> on_present;

  // What the last Open asked for, and whether its window is still open.
  const std::optional<WindowRequest>& LastRequest() const { return last_request_; }
  bool WindowOpen() const { return window_open_; }
  int Pumps() const { return pumps_; }

  // Failure modes: Open throws DisplayError with this text, or gives nothing.
  std::optional<std::string> fail_with;
  bool refuse = false;

 private:
  class Window;

  std::deque<Message> waiting_;
  std::vector<Canvas> frames_;
  std::optional<WindowRequest> last_request_;
  bool window_open_ = false;
  int pumps_ = 0;
};

}  // namespace platform
