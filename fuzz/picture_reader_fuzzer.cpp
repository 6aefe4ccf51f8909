// libFuzzer target over the whole picture-reader chain, with the caps the
// program runs with, followed by the masking that loading an image applies.
// A crash, a sanitizer report, an allocation past -malloc_limit_mb or a
// result outside the caps ends the run with the input that caused it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/pictures/picture_loader.h"
#include "platform/pixels/masking.h"
#include "platform/pixels/pixmap.h"

namespace {

using platform::PixelFormat;
using platform::TPixmap;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "picture_reader_fuzzer: %s\n", what);
  std::abort();
}

// Reading every byte makes ASan check the whole buffer; the sum keeps the
// loop from being optimised away.
unsigned TouchAll(const TPixmap& pixmap) {
  unsigned sum = 0;
  for (const std::uint8_t byte : pixmap.Bytes()) sum += byte;
  return sum;
}

void CheckShape(const TPixmap& pixmap, const platform::PictureLimits& limits) {
  const PixelFormat format = pixmap.Format();
  if (format != PixelFormat::I8 && format != PixelFormat::RGB888 && format != PixelFormat::RGBA8888) {
    Fail("a reader returned a format other than I8, RGB888 or RGBA8888");
  }
  if (pixmap.Width() < 1 || pixmap.Height() < 1 || pixmap.Width() > limits.max_side ||
      pixmap.Height() > limits.max_side) {
    Fail("picture side outside 1..max_side");
  }
  const auto width = static_cast<std::size_t>(pixmap.Width());
  const auto height = static_cast<std::size_t>(pixmap.Height());
  if (pixmap.Pitch() < width * static_cast<std::size_t>(BytesPerPixel(format))) Fail("pitch below a row");
  if (pixmap.Pitch() * height != pixmap.Bytes().size()) Fail("pitch x height differs from the buffer size");
  if (width * height * static_cast<std::size_t>(BytesPerPixel(format)) > limits.max_decoded_bytes) {
    Fail("decoded size over max_decoded_bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (platform::RegisterDefaultPictureReaders(), true);
  (void)registered;
  const platform::PictureLimits limits;  // the program's own caps

  const auto pixmap = platform::DecodePicture({data, size}, limits);
  if (!pixmap) return 0;
  CheckShape(*pixmap, limits);
  volatile unsigned sink = TouchAll(*pixmap);

  // Loading an image masks every picture without alpha with black.
  if (!HasAlpha(pixmap->Format())) {
    const auto masked = platform::MaskPixmap(*pixmap, platform::MaskColour{});
    if (!masked || masked->Format() != PixelFormat::RGBA8888 || masked->Width() != pixmap->Width() ||
        masked->Height() != pixmap->Height() ||
        masked->Pitch() * static_cast<std::size_t>(masked->Height()) != masked->Bytes().size()) {
      Fail("masking changed the picture's size or gave no RGBA8888 buffer");
    }
    sink = sink + TouchAll(*masked);
  }
  (void)sink;
  return 0;
}
