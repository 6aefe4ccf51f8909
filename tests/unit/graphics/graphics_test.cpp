// Opening and closing graphics, and the drawing commands on them, through the
// recording driver.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/exit_handlers.h"
#include "platform/core/null_object_exception.h"
#include "platform/graphics/graphics.h"
#include "platform/input/keyboard.h"
#include "support/headless.h"

namespace {

using namespace platform;
using Recording = platform::RecordingDriver;

class GraphicsTest : public testing_support::HeadlessTest {};

// Builds a one-frame image with the given flags whose BGRA8888 pixmap holds the colour everywhere.
// Rows are filled one by one through Row(y), so the fill does not depend on the pixmap's row
// pitch.
std::shared_ptr<TImage> SolidImage(int width, int height, Argb colour, std::int32_t flags) {
  auto image = std::make_shared<TImage>(width, height, 1, flags, MaskColour{});
  auto pixmap = std::make_shared<TPixmap>(width, height, PixelFormat::BGRA8888);
  for (int y = 0; y < height; ++y)
    std::fill_n(reinterpret_cast<Argb*>(pixmap->Row(y)), width, colour);
  image->SetPixmap(0, pixmap);
  return image;
}

TEST_F(GraphicsTest, OpeningShowsTwoBlackFramesAndAddsTheBackBufferFlag) {
  const auto graphics = Graphics(1024, 768, 0, 60, 0);
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(CurrentGraphics(), graphics);
  // Graphics was asked for flags 0, so GRAPHICS_BACKBUFFER is added by the open itself.
  EXPECT_EQ(graphics->Flags(), GRAPHICS_BACKBUFFER);
  ASSERT_TRUE(driver->LastRequest());
  EXPECT_EQ(driver->LastRequest()->width, 1024);
  EXPECT_EQ(driver->LastRequest()->height, 768);
  EXPECT_EQ(driver->LastRequest()->title, ApplicationTitle);
  ASSERT_EQ(driver->Frames().size(), 2u);
  for (const Canvas& frame : driver->Frames()) {
    EXPECT_EQ(frame.Width(), 1024);
    // Samples every 29th column of every 31st row rather than every pixel of the 1024 × 768
    // frames.
    for (int y = 0; y < frame.Height(); y += 31)
      for (int x = 0; x < frame.Width(); x += 29) ASSERT_EQ(frame.At(x, y), kOpaqueBlack);
  }
  EXPECT_TRUE(clock->sleeps.empty());  // the black frames are not paced
}

TEST_F(GraphicsTest, ADriverErrorIsReportedOnStandardOutputWithoutLineEnd) {
  driver->fail_with = "no screens left";
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // A driver failure gives null graphics and prints its message to standard output with no
  // newline. It leaves no current graphics, so a later Cls throws the null-object exception.
  EXPECT_EQ(Graphics(1024, 768, 0, 60, 0), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "CreateGraphics failed:no screens left");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(CurrentGraphics(), nullptr);
  EXPECT_THROW(Cls(), TNullObjectException);
}

TEST_F(GraphicsTest, AWindowThatCannotOpenChangesNothingAndSaysNothing) {
  // A refused window, unlike a driver error, prints nothing and shows no frame. Running the exit
  // handlers afterwards must still return, since nothing was registered.
  driver->refuse = true;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Graphics(1024, 768, 0, 60, 0), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(driver->Frames().empty());
  RunExitHandlers();  // no handler was registered for it
}

// Without open graphics each command throws whatever its image is. Once graphics are open, a null
// image or the object behind handle 0 throws too.
TEST_F(GraphicsTest, EveryCommandNeedsOpenGraphicsAndTheImageCommandsAnImage) {
  auto image = SolidImage(2, 2, 0xFFFFFFFF, 0);
  EXPECT_THROW(Cls(), TNullObjectException);
  EXPECT_THROW(SetScale(2, 2), TNullObjectException);
  EXPECT_THROW(DrawImage(image, 0, 0), TNullObjectException);
  EXPECT_THROW(GrabImage(image, 0, 0), TNullObjectException);
  EXPECT_THROW(Flip(-1), TNullObjectException);

  Graphics(64, 48, 0, 60, 0);
  EXPECT_THROW(DrawImage(nullptr, 0, 0), TNullObjectException);
  EXPECT_THROW(GrabImage(nullptr, 0, 0), TNullObjectException);
  EXPECT_THROW(DrawImage(ImageFromHandle(0), 0, 0), TNullObjectException);
}

TEST_F(GraphicsTest, ExitHandlerClosesTheWindowAndStopsKeyCounting) {
  Graphics(64, 48, 0, 60, 0);
  EXPECT_TRUE(driver->WindowOpen());
  EXPECT_TRUE(SystemKeyboard().Counting());
  RunExitHandlers();
  EXPECT_FALSE(driver->WindowOpen());
  EXPECT_FALSE(SystemKeyboard().Counting());
  EXPECT_EQ(CurrentGraphics(), nullptr);
}

TEST_F(GraphicsTest, KeysPressedBeforeOrWhileTheWindowOpensNeverCount) {
  // Both messages are consumed while the window opens, so that press is never counted. A key
  // posted after opening is counted by the next KeyHit.
  driver->Post(Recording::KeyDown{KEY_ESCAPE});
  driver->Post(Recording::KeyUp{KEY_ESCAPE});
  Graphics(64, 48, 0, 60, 0);
  EXPECT_EQ(driver->WaitingMessages(), 0u);  // processed while opening
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 0);
  driver->Post(Recording::KeyDown{KEY_ESCAPE});
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);
}

