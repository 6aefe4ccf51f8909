// Nearest magnification of a 640 × 480 copy at the nine scales the demo uses:
// the blocks must come out with exactly the widths the scale implies.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/raster/canvas.h"
#include "platform/raster/draw_texture.h"
#include "support/image_compare.h"
#include "support/reference_renderer.h"

namespace {

using namespace platform;

// A copy whose every pixel names its own position, so the window shows which
// copy pixel landed where.
std::shared_ptr<const Texture> PositionTexture(int width, int height, bool opaque = true) {
  auto pixmap = std::make_shared<TPixmap>(width, height, PixelFormat::BGRA8888);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Argb*>(pixmap->Row(y));
    // Colour channels hold the position. Red is x's low 8 bits, green is y's low 8 bits, and blue
    // holds x >> 8 in its low nibble and y >> 8 in its high one. For example, x = 300, y = 5 gives
    // red 44, green 5, blue 1. When not opaque, alpha alternates 0x7F on even columns and 0x80 on
    // odd ones.
    for (int x = 0; x < width; ++x)
      row[x] = PackArgb(opaque ? 0xFF : (x % 2 ? 0x80 : 0x7F), x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4));
  }
  return Texture::FromPixmap(pixmap);
}

// Inverts that packing: red 44 with blue's low nibble 1 gives 44 | 1 << 8 = 300. Columns up to
// 4095 fit the 12 bits.
int ColumnOf(Argb p) { return static_cast<int>(RedOf(p) | ((BlueOf(p) & 0xF) << 8)); }
int RowOf(Argb p) { return static_cast<int>(GreenOf(p) | ((BlueOf(p) >> 4) << 8)); }

// Lengths of the runs of equal values in a sequence.
std::vector<int> RunLengths(const std::vector<int>& values) {
  // For example, {3, 3, 5, 5, 5, 7} gives {2, 3, 1}. An empty input gives no runs, and back() is
  // never reached.
  std::vector<int> runs;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i == 0 || values[i] != values[i - 1]) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

// whole_block_widths are the widths a block may have when the window edge does not cut it.
// columns_shown and rows_shown count the copy columns and rows that reach the 1024 × 768 window.
struct BlockCase {
  float scale;
  std::set<int> whole_block_widths;
  int columns_shown;
  int rows_shown;
};

class NearestBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(NearestBlocks, BlocksHaveTheWidthsTheScaleImplies) {
  const BlockCase& c = GetParam();
  Canvas canvas(1024, 768);
  const auto copy = PositionTexture(640, 480);
  DrawTexture(canvas.View(), canvas.Bounds(), *copy, {0, 0, c.scale, c.scale, 0, 0}, Sampling::Nearest);

  std::vector<int> columns, rows;
  for (int i = 0; i < 1024; ++i) columns.push_back(ColumnOf(canvas.At(i, 0)));
  for (int j = 0; j < 768; ++j) rows.push_back(RowOf(canvas.At(0, j)));
  EXPECT_EQ(columns.front(), 0);
  // At scale 10, 1024 / 10 = 102.4, so columns 0 to 102 appear (103 shown) and the last one is
  // only 4 pixels wide. 768 / 10 = 76.8 gives 77 rows.
  EXPECT_EQ(columns.back(), c.columns_shown - 1);
  EXPECT_EQ(rows.back(), c.rows_shown - 1);

  std::vector<int> column_runs = RunLengths(columns);
  std::vector<int> row_runs = RunLengths(rows);
  // Together with the first and last values checked above, a run count equal to the number shown
  // means one run per copy column.
  ASSERT_EQ(static_cast<int>(column_runs.size()), c.columns_shown);
  ASSERT_EQ(static_cast<int>(row_runs.size()), c.rows_shown);
  column_runs.pop_back();  // the last block is cut by the window edge
  row_runs.pop_back();
  // Column widths must match the set exactly. Row widths need only come from it.
  EXPECT_EQ(std::set<int>(column_runs.begin(), column_runs.end()), c.whole_block_widths);
  for (int run : row_runs) EXPECT_TRUE(c.whole_block_widths.count(run)) << run;

  // Every row of the window agrees with row 0 on the columns.
  for (int j = 0; j < 768; j += 97)
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(ColumnOf(canvas.At(i, j)), columns[i]) << i << "," << j;
}

// Non-integer scales give two neighbouring widths. For example, 8.888 gives blocks 8 or 9 wide,
// with 1024 / 8.888 ≈ 115.2, so 116 columns, and 768 / 8.888 ≈ 86.4, so 87 rows.
INSTANTIATE_TEST_SUITE_P(
    DemoScales, NearestBlocks,
    ::testing::Values(BlockCase{8.888f, {8, 9}, 116, 87}, BlockCase{10.0f, {10}, 103, 77},
                      BlockCase{11.424f, {11, 12}, 90, 68}, BlockCase{13.328f, {13, 14}, 77, 58},
                      BlockCase{16.0f, {16}, 64, 48}, BlockCase{20.0f, {20}, 52, 39},
                      BlockCase{26.664f, {26, 27}, 39, 29}, BlockCase{40.0f, {40}, 26, 20},
                      BlockCase{80.0f, {80}, 13, 10}));

