// Magnified nearest draws fill each run of window columns that show one image
// column at once. Runs cut by the clip, mirrored draws, runs just at and below
// the length where filling starts to pay, and reductions (looked up pixel by
// pixel) must all match the reference renderer.
#include <gtest/gtest.h>

#include <random>

#include "platform/raster/canvas.h"
#include "platform/raster/draw_texture.h"
#include "support/image_compare.h"
#include "support/reference_renderer.h"

namespace {

using namespace platform;

std::shared_ptr<const Texture> NoisePicture(int width, int height, unsigned seed, bool opaque) {
  std::mt19937 random(seed);
  auto pixmap = std::make_shared<TPixmap>(width, height, PixelFormat::BGRA8888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<Argb*>(pixmap->Row(y))[x] = opaque ? random() | kOpaqueBlack : random();
  return Texture::FromPixmap(pixmap);
}

TEST(NearestFastPaths, RandomPlacementsMatchTheReference) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> offset(-60.0, 150.0);
  const float scales[] = {8.888f, 10.0f, 11.424f, 4.0f, 3.999f, 4.5f, 5.0f, 7.3f, -6.0f, -4.25f,
                          3.0f,   2.5f,  1.0f,    0.5f, 0.37f, 26.664f, 80.0f};
  for (int round = 0; round < 80; ++round) {
    const bool opaque = round % 4 != 3;
    const auto picture = NoisePicture(5 + static_cast<int>(random() % 60),
                                      5 + static_cast<int>(random() % 60), random(), opaque);
    const float sx = scales[random() % std::size(scales)];
    const float sy = random() % 2 ? sx : scales[random() % std::size(scales)];
    const TexturePlacement at{offset(random), offset(random), sx, sy,
                              static_cast<float>(random() % 4), static_cast<float>(random() % 4)};
    const Rect clip{static_cast<int>(random() % 30), static_cast<int>(random() % 30),
                    130 + static_cast<int>(random() % 40), 90 + static_cast<int>(random() % 40)};
    Canvas actual(170, 130), expected(170, 130);
    actual.Fill(actual.Bounds(), 0xFF0A0B0Cu);
    expected.Fill(expected.Bounds(), 0xFF0A0B0Cu);
    DrawTexture(actual.View(), clip, *picture, at, Sampling::Nearest);
    testing_support::ReferenceDraw(expected, clip, *picture, at, Sampling::Nearest);
    ASSERT_TRUE(testing_support::SameImage("nearest-random-" + std::to_string(round), actual.View(),
                                           expected.View()))
        << "scale " << sx << " x " << sy;
  }
}

}  // namespace
