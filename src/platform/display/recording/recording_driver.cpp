/*
 * Implements in-memory windows whose state lives in the driver: a Window holds a reference to its
 * driver, marks it open while alive, hands presented frames to its callback and list, and drains
 * the driver's posted messages on each pump. The driver must outlive its windows.
 */
#include "platform/display/recording/recording_driver.h"

namespace platform {

class RecordingDriver::Window final : public Display {
 public:
  Window(RecordingDriver& driver, int width, int height)
      : driver_(driver), width_(width), height_(height) {
    driver_.window_open_ = true;
  }
  ~Window() override { driver_.window_open_ = false; }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void Present(const Canvas& frame) override {
    if (driver_.on_present) driver_.on_present(frame);
    if (driver_.keep_frames) driver_.frames_.push_back(frame);
  }

  void PumpEvents(WindowEvents& events) override {
    ++driver_.pumps_;
    while (!driver_.waiting_.empty()) {
      const Message message = driver_.waiting_.front();
      driver_.waiting_.pop_front();
      // std::visit picks the Deliver overload that matches the message's type.
      std::visit(Deliver{events}, message);
    }
    if (driver_.after_pump) driver_.after_pump(driver_.pumps_);
  }

 private:
  struct Deliver {
    WindowEvents& events;
    void operator()(const KeyDown& m) const { events.KeyDown(m.key, m.repeat); }
    void operator()(const KeyUp& m) const { events.KeyUp(m.key); }
    void operator()(const ActivationChange&) const { events.ActivationChanged(); }
    void operator()(const CloseRequest&) const { events.CloseRequested(); }
  };

  RecordingDriver& driver_;
  int width_;
  int height_;
};

std::unique_ptr<Display> RecordingDriver::Open(const WindowRequest& request) {
  // Recorded before the failure checks, so failed and refused opens still show in LastRequest;
  // fail_with wins over refuse.
  last_request_ = request;
  if (fail_with) throw DisplayError(*fail_with);
  if (refuse) return nullptr;
  return std::make_unique<Window>(*this, request.width, request.height);
}

}  // namespace platform
