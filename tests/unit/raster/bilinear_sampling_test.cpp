// Smoothed draws: the exact samples of identity, halving and tenth-size
// reductions, the edge clamp, the alpha test on blended alpha, and agreement
// with the per-pixel reference renderer.
#include <gtest/gtest.h>

#include <random>

#include "platform/raster/canvas.h"
#include "platform/raster/draw_texture.h"
#include "support/image_compare.h"
#include "support/reference_renderer.h"

namespace {

using namespace platform;

std::shared_ptr<const Texture> TextureOf(int width, int height, const std::vector<Argb>& pixels) {
  auto pixmap = std::make_shared<TPixmap>(width, height, PixelFormat::BGRA8888);
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + y * width, width, reinterpret_cast<Argb*>(pixmap->Row(y)));
  return Texture::FromPixmap(pixmap);
}

std::vector<Argb> RandomPixels(int count, unsigned seed, bool opaque) {
  std::mt19937 random(seed);
  std::vector<Argb> pixels(static_cast<std::size_t>(count));
  for (Argb& p : pixels) {
    p = random();
    if (opaque) p |= kOpaqueBlack;
  }
  return pixels;
}

void Draw(Canvas& canvas, const Texture& texture, float scale, double x = 0, double y = 0) {
  DrawTexture(canvas.View(), canvas.Bounds(), texture, {x, y, scale, scale, 0, 0}, Sampling::Bilinear);
}

TEST(BilinearSampling, ScaleOneReproducesThePicturePixelForPixel) {
  const std::vector<Argb> pixels = RandomPixels(13 * 9, 1, /*opaque=*/true);
  const auto texture = TextureOf(13, 9, pixels);
  Canvas canvas(20, 20);
  Draw(canvas, *texture, 1.0f, 3, 4);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(canvas.At(x + 3, y + 4), pixels[y * 13 + x]) << x << "," << y;
  EXPECT_EQ(canvas.At(2, 4), kOpaqueBlack);
  EXPECT_EQ(canvas.At(16, 4), kOpaqueBlack);
}

TEST(BilinearSampling, HalfScaleAveragesEachTwoByTwoBlockRoundingHalvesUp) {
  struct Block {
    Argb a, b, c, d;  // top-left, top-right, bottom-left, bottom-right
    bool drawn;
    Argb expected;
  };
  const Block blocks[] = {
      // Means 0.25, 0.5, 0.75 and 127.5 in one channel each.
      {0xFF000000, 0xFF000001, 0xFF000000, 0xFF000000, true, 0xFF000000},
      {0xFF000100, 0xFF000100, 0xFF000000, 0xFF000000, true, 0xFF000100},
      {0xFF010000, 0xFF010000, 0xFF010000, 0xFF000000, true, 0xFF010000},
      {0xFF0000FF, 0xFF000000, 0xFF0000FF, 0xFF000000, true, 0xFF000080},
      // Alpha 127.5 rounds to 128 and is drawn; 63.75 rounds to 64 and is not.
      {0xFFFF0000, 0xFFFF0000, 0x00FF0000, 0x00FF0000, true, 0xFFFF0000},
      {0xFF00FF00, 0x0000FF00, 0x0000FF00, 0x0000FF00, false, 0},
  };
  const int count = static_cast<int>(std::size(blocks));
  std::vector<Argb> pixels(static_cast<std::size_t>(count) * 4);
  for (int k = 0; k < count; ++k) {
    pixels[2 * k] = blocks[k].a;
    pixels[2 * k + 1] = blocks[k].b;
    pixels[2 * count + 2 * k] = blocks[k].c;
    pixels[2 * count + 2 * k + 1] = blocks[k].d;
  }
  const auto texture = TextureOf(2 * count, 2, pixels);
  Canvas canvas(count, 1);
  canvas.Fill(canvas.Bounds(), 0xFF777777u);
  Draw(canvas, *texture, 0.5f);
  for (int k = 0; k < count; ++k)
    EXPECT_EQ(canvas.At(k, 0), blocks[k].drawn ? blocks[k].expected : 0xFF777777u) << "block " << k;
}

