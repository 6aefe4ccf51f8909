// The set-up half of the demo, run headless: the picture, the window, and the
// nine reduced copies it grabs.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>

#include "demo/zorvin.h"
#include "platform/core/handles.h"
#include "platform/graphics/graphics.h"
#include "platform/input/key_codes.h"
#include "platform/pixels/pixel_conversion.h"
#include "support/headless.h"
#include "support/image_compare.h"
#include "support/png_writer.h"
#include "support/program_folder.h"
#include "support/reference_renderer.h"

namespace {

using namespace platform;
using Recording = platform::RecordingDriver;

// The grab factors, as the 32-bit values the copies are made with.
constexpr std::uint32_t kFactorBits[9] = {0x3F666666, 0x3F4CCCCD, 0x3F333333, 0x3F19999A, 0x3F000000,
                                          0x3ECCCCCD, 0x3E99999A, 0x3E4CCCCD, 0x3DCCCCCD};

class ZorvinSetUp : public testing_support::HeadlessTest {
 protected:
  // Ends the routine at its first loop test: Escape goes down just after the
  // window opened, while the copies are being made.
  void PressEscapeDuringSetUp() {
    driver->after_pump = [d = driver.get()](int pump) {
      if (pump == 1) d->Post(Recording::KeyDown{KEY_ESCAPE});
    };
  }

  testing_support::ProgramFolder folder;
};

// What copy K must hold, built from the loaded picture with the reference
// renderer: the picture drawn at its own size (copy 1 only), then at its
// factor, cut to the top-left 640 × 480.
Canvas ExpectedCopy(const Texture& picture, int copy) {
  Canvas canvas(1024, 768);
  if (copy == 1)
    testing_support::ReferenceDraw(canvas, canvas.Bounds(), picture, {}, Sampling::Bilinear);
  const float f = std::bit_cast<float>(kFactorBits[copy - 1]);
  testing_support::ReferenceDraw(canvas, canvas.Bounds(), picture, {0, 0, f, f, 0, 0}, Sampling::Bilinear);
  Canvas cut(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) cut.View().Row(y)[x] = canvas.At(x, y);
  return cut;
}

ConstArgbView ViewOf(const TPixmap& pixmap) {
  return {reinterpret_cast<const Argb*>(pixmap.Row(0)), pixmap.Width(), pixmap.Height(),
          static_cast<std::ptrdiff_t>(pixmap.Pitch() / 4)};
}

void ExpectCopiesMatchReference(const std::string& name) {
  const auto picture = ImageFromHandle(1);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Flags(), MASKEDIMAGE | FILTEREDIMAGE);
  const auto texture = Texture::FromPixmap(picture->GetFrame(0).pixmap);
  for (int copy = 1; copy <= 9; ++copy) {
    const auto image = ImageFromHandle(1 + copy);
    ASSERT_NE(image, nullptr) << "copy " << copy;
    EXPECT_EQ(image->Width(), 640);
    EXPECT_EQ(image->Height(), 480);
    EXPECT_EQ(image->Flags(), DYNAMICIMAGE);
    const auto& pixels = image->GetFrame(0).pixmap;
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->Format(), PixelFormat::BGRA8888);
    const Canvas expected = ExpectedCopy(*texture, copy);
    EXPECT_TRUE(testing_support::SameImage(name + "-copy" + std::to_string(copy), ViewOf(*pixels),
                                           expected.View()));
  }
  EXPECT_EQ(HandleToObject(11), nullptr);
}

TEST_F(ZorvinSetUp, ShippedSpriteGivesTheNineCopiesAndNoAnimationFrame) {
  folder.PlacePicture(MOSAIC_SHIPPED_SPRITE);
  PressEscapeDuringSetUp();
  const auto outcome = testing_support::RunCaptured(zorvin);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(driver->LastRequest()->title, "Quellon Application");
  EXPECT_EQ(driver->Frames().size(), 2u);  // the two black frames of opening only
  EXPECT_FALSE(driver->WindowOpen());      // closed by the exit handlers
  ExpectCopiesMatchReference("sprite");
}

TEST_F(ZorvinSetUp, CopyOneShowsTheFullSizeDrawingAroundAndThroughTheReducedOne) {
  // A 100 × 100 picture of one colour with a black (so transparent) hole.
  auto pixmap = std::make_shared<TPixmap>(100, 100, PixelFormat::RGB888);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool hole = x >= 40 && x < 60 && y >= 40 && y < 60;
      std::uint8_t* p = pixmap->PixelPtr(x, y);
      p[0] = hole ? 0 : 200, p[1] = hole ? 0 : 50, p[2] = hole ? 0 : 50;
    }
  testing_support::WritePixmapPng(folder.PicturePath(), *pixmap);
  PressEscapeDuringSetUp();
  ASSERT_EQ(testing_support::RunCaptured(zorvin).exit_code, 0);
  ExpectCopiesMatchReference("hole");

  const auto pixel = [](int copy, int x, int y) {
    return *reinterpret_cast<const Argb*>(ImageFromHandle(1 + copy)->GetFrame(0).pixmap->PixelPtr(x, y));
  };
  const Argb red = PackArgb(0xFF, 200, 50, 50);
  // Right of the 0.9 drawing (which ends at x = 90): the full-size one shows.
  EXPECT_EQ(pixel(1, 95, 10), red);
  EXPECT_EQ(pixel(2, 95, 10), kOpaqueBlack);
  // Through the 0.9 drawing's hole (window 36..54) where the full-size
  // drawing is still solid (x < 40).
  EXPECT_EQ(pixel(1, 38, 45), red);
  EXPECT_EQ(pixel(1, 45, 45), kOpaqueBlack);
  // Beyond both drawings, opaque black.
  EXPECT_EQ(pixel(1, 300, 300), kOpaqueBlack);
}

struct BadPicture {
  const char* name;
  std::optional<std::string> bytes;  // nothing: no file at all
};

class ZorvinWithoutPicture : public ZorvinSetUp, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(ZorvinWithoutPicture, WindowShowsBlackAndTheNullObjectErrorEndsTheRun) {
  if (GetParam().bytes) folder.PlacePictureBytes(*GetParam().bytes);
  const auto outcome = testing_support::RunCaptured(zorvin);
  EXPECT_EQ(outcome.err, "~>Unhandled Exception:Attempt to access field or method of Null object\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.exit_code, 1);
  ASSERT_EQ(driver->Frames().size(), 2u);
  EXPECT_EQ(driver->Frames().back().At(512, 384), kOpaqueBlack);
  EXPECT_FALSE(driver->WindowOpen());
  EXPECT_EQ(HandleToObject(1), nullptr);  // no copy was made
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ZorvinWithoutPicture,
    ::testing::Values(BadPicture{"missing", std::nullopt}, BadPicture{"text", "just some words\n"},
                      BadPicture{"truncated_png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18)},
                      BadPicture{"empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZorvinSetUp, WithoutADisplayTheDriverErrorComesFirstThenTheReport) {
  folder.PlacePicture(MOSAIC_SHIPPED_SPRITE);
  driver->fail_with = "x11 not available";
  const auto outcome = testing_support::RunCaptured(zorvin);
  EXPECT_EQ(outcome.out, "CreateGraphics failed:x11 not available");
  EXPECT_EQ(outcome.err, "~>Unhandled Exception:Attempt to access field or method of Null object\n");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_TRUE(driver->Frames().empty());
  EXPECT_EQ(HandleToObject(2), nullptr);  // the picture loaded; no copy was made
}

}  // namespace
