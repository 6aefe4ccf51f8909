/*
 * Checks MaskPixmap, which turns an RGB888 or I8 pixmap into RGBA8888. Pixels exactly equal to the
 * mask colour get alpha 0 and the mean colour of their unmasked neighbours, and all other pixels
 * get alpha 255. The expected bytes are worked out by hand. Pixmaps that already carry alpha are
 * refused with null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "picture_test_util.h"
#include "platform/pixels/masking.h"

namespace {

using platform::MaskPixmap;
using platform::PixelFormat;
using platform::TPixmap;
using picture_tests::PixelBytes;

// Copies tightly packed RGB bytes into the pixmap's storage in row order.
TPixmap MakeRgb(int width, int height, const std::vector<std::uint8_t>& rgb) {
  TPixmap pixmap(width, height, PixelFormat::RGB888);
  std::copy(rgb.begin(), rgb.end(), pixmap.Bytes().begin());
  return pixmap;
}

// Black is masked. Hand-computed: each masked pixel takes the mean, rounded
// down, of its unmasked neighbours in the picture, judged by the original
// colours (so (1,1) does not count its already recoloured neighbours).
//   (10,20,30)  (0,0,0)     (40,50,61)
//   (1,0,0)     (0,0,0)     (0,0,0)
//   (7,8,9)     (100,0,3)   (0,0,0)
TEST(MaskPixmap, MaskedPixelsTakeTheFlooredMeanOfUnmaskedNeighbours) {
  const TPixmap source = MakeRgb(3, 3, {10, 20, 30, 0, 0, 0, 40, 50, 61,  //
                                        1, 0, 0,    0, 0, 0, 0, 0, 0,     //
                                        7, 8, 9,    100, 0, 3, 0, 0, 0});
  const auto masked = MaskPixmap(source, {});
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(masked->Format(), PixelFormat::RGBA8888);
  EXPECT_EQ(PixelBytes(*masked), (std::vector<std::uint8_t>{
                                     10, 20, 30, 255,  // unchanged
                                     17, 23, 30, 0,    // top edge: 3 of 5: 51/3, 70/3, 91/3
                                     40, 50, 61, 255,  //
                                     1, 0, 0, 255,     // not exactly black: opaque
                                     31, 15, 20, 0,    // centre: 5 of 8: 158/5, 78/5, 103/5
                                     70, 25, 32, 0,    // right edge: 2 of 5: 140/2, 50/2, 64/2
                                     7, 8, 9, 255,     //
                                     100, 0, 3, 255,   //
                                     100, 0, 3, 0,     // corner: 1 of 3
                                 }));
}

TEST(MaskPixmap, MaskedPixelWithoutUnmaskedNeighbourKeepsTheMaskColour) {
  const TPixmap source = MakeRgb(3, 3, {5, 5, 5, 0, 0, 0, 0, 0, 0,  //
                                        0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                        0, 0, 0, 0, 0, 0, 0, 0, 0});
  const auto masked = MaskPixmap(source, {});
  ASSERT_NE(masked, nullptr);
  // (2, 2) touches only masked pixels, so it keeps 0, 0, 0 with alpha 0. (1, 1) touches (0, 0) and
  // takes its 5, 5, 5.
  const std::uint8_t* far_corner = masked->PixelPtr(2, 2);
  EXPECT_EQ((std::vector<std::uint8_t>(far_corner, far_corner + 4)), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  const std::uint8_t* near = masked->PixelPtr(1, 1);
  EXPECT_EQ((std::vector<std::uint8_t>(near, near + 4)), (std::vector<std::uint8_t>{5, 5, 5, 0}));
}

TEST(MaskPixmap, IntensityBecomesGreyRgb) {
  TPixmap source(2, 2, PixelFormat::I8);
  const std::vector<std::uint8_t> grey = {0, 10, 21, 0};
  std::copy(grey.begin(), grey.end(), source.Bytes().begin());
  // Worked: (0, 0) and (1, 1) are masked, and each touches the 10 and the 21, giving (10 + 21) / 2
  // = 15 as grey. The masked diagonal neighbour does not count.
  const auto masked = MaskPixmap(source, {});
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(PixelBytes(*masked), (std::vector<std::uint8_t>{15, 15, 15, 0, 10, 10, 10, 255,  //
                                                            21, 21, 21, 255, 15, 15, 15, 0}));
}

TEST(MaskPixmap, OtherMaskColoursAndSizes) {
  const TPixmap source = MakeRgb(3, 1, {255, 0, 255, 0, 0, 0, 255, 0, 254});
  // With mask 255, 0, 255, only the first pixel is masked, and it takes the black of its one
  // neighbour. Black itself and 255, 0, 254 stay opaque.
  const auto masked = MaskPixmap(source, {255, 0, 255});
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(PixelBytes(*masked), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 254, 255}));

  // A lone masked pixel has no neighbours, so it keeps the mask colour.
  const auto single = MaskPixmap(MakeRgb(1, 1, {0, 0, 0}), {});
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(PixelBytes(*single), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(MaskPixmap, BuffersWithAlphaAreNotMasked) {
  // Both four-channel formats give null rather than a masked copy.
  EXPECT_EQ(MaskPixmap(TPixmap(2, 2, PixelFormat::RGBA8888), {}), nullptr);
  EXPECT_EQ(MaskPixmap(TPixmap(2, 2, PixelFormat::BGRA8888), {}), nullptr);
}

}  // namespace
