// Loading a picture into an image: the automatic flags, and which pictures
// the mask colour makes transparent.
#include <gtest/gtest.h>

#include "platform/core/handles.h"
#include "platform/graphics/image.h"
#include "support/png_writer.h"
#include "support/program_folder.h"

namespace {

using namespace platform;
using testing_support::PngColour;
using testing_support::PngSpec;

// A one-row 8-bit picture of the given samples.
PngSpec Row(PngColour colour, int width, std::vector<std::uint16_t> samples) {
  // Fills a one-row spec, where samples holds one value per channel per pixel of the chosen colour
  // type, so three RGB pixels need nine values.
  PngSpec spec;
  spec.width = width;
  spec.colour = colour;
  spec.samples = std::move(samples);
  return spec;
}

struct MaskCase {
  const char* name;
  PngSpec spec;  // 3 × 1 pixels
  PixelFormat installed;
  std::array<std::uint8_t, 3> alpha;
};

class LoadImageMasking : public ::testing::TestWithParam<MaskCase> {};

// Flags -1 asks for the automatic flags, here MASKEDIMAGE | FILTEREDIMAGE. Pictures without alpha
// are then masked on exact black, while a picture with its own alpha keeps it, so its opaque black
// stays at 255.
TEST_P(LoadImageMasking, MasksOnlyPicturesWithoutAlpha) {
  testing_support::ProgramFolder folder;
  testing_support::WritePngFile("picture.png", GetParam().spec);
  const auto image = LoadImage("picture.png", -1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Flags(), MASKEDIMAGE | FILTEREDIMAGE);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->HandleX(), 0.0f);
  const TPixmap& pixels = *image->GetFrame(0).pixmap;
  // Every case installs RGBA8888, so byte 3 of each pixel is the alpha being checked.
  ASSERT_EQ(pixels.Format(), GetParam().installed);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(pixels.PixelPtr(x, 0)[3], GetParam().alpha[x]) << x;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LoadImageMasking,
    ::testing::Values(
        // Exactly black is masked; (1, 0, 0) is not.
        MaskCase{"truecolour", Row(PngColour::kRgb, 3, {0, 0, 0, 1, 0, 0, 9, 9, 9}),
                 PixelFormat::RGBA8888, {0, 255, 255}},
        MaskCase{"greyscale", Row(PngColour::kGrey, 3, {0, 1, 200}), PixelFormat::RGBA8888,
                 {0, 255, 255}},
        // A picture with its own alpha keeps it: opaque black stays opaque.
        MaskCase{"with_alpha",
                 Row(PngColour::kRgba, 3, {0, 0, 0, 255, 0, 0, 0, 0, 5, 5, 5, 128}),
                 PixelFormat::RGBA8888, {255, 0, 128}},
        MaskCase{"grey_with_alpha", Row(PngColour::kGreyAlpha, 3, {0, 255, 7, 0, 9, 200}),
                 PixelFormat::RGBA8888, {255, 0, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadImage, ExplicitFlagsReplaceTheAutomaticOnes) {
  testing_support::ProgramFolder folder;
  testing_support::WritePngFile("picture.png", Row(PngColour::kRgb, 2, {0, 0, 0, 1, 2, 3}));
  // Explicit flags 0 turn masking off, so the picture stays RGB888 with black kept as an ordinary
  // colour.
  const auto image = LoadImage("picture.png", 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Flags(), 0);
  EXPECT_EQ(image->GetFrame(0).pixmap->Format(), PixelFormat::RGB888);  // not masked
}

TEST(LoadImage, NoPictureGivesNoImageAndNoHandle) {
  testing_support::ProgramFolder folder;
  // A missing file yields null, and the null image maps to handle 0.
  EXPECT_EQ(LoadImage("sprite/missing.png", -1), nullptr);
  EXPECT_EQ(HandleFromObject(LoadImage("sprite/missing.png", -1)), 0);
}

TEST(CreateImage, AlwaysAddsDynamicAndHoldsNoPixels) {
  // CreateImage adds DYNAMICIMAGE to whatever flags it is given and leaves each frame's pixmap
  // null until a grab fills it. With no flags it starts from AutoImageFlags.
  const auto image = CreateImage(640, 480, 2, MASKEDIMAGE);
  EXPECT_EQ(image->Flags(), MASKEDIMAGE | DYNAMICIMAGE);
  EXPECT_EQ(image->FrameCount(), 2);
  EXPECT_EQ(image->GetFrame(1).pixmap, nullptr);
  EXPECT_EQ(CreateImage(4, 4)->Flags(), AutoImageFlags | DYNAMICIMAGE);
}

}  // namespace
