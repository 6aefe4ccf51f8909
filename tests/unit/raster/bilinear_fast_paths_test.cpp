// The bilinear kernel settles flat areas without blending and blends the rest
// with SIMD where the processor has it. Neither may change a pixel: the
// shortcuts' premises hold for every weight, both blend paths agree with
// BlendChannel bit for bit, and whole draws of pictures full of flat areas and
// alpha edges match the reference renderer at many placements.
#include <gtest/gtest.h>

#include <random>

#include "platform/raster/bilinear_blend.h"
#include "platform/raster/canvas.h"
#include "platform/raster/draw_kernels.h"
#include "platform/raster/draw_texture.h"
#include "support/image_compare.h"
#include "support/reference_renderer.h"

namespace {

using namespace platform;

// Weights as taps make them, including the extremes.
std::vector<double> InterestingFractions(std::mt19937& random) {
  std::vector<double> fractions = {0.0, 0.5, 0.25, 0.75, 1e-17, 0.1, 0.9, 1.0 / 3,
                                   0.99999999999999989, 0.49999999999999994, 0.50000000000000011};
  std::uniform_real_distribution<double> any(0.0, 1.0);
  for (int i = 0; i < 40; ++i) fractions.push_back(any(random));
  return fractions;
}

BilinearTap Tap(double w1) { return {0, 1, 1.0 - w1, w1}; }

TEST(BilinearShortcuts, FourEqualValuesBlendToThatValueAndFourLowAlphasStayBelowHalf) {
  std::mt19937 random(11);
  const std::vector<double> fractions = InterestingFractions(random);
  for (const double fx : fractions)
    for (const double fy : fractions) {
      const BilinearTap x = Tap(fx), y = Tap(fy);
      for (unsigned v = 0; v < 256; ++v)
        ASSERT_EQ(RoundBlended(BlendChannel(v, v, v, v, x, y)), v) << v << " " << fx << " " << fy;
      // The highest four alphas that all fail, in every arrangement that matters.
      for (const auto& alphas : {std::array<unsigned, 4>{127, 127, 127, 127},
                                 std::array<unsigned, 4>{127, 0, 127, 127},
                                 std::array<unsigned, 4>{0, 127, 127, 0}})
        ASSERT_LT(RoundBlended(BlendChannel(alphas[0], alphas[1], alphas[2], alphas[3], x, y)), 128u)
            << fx << " " << fy;
    }
}

// Both blend paths, over random quads of pixels with alphas near the test's
// threshold, against BlendChannel applied channel by channel.
TEST(BilinearBlendPaths, BothPathsGiveBlendChannelsBitsForEveryListedPixel) {
  std::mt19937 random(5);
  const std::vector<double> fractions = InterestingFractions(random);
  constexpr int kWidth = 64;
  std::vector<Argb> upper(kWidth + 1), lower(kWidth + 1);
  std::vector<BilinearTap> taps(kWidth);
  std::vector<std::uint32_t> columns;
  for (int i = 0; i < kWidth; i += 1 + static_cast<int>(random() % 2)) columns.push_back(i);
  const unsigned alphas[] = {0, 1, 126, 127, 128, 129, 254, 255};

  struct Path {
    const char* name;
    BlendListedFn fn;
  };
  std::vector<Path> paths = {{"portable", BlendListedPortable}};
  if (__builtin_cpu_supports("avx2")) paths.push_back({"avx2", BlendListedAvx2});

  for (int round = 0; round < 300; ++round) {
    for (Argb& p : upper) p = (random() & 0xFFFFFFu) | (alphas[random() % 8] << 24);
    for (Argb& p : lower) p = (random() & 0xFFFFFFu) | (alphas[random() % 8] << 24);
    for (int i = 0; i < kWidth; ++i) {
      const double w1 = fractions[random() % fractions.size()];
      taps[i] = {i, i + 1, 1.0 - w1, w1};
    }
    const BilinearTap y = Tap(fractions[random() % fractions.size()]);

    std::vector<Argb> expected(kWidth, 0x12345678u);
    for (const std::uint32_t i : columns) {
      const BilinearTap& x = taps[i];
      const Argb a = upper[x.i0], b = upper[x.i1], c = lower[x.i0], d = lower[x.i1];
      const auto blend = [&](unsigned (*channel)(Argb)) {
        return RoundBlended(BlendChannel(channel(a), channel(b), channel(c), channel(d), x, y));
      };
      if (blend(AlphaOf) >= 128) expected[i] = PackArgb(0xFF, blend(RedOf), blend(GreenOf), blend(BlueOf));
    }
    for (const Path& path : paths) {
      std::vector<Argb> out(kWidth, 0x12345678u);
      path.fn({upper.data(), lower.data(), taps.data(), y, out.data()}, columns.data(), columns.size());
      ASSERT_EQ(out, expected) << path.name << " round " << round;
    }
  }
}

// A picture made for the shortcuts: blocks of a few colours, a transparent
// surround, alphas either side of one half, so that draws mix flat areas,
// edges and outlines.
std::shared_ptr<const Texture> BlockyPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  const Argb palette[] = {0xFF000000, 0xFFFFFFFF, 0xFFC83232, 0x00000000, 0x7F20A040,
                          0x80FFFF00, 0xFF102030, 0x00FFFFFF};
  auto pixmap = std::make_shared<TPixmap>(width, height, PixelFormat::BGRA8888);
  const int block = 1 + static_cast<int>(random() % 5);
  std::vector<Argb> colours(static_cast<std::size_t>((width / block + 1) * (height / block + 1)));
  for (Argb& c : colours) c = random() % 6 ? palette[random() % 8] : random();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<Argb*>(pixmap->Row(y))[x] =
          colours[static_cast<std::size_t>((y / block) * (width / block + 1) + x / block)];
  return Texture::FromPixmap(pixmap);
}

TEST(BilinearFastPaths, RandomPlacementsOfBlockyPicturesMatchTheReference) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> offset(-40.0, 120.0);
  const float scales[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f,
                          1.0f, 1.5f, 3.7f, -0.75f, 0.33f};
  for (int round = 0; round < 60; ++round) {
    const auto picture = BlockyPicture(20 + static_cast<int>(random() % 100),
                                       20 + static_cast<int>(random() % 100), random());
    const float sx = scales[random() % std::size(scales)];
    const float sy = random() % 3 ? sx : scales[random() % std::size(scales)];
    const TexturePlacement at{offset(random), offset(random), sx, sy,
                              static_cast<float>(random() % 8), static_cast<float>(random() % 8)};
    const Rect clip{static_cast<int>(random() % 20), static_cast<int>(random() % 20),
                    140 + static_cast<int>(random() % 20), 100 + static_cast<int>(random() % 20)};
    Canvas actual(160, 120), expected(160, 120);
    actual.Fill(actual.Bounds(), 0xFF445566u);
    expected.Fill(expected.Bounds(), 0xFF445566u);
    DrawTexture(actual.View(), clip, *picture, at, Sampling::Bilinear);
    testing_support::ReferenceDraw(expected, clip, *picture, at, Sampling::Bilinear);
    ASSERT_TRUE(testing_support::SameImage("bilinear-blocky-" + std::to_string(round), actual.View(),
                                           expected.View()));
  }
}

}  // namespace