TEST_F(GraphicsTest, ClsFillsWithBlackWhateverTheScale) {
  Graphics(32, 24, 0, 60, 0);
  DrawImage(SolidImage(32, 24, 0xFF336699, 0), 0, 0);
  // Cls after a tiny scale still blacks out the whole 32 × 24 frame, so clearing ignores the
  // scale.
  SetScale(0.1f, 0.1f);
  Cls();
  Flip(0);
  const Canvas& frame = driver->Frames().back();
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(frame.At(x, y), kOpaqueBlack);
}

TEST_F(GraphicsTest, DrawUsesTheScaleAndClipsAtTheWindowEdge) {
  Graphics(10, 10, 0, 60, 0);
  SetScale(3, 3);
  // Worked: the 2 × 2 image at scale 3 becomes 6 × 6 from (7, 4), spanning x 7..12 and y 4..9. The
  // 10 × 10 window keeps x 7..9 and all of y 4..9.
  DrawImage(SolidImage(2, 2, 0xFF00FF00, 0), 7.0f, 4.0f);
  Flip(0);
  const Canvas& frame = driver->Frames().back();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool covered = x >= 7 && y >= 4;  // 6 × 6 block, cut at the edges
      ASSERT_EQ(frame.At(x, y), covered ? 0xFF00FF00u : kOpaqueBlack) << x << "," << y;
    }
}

TEST_F(GraphicsTest, GrabIsAnOpaqueCopyThatLaterDrawingDoesNotChange) {
  Graphics(16, 16, 0, 60, 0);
  // The half-alpha red shows in the grab as full opaque red, not as a blend with the black below.
  // The Cls and blue draw after the grab leave the copy unchanged.
  DrawImage(SolidImage(4, 4, 0x80FF0000, FILTEREDIMAGE), 2, 2);  // alpha 128: drawn
  auto copy = CreateImage(8, 8, 1, DYNAMICIMAGE);
  EXPECT_EQ(copy->Flags(), DYNAMICIMAGE);
  GrabImage(copy, 0, 0);
  Cls();
  DrawImage(SolidImage(16, 16, 0xFF0000FF, 0), 0, 0);

  const TPixmap& grabbed = *copy->GetFrame(0).pixmap;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Argb p = *reinterpret_cast<const Argb*>(grabbed.PixelPtr(x, y));
      const bool red = x >= 2 && x < 6 && y >= 2 && y < 6;
      ASSERT_EQ(p, red ? 0xFFFF0000u : kOpaqueBlack) << x << "," << y;
    }
}

