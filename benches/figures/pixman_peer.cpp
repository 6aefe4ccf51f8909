/*
 * Wraps pixman images for the comparison benchmarks. The constructor borrows pixels it does not
 * own, Premultiplied builds an owned premultiplied copy, and SetScaling turns the image into a
 * scaled source. Moving hands the pointer over and nulls the old one, so only one destructor
 * unrefs it.
 */
#include "figures/pixman_peer.h"

#include <stdexcept>

namespace bench {

PixmanImage::PixmanImage(pixman_format_code_t format, platform::ConstArgbView pixels)
    // pixman never writes through a source image; the canvas it writes to is ours.
    : image_(pixman_image_create_bits(format, pixels.width, pixels.height,
                                      const_cast<std::uint32_t*>(pixels.pixels),
                                      static_cast<int>(pixels.stride * 4))) {
  if (!image_) throw std::runtime_error("pixman_image_create_bits failed");
}

PixmanImage PixmanImage::Premultiplied(platform::ConstArgbView pixels) {
  PixmanImage result;
  result.own_.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const platform::Argb p = pixels.Row(y)[x];
      const unsigned a = platform::AlphaOf(p);
      // Rounds to nearest: c = 200, a = 128 gives (25600 + 127) / 255 = 100.
      const auto times_alpha = [a](unsigned c) { return (c * a + 127) / 255; };
      result.own_[static_cast<std::size_t>(y) * pixels.width + x] = platform::PackArgb(
          a, times_alpha(platform::RedOf(p)), times_alpha(platform::GreenOf(p)),
          times_alpha(platform::BlueOf(p)));
    }
  result.image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, pixels.width, pixels.height,
                                           result.own_.data(), pixels.width * 4);
  if (!result.image_) throw std::runtime_error("pixman_image_create_bits failed");
  return result;
}

PixmanImage::PixmanImage(PixmanImage&& other) noexcept
    : own_(std::move(other.own_)), image_(other.image_) {
  other.image_ = nullptr;
}

PixmanImage::~PixmanImage() {
  if (image_) pixman_image_unref(image_);
}

void PixmanImage::SetScaling(float scale, pixman_filter_t filter, pixman_repeat_t repeat) {
  // pixman maps destination points to source points: the inverse scale.
  pixman_transform_t transform;
  // Fixed point: scale 0.5 gives inverse 2.0, so destination pixel 10 samples source pixel 20.
  const pixman_fixed_t inverse = pixman_double_to_fixed(1.0 / static_cast<double>(scale));
  pixman_transform_init_scale(&transform, inverse, inverse);
  pixman_image_set_transform(image_, &transform);
  pixman_image_set_filter(image_, filter, nullptr, 0);
  pixman_image_set_repeat(image_, repeat);
}

}  // namespace bench