TEST(BilinearSampling, TenthScaleBlendsOnlyTheFourPixelsAroundEachSamplePoint) {
  // Window pixel (i, j) samples picture point (10i + 5, 10j + 5). Give the
  // four pixels around each such point one colour and everything else noise:
  // the noise must not show.
  const int size = 60;
  std::vector<Argb> pixels = RandomPixels(size * size, 7, /*opaque=*/true);
  std::vector<Argb> colours = RandomPixels(36, 8, /*opaque=*/true);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i)
      for (int dy : {4, 5})
        for (int dx : {4, 5}) pixels[(10 * j + dy) * size + 10 * i + dx] = colours[j * 6 + i];
  const auto texture = TextureOf(size, size, pixels);
  Canvas canvas(8, 8);
  Draw(canvas, *texture, 0.1f);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(canvas.At(i, j), colours[j * 6 + i]) << i << "," << j;
  EXPECT_EQ(canvas.At(6, 0), kOpaqueBlack);
}

TEST(BilinearSampling, EdgesRepeatTheOutermostPixelsInsteadOfBlendingInBlack) {
  const std::vector<Argb> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const auto texture = TextureOf(2, 2, pixels);
  Canvas canvas(8, 8);
  Draw(canvas, *texture, 4.0f);
  // Window pixel 0 samples 0.125, left of the first pixel's centre: clamped.
  EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(7, 0), 0xFF00FF00u);
  EXPECT_EQ(canvas.At(0, 7), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(7, 7), 0xFFFFFFFFu);
  // Between the centres the colours mix: pixel 4 samples 1.125, 0.625 of the way.
  EXPECT_EQ(canvas.At(4, 0), PackArgb(0xFF, 96, 159, 0));
}

TEST(BilinearSampling, TransparentOutlineFallsWhereBlendedAlphaCrossesOneHalf) {
  // An opaque pixel beside a transparent one, magnified 10 times: the drawn
  // part ends where the blended alpha drops below 128.
  const auto texture = TextureOf(2, 1, {0xFFFFFFFF, 0x00FFFFFF});
  Canvas canvas(20, 1);
  Draw(canvas, *texture, 10.0f);
  int drawn = 0;
  while (drawn < 20 && canvas.At(drawn, 0) == 0xFFFFFFFFu) ++drawn;
  // Sample of window pixel i is (i + 0.5) / 10; alpha = 255 * (1.5 - s) for s
  // in [0.5, 1.5]: at least 127.5 up to s = 1.0, that is i + 0.5 <= 10.
  EXPECT_EQ(drawn, 10);
  for (int i = drawn; i < 20; ++i) EXPECT_EQ(canvas.At(i, 0), kOpaqueBlack) << i;
}

struct Placement {
  const char* name;
  TexturePlacement at;
  Rect clip;
};

class BilinearAgainstReference : public ::testing::TestWithParam<Placement> {};

TEST_P(BilinearAgainstReference, MatchesPixelForPixel) {
  const Placement& c = GetParam();
  const auto texture = TextureOf(31, 17, RandomPixels(31 * 17, 42, /*opaque=*/false));
  Canvas actual(128, 96), expected(128, 96);
  actual.Fill(actual.Bounds(), 0xFF102030u);
  expected.Fill(expected.Bounds(), 0xFF102030u);
  DrawTexture(actual.View(), c.clip, *texture, c.at, Sampling::Bilinear);
  testing_support::ReferenceDraw(expected, c.clip, *texture, c.at, Sampling::Bilinear);
  EXPECT_TRUE(testing_support::SameImage(std::string("bilinear-") + c.name, actual.View(), expected.View()));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, BilinearAgainstReference,
    ::testing::Values(Placement{"reduced_demo_factors", {0, 0, 0.9f, 0.9f, 0, 0}, {0, 0, 128, 96}},
                      Placement{"reduced_a_lot", {5, 3, 0.3f, 0.2f, 0, 0}, {0, 0, 128, 96}},
                      Placement{"magnified", {-3.5, 2.25, 3.7f, 4.9f, 0, 0}, {0, 0, 128, 96}},
                      Placement{"clipped", {-10, -10, 2.2f, 2.2f, 0, 0}, {7, 5, 90, 70}},
                      Placement{"handle", {64, 48, 1.5f, 1.5f, 15.5f, 8.5f}, {0, 0, 128, 96}},
                      Placement{"mirrored", {100, 90, -2.0f, -2.5f, 0, 0}, {0, 0, 128, 96}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