TEST_F(GraphicsTest, GrabOutsideTheWindowHoldsOpaqueBlackThere) {
  Graphics(8, 8, 0, 60, 0);
  DrawImage(SolidImage(8, 8, 0xFFFFFFFF, 0), 0, 0);
  auto copy = CreateImage(6, 6, 1, DYNAMICIMAGE);
  // Copy pixel (x, y) reads window pixel (5 + x, y - 2), so only x < 3 with y >= 2 falls inside
  // the 8 × 8 window. The rest read as opaque black.
  GrabImage(copy, 5, -2);
  const TPixmap& grabbed = *copy->GetFrame(0).pixmap;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = 5 + x < 8 && y - 2 >= 0;
      ASSERT_EQ(*reinterpret_cast<const Argb*>(grabbed.PixelPtr(x, y)), inside ? 0xFFFFFFFFu : kOpaqueBlack);
    }
}

TEST_F(GraphicsTest, GrabIntoAMaskedImageMasksTheCopy) {
  Graphics(4, 1, 0, 60, 0);
  DrawImage(SolidImage(2, 1, 0xFF102030, 0), 0, 0);  // pixels 2 and 3 stay black
  // Grabbing into a MASKEDIMAGE gives an RGBA8888 pixmap in which the black screen pixels get
  // alpha 0 and the drawn ones alpha 255.
  auto masked = CreateImage(4, 1, 1, MASKEDIMAGE);
  GrabImage(masked, 0, 0);
  const TPixmap& pixels = *masked->GetFrame(0).pixmap;
  ASSERT_EQ(pixels.Format(), PixelFormat::RGBA8888);
  EXPECT_EQ(pixels.PixelPtr(1, 0)[3], 255);
  EXPECT_EQ(pixels.PixelPtr(2, 0)[3], 0);
  EXPECT_EQ(pixels.PixelPtr(3, 0)[3], 0);
}

TEST_F(GraphicsTest, ADrawAfterAGrabShowsTheNewPixels) {
  Graphics(4, 4, 0, 60, 0);
  auto copy = CreateImage(4, 4, 1, DYNAMICIMAGE);
  // A dynamic image with no grabbed pixels draws nothing. Each later grab must replace what
  // DrawImage shows, so the second frame has green rather than the first grab's red.
  DrawImage(copy, 0, 0);  // nothing grabbed yet: draws nothing
  DrawImage(SolidImage(4, 4, 0xFFAA0000, 0), 0, 0);
  GrabImage(copy, 0, 0);
  Cls();
  DrawImage(copy, 0, 0);
  Flip(0);
  EXPECT_EQ(driver->Frames().back().At(3, 3), 0xFFAA0000u);
  DrawImage(SolidImage(4, 4, 0xFF00BB00, 0), 0, 0);
  GrabImage(copy, 0, 0);
  Cls();
  DrawImage(copy, 0, 0);
  Flip(0);
  EXPECT_EQ(driver->Frames().back().At(3, 3), 0xFF00BB00u);
}

TEST_F(GraphicsTest, FlipPacesOnlyWithMinusOneAndARefreshRate) {
  Graphics(4, 4, 0, 60, 0);
  Flip(0);
  Flip(1);
  EXPECT_TRUE(clock->sleeps.empty());
  // Only Flip(-1) with a refresh rate sleeps: at 60 Hz one paced flip waits 16 ms. After reopening
  // with rate 0 the sleep list stays at one entry.
  Flip(-1);
  EXPECT_EQ(clock->sleeps, std::vector<std::int32_t>{16});
  Graphics(4, 4, 0, 0, 0);  // no refresh rate: no pacing
  Flip(-1);
  EXPECT_EQ(clock->sleeps.size(), 1u);
}

}  // namespace
