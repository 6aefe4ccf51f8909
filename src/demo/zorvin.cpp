/*
 * Shows a sprite as a mosaic that coarsens and refines in turn. The sprite is drawn nine times at
 * scales 0.9 down to 0.1, and each reduced drawing is grabbed into its own 640 × 480 image kept by
 * a handle. The loop then draws one grabbed copy per frame, magnified so that magnification times
 * reduction is about 8, so the sprite keeps roughly one size while its pixels grow coarser the
 * smaller the copy was. It sleeps 150 ms per frame until Escape is pressed.
 */
#include "demo/zorvin.h"

#include <cstdint>

#include "platform/core/handles.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/image.h"
#include "platform/input/keyboard.h"
#include "platform/timing/clock.h"

using namespace platform;

int zorvin() {
  std::int32_t m = 0;
  std::int32_t image1 = 0, image2 = 0, image3 = 0, image4 = 0, image5 = 0;
  std::int32_t image6 = 0, image7 = 0, image8 = 0, image9 = 0;
  std::int32_t time = 0;

  // m is 0 when LoadImage gives no image, since HandleFromObject maps null to 0.
  m = HandleFromObject(LoadImage("sprite/tavo120.png", -1));
  Graphics(1024, 768, 0, 60, 0);
  Cls();
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);

  SetScale(0.9f, 0.9f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image1 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image1), 0, 0, 0);
  // Clearing after each grab leaves an empty background for the next, smaller copy.
  Cls();

  SetScale(0.8f, 0.8f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image2 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image2), 0, 0, 0);
  Cls();

  SetScale(0.7f, 0.7f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image3 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image3), 0, 0, 0);
  Cls();

  SetScale(0.6f, 0.6f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image4 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image4), 0, 0, 0);
  Cls();

  SetScale(0.5f, 0.5f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image5 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image5), 0, 0, 0);
  Cls();

  SetScale(0.4f, 0.4f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image6 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image6), 0, 0, 0);
  Cls();

  SetScale(0.3f, 0.3f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image7 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image7), 0, 0, 0);
  Cls();

  SetScale(0.2f, 0.2f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image8 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image8), 0, 0, 0);
  Cls();

  SetScale(0.1f, 0.1f);
  DrawImage(ImageFromHandle(m), 0.0f, 0.0f, 0);
  image9 = HandleFromObject(CreateImage(640, 480, 1, DYNAMICIMAGE));
  GrabImage(ImageFromHandle(image9), 0, 0, 0);
  Cls();

  // Each pass draws at most one copy, presents it, waits and clears; the first pass, with time 1,
  // presents an empty frame.
  while (!KeyHit(KEY_ESCAPE)) {
    time = time + 1;
    if (time == 2) {
      // 8.888 × 0.9 ≈ 8, and every pair below multiplies out the same way, e.g. 80 × 0.1 = 8 and
      // 26.664 × 0.3 ≈ 8.
      SetScale(8.888f, 8.888f);
      DrawImage(ImageFromHandle(image1), 0.0f, 0.0f, 0);
    }
    if (time == 3) {
      SetScale(10.0f, 10.0f);
      DrawImage(ImageFromHandle(image2), 0.0f, 0.0f, 0);
    }
    if (time == 4) {
      SetScale(11.424f, 11.424f);
      DrawImage(ImageFromHandle(image3), 0.0f, 0.0f, 0);
    }
    if (time == 5) {
      SetScale(13.328f, 13.328f);
      DrawImage(ImageFromHandle(image4), 0.0f, 0.0f, 0);
    }
    if (time == 6) {
      SetScale(16.0f, 16.0f);
      DrawImage(ImageFromHandle(image5), 0.0f, 0.0f, 0);
    }
    if (time == 7) {
      SetScale(20.0f, 20.0f);
      DrawImage(ImageFromHandle(image6), 0.0f, 0.0f, 0);
    }
    if (time == 8) {
      SetScale(26.664f, 26.664f);
      DrawImage(ImageFromHandle(image7), 0.0f, 0.0f, 0);
    }
    if (time == 9) {
      SetScale(40.0f, 40.0f);
      DrawImage(ImageFromHandle(image8), 0.0f, 0.0f, 0);
    }
    if (time == 10) {
      SetScale(80.0f, 80.0f);
      DrawImage(ImageFromHandle(image9), 0.0f, 0.0f, 0);
    }
    // Times 10 and 11 both show the coarsest copy, so the sequence turns back there on two frames.
    if (time == 11) {
      SetScale(80.0f, 80.0f);
      DrawImage(ImageFromHandle(image9), 0.0f, 0.0f, 0);
    }
    if (time == 12) {
      SetScale(40.0f, 40.0f);
      DrawImage(ImageFromHandle(image8), 0.0f, 0.0f, 0);
    }
    if (time == 13) {
      SetScale(26.664f, 26.664f);
      DrawImage(ImageFromHandle(image7), 0.0f, 0.0f, 0);
    }
    if (time == 14) {
      SetScale(20.0f, 20.0f);
      DrawImage(ImageFromHandle(image6), 0.0f, 0.0f, 0);
    }
    if (time == 15) {
      SetScale(16.0f, 16.0f);
      DrawImage(ImageFromHandle(image5), 0.0f, 0.0f, 0);
    }
    if (time == 16) {
      SetScale(13.328f, 13.328f);
      DrawImage(ImageFromHandle(image4), 0.0f, 0.0f, 0);
    }
    if (time == 17) {
      SetScale(11.424f, 11.424f);
      DrawImage(ImageFromHandle(image3), 0.0f, 0.0f, 0);
    }
    if (time == 18) {
      SetScale(10.0f, 10.0f);
      DrawImage(ImageFromHandle(image2), 0.0f, 0.0f, 0);
      // The next pass then has time 3, so from the second cycle on the loop runs 3..18: image1
      // shows only in the first cycle, and image2 shows at 18 and again at 3.
      time = 2;
    }
    Flip(-1);
    SleepMillis(150);
    // Clearing after the flip leaves the buffer empty for the next pass.
    Cls();
  }

  return 0;
}