// The 115 whole blocks cover 13 × 8 + 102 × 9 = 1022 pixels, which leaves the cut last block 2
// pixels wide (116 columns in all).
TEST(NearestMagnification, AtTheFinestScaleThirteenOfTheWholeBlocksAreEightWide) {
  Canvas canvas(1024, 768);
  DrawTexture(canvas.View(), canvas.Bounds(), *PositionTexture(640, 480), {0, 0, 8.888f, 8.888f, 0, 0},
              Sampling::Nearest);
  std::vector<int> columns;
  for (int i = 0; i < 1024; ++i) columns.push_back(ColumnOf(canvas.At(i, 0)));
  std::vector<int> runs = RunLengths(columns);
  runs.pop_back();
  ASSERT_EQ(runs.size(), 115u);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 8), 13);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 9), 102);
}

// Opaque and masked kernels, clipped and unclipped, against the per-pixel
// reference renderer.
struct PlacementCase {
  const char* name;
  TexturePlacement at;
  Rect clip;
  // False gives the alternating 0x7F / 0x80 alphas, so every other copy column is left out and the
  // masked kernels are used.
  bool opaque;
};

class NearestAgainstReference : public ::testing::TestWithParam<PlacementCase> {};

// Both canvases start filled with the same colour, so pixels the draw skips must also agree.
TEST_P(NearestAgainstReference, MatchesPixelForPixel) {
  const PlacementCase& c = GetParam();
  const auto texture = PositionTexture(37, 23, c.opaque);
  Canvas actual(160, 120), expected(160, 120);
  actual.Fill(actual.Bounds(), 0xFF123456u);
  expected.Fill(expected.Bounds(), 0xFF123456u);
  DrawTexture(actual.View(), c.clip, *texture, c.at, Sampling::Nearest);
  testing_support::ReferenceDraw(expected, c.clip, *texture, c.at, Sampling::Nearest);
  EXPECT_TRUE(testing_support::SameImage(std::string("nearest-") + c.name, actual.View(), expected.View()));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, NearestAgainstReference,
    ::testing::Values(
        PlacementCase{"identity", {0, 0, 1, 1, 0, 0}, {0, 0, 160, 120}, true},
        PlacementCase{"magnified", {3.25, -7.5, 3.3f, 2.7f, 0, 0}, {0, 0, 160, 120}, true},
        PlacementCase{"reduced", {-4, 10.75, 0.45f, 0.7f, 0, 0}, {0, 0, 160, 120}, true},
        PlacementCase{"clipped", {-20, -15, 4.1f, 4.1f, 0, 0}, {13, 9, 101, 77}, true},
        PlacementCase{"off-canvas", {170, 0, 2, 2, 0, 0}, {0, 0, 160, 120}, true},
        PlacementCase{"handle", {80, 60, 2.5f, 2.5f, 18.5f, 11}, {0, 0, 160, 120}, true},
        PlacementCase{"mirrored", {120, 100, -2.5f, -3, 0, 0}, {0, 0, 160, 120}, true},
        PlacementCase{"masked", {1.5, 2.5, 3.7f, 3.7f, 0, 0}, {0, 0, 160, 120}, false},
        PlacementCase{"masked-clipped", {-30, 20, 5, 5, 0, 0}, {10, 10, 150, 100}, false}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in parameter names, so hyphens such as
      // in "off-canvas" are replaced.
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(NearestMagnification, AlphaBelowOneHalfLeavesTheBackBuffer) {
  // 0x7F is below one half and is left out; 0x80 is drawn, as opaque.
  const auto texture = PositionTexture(4, 1, /*opaque=*/false);
  Canvas canvas(4, 1);
  canvas.Fill(canvas.Bounds(), 0xFF0000FFu);
  DrawTexture(canvas.View(), canvas.Bounds(), *texture, {}, Sampling::Nearest);
  // Column 0 has alpha 0x7F and column 2 has 0x7F, so both keep the blue fill. Columns 1 and 3
  // have 0x80 and are written opaque, with red equal to their x.
  EXPECT_EQ(canvas.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(1, 0), PackArgb(0xFF, 1, 0, 0));
  EXPECT_EQ(canvas.At(2, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(3, 0), PackArgb(0xFF, 3, 0, 0));
}

TEST(NearestMagnification, DegenerateScalesDrawNothing) {
  const auto texture = PositionTexture(8, 8);
  // Zero, negative zero and NaN scales are tried. A fresh Canvas reads kOpaqueBlack, as untouched
  // pixels do in the tests above, so every pixel must keep that value.
  for (float scale : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Canvas canvas(16, 16);
    DrawTexture(canvas.View(), canvas.Bounds(), *texture, {0, 0, scale, scale, 0, 0}, Sampling::Nearest);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(canvas.At(x, y), kOpaqueBlack) << scale;
  }
}

}  // namespace
