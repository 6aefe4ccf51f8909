#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/raster/argb_view.h"

namespace bench {

// One pixman image over 32-bit pixels that someone else owns (or a private
// copy for sources that pixman wants premultiplied).
class PixmanImage {
 public:
  PixmanImage(pixman_format_code_t format, platform::ConstArgbView pixels);
  // A premultiplied copy of straight-alpha pixels, as pixman blends them.
  static PixmanImage Premultiplied(platform::ConstArgbView pixels);
  PixmanImage(PixmanImage&& other) noexcept;
  PixmanImage& operator=(PixmanImage&&) = delete;
  ~PixmanImage();

  pixman_image_t* get() const { return image_; }
  // Samples this image (as a source) scaled by `scale` about its top-left corner.
  void SetScaling(float scale, pixman_filter_t filter, pixman_repeat_t repeat);

 private:
  PixmanImage() = default;
  std::vector<std::uint32_t> own_;
  pixman_image_t* image_ = nullptr;
};

}  // namespace bench
