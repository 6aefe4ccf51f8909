/*
 * Checks how the picture-reader registry chooses a reader. The default readers are listed once, in
 * the order TGA, PNG, JPEG, BMP. DecodePicture offers bytes to the registered readers until one
 * returns a pixmap, and a reader added with RegisterPictureReader receives what the others
 * decline. A 4 x 3 RGB fixture, encoded once in each of the four formats, drives the order and
 * limit tests. Every fixture's SetUp registers the defaults again, so repeated registration must
 * not add entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/pictures/picture_loader.h"
#include "platform/pictures/tga_reader.h"
#include "support/picture_fixtures.h"
#include "support/png_writer.h"

namespace {

using platform::DecodePicture;
using platform::PictureLimits;
using platform::PixelFormat;
using testing_support::Rgba;

// One 4 x 3 RGB picture in each format.
struct Encoded {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Pixel i is grey 20 * i, from 0 to 220, so the twelve pixels all differ. PNG and JPEG take
// interleaved RGB samples, and BMP and TGA take Rgba with full alpha, so all four files should
// decode to RGB888.
std::vector<Encoded> FourByThreeInEachFormat() {
  std::vector<Rgba> pixels;
  std::vector<std::uint8_t> samples;
  for (int i = 0; i < 12; ++i) {
    const auto v = static_cast<std::uint8_t>(20 * i);
    pixels.push_back({v, v, v, 255});
    samples.insert(samples.end(), {v, v, v});
  }
  testing_support::PngSpec png;
  png.width = 4;
  png.height = 3;
  png.samples.assign(samples.begin(), samples.end());
  return {
      {"PNG", testing_support::EncodePng(png)},
      {"JPEG", testing_support::EncodeJpeg(4, 3, samples, testing_support::JpegColour::kRgb)},
      {"BMP", testing_support::EncodeBmp(4, 3, pixels, testing_support::BmpKind::kRgb24)},
      {"TGA", testing_support::EncodeTga(4, 3, pixels, {})},
  };
}

class PictureRegistry : public testing::Test {
 protected:
  void SetUp() override { platform::RegisterDefaultPictureReaders(); }
};

// SetUp has already registered the defaults once, and these two calls must not add copies. Other
// readers may sit in the list, so only the four default names are kept before their order is
// compared.
TEST_F(PictureRegistry, DefaultsAreTriedInOrderAndRegisteredOnce) {
  platform::RegisterDefaultPictureReaders();
  platform::RegisterDefaultPictureReaders();
  std::vector<std::string> defaults;
  for (const auto& reader : platform::RegisteredPictureReaders()) {
    const std::string name = reader.name;
    if (name == "TGA" || name == "PNG" || name == "JPEG" || name == "BMP") defaults.push_back(name);
  }
  EXPECT_EQ(defaults, (std::vector<std::string>{"TGA", "PNG", "JPEG", "BMP"}));
}

// TGA is tried first and has no magic number: it must decline the others,
// which then reach their own reader.
TEST_F(PictureRegistry, TgaDeclinesTheOtherFormats) {
  for (const Encoded& file : FourByThreeInEachFormat()) {
    if (file.name != "TGA") {
      EXPECT_EQ(platform::DecodeTga(file.bytes, {}), nullptr) << file.name;
    }
    // JPEG is lossy, so only the format and size are compared, never the pixel bytes.
    const auto pixmap = DecodePicture(file.bytes);
    ASSERT_NE(pixmap, nullptr) << file.name;
    EXPECT_EQ(pixmap->Format(), PixelFormat::RGB888) << file.name;
    EXPECT_EQ(pixmap->Width(), 4) << file.name;
    EXPECT_EQ(pixmap->Height(), 3) << file.name;
  }
}

// Accepts only bytes that start with the whole of kMagic, including the terminating zero that
// sizeof counts. It returns a 1 x 1 I8 pixmap holding 42, which the test uses to tell that this
// reader produced the result.
std::shared_ptr<platform::TPixmap> DecodeTestMagic(std::span<const std::uint8_t> bytes, const PictureLimits&) {
  static constexpr char kMagic[] = "mosaic-test-picture";
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return nullptr;
  auto pixmap = std::make_shared<platform::TPixmap>(1, 1, PixelFormat::I8);
  pixmap->Row(0)[0] = 42;
  return pixmap;
}

TEST_F(PictureRegistry, AnAddedReaderGetsWhatTheOthersDecline) {
  const platform::PictureReader reader{"test-magic", &DecodeTestMagic};
  // Registering the same reader twice must leave it listed once, counted below by its decode
  // function pointer.
  platform::RegisterPictureReader(reader);
  platform::RegisterPictureReader(reader);
  const auto readers = platform::RegisteredPictureReaders();
  EXPECT_EQ(std::count_if(readers.begin(), readers.end(), [](const auto& r) { return r.decode == &DecodeTestMagic; }),
            1);

  const char text[] = "mosaic-test-picture";
  // sizeof text counts the final zero, so these 20 bytes match kMagic exactly.
  const std::vector<std::uint8_t> bytes(text, text + sizeof text);
  const auto pixmap = DecodePicture(bytes);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Row(0)[0], 42);
}

// Each reader refuses a picture one pixel or one byte over the limits, and
// takes it exactly at them. 4 x 3 RGB888 is 36 bytes.
TEST_F(PictureRegistry, EveryReaderKeepsToTheLimits) {
  struct LimitCase {
    const char* what;
    int max_side;
    std::size_t max_decoded_bytes;
    bool decodes;
  };
  // 36 bytes is 4 x 3 pixels at 3 bytes each. A max_side of 3 is one below the width of 4, and 35
  // bytes is one below the decoded size.
  const LimitCase cases[] = {
      {"at both limits", 4, 36, true},
      {"one pixel too wide", 3, 36, false},
      {"one byte too many", 4, 35, false},
  };
  // Each case goes through the whole chain, so when one reader refuses a file over the limits, no
  // other reader may accept the same bytes.
  for (const Encoded& file : FourByThreeInEachFormat()) {
    for (const LimitCase& c : cases) {
      PictureLimits limits;
      limits.max_side = c.max_side;
      limits.max_decoded_bytes = c.max_decoded_bytes;
      EXPECT_EQ(DecodePicture(file.bytes, limits) != nullptr, c.decodes) << file.name << ", " << c.what;
    }
  }
}

}  // namespace
