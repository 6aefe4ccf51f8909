// BMP and TGA go through SDL's loaders behind a header check and a bounded
// in-memory RWops.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "picture_test_util.h"
#include "platform/pictures/bmp_reader.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/tga_reader.h"
#include "support/picture_fixtures.h"

namespace {

using platform::DecodePicture;
using platform::PixelFormat;
using picture_tests::PixelBytes;
using picture_tests::Prefix;
using testing_support::BmpKind;
using testing_support::EncodeBmp;
using testing_support::EncodeTga;
using testing_support::Rgba;
using testing_support::TgaOptions;

// 3 x 2: an odd width pads BMP rows, and every pixel differs so a flipped or
// shifted row shows.
const std::vector<Rgba> kSixPixels = {{255, 0, 0, 0},   {0, 255, 0, 128}, {0, 0, 255, 255},
                                      {1, 2, 3, 7},     {40, 50, 60, 200}, {250, 251, 252, 255}};

// Expected RGB888 bytes, with alpha dropped.
std::vector<std::uint8_t> Rgb(const std::vector<Rgba>& pixels) {
  std::vector<std::uint8_t> out;
  for (const Rgba& p : pixels) out.insert(out.end(), {p.r, p.g, p.b});
  return out;
}

// Expected RGBA8888 bytes in r, g, b, a order.
std::vector<std::uint8_t> RgbaBytes(const std::vector<Rgba>& pixels) {
  std::vector<std::uint8_t> out;
  for (const Rgba& p : pixels) out.insert(out.end(), {p.r, p.g, p.b, p.a});
  return out;
}

// An encoded file, the format the chain must produce and the exact bytes it must decode to.
struct SdlCase {
  std::string name;
  std::vector<std::uint8_t> file;
  PixelFormat format;
  std::vector<std::uint8_t> pixels;
};

void PrintTo(const SdlCase& c, std::ostream* os) { *os << c.name; }

std::vector<Rgba> LongRows() {
  // 40 x 3 with runs and lone pixels, so RLE files mix both packet kinds.
  std::vector<Rgba> pixels;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Pixels 10 to 29 of every row share one colour, giving run packets. The others change with
      // x, giving raw packets.
      const bool run = x >= 10 && x < 30;
      pixels.push_back({static_cast<std::uint8_t>(run ? 9 : x * 6), static_cast<std::uint8_t>(y * 80),
                        static_cast<std::uint8_t>(run ? 99 : 255 - x), static_cast<std::uint8_t>(run ? 0 : x + 100)});
    }
  }
  return pixels;
}

// Forces every alpha to 255 while keeping the colours.
std::vector<Rgba> Opaque(std::vector<Rgba> pixels) {
  for (Rgba& p : pixels) p.a = 255;
  return pixels;
}

// 2 x 1 colour-mapped, top origin, pixels [0, 1], a two-entry colour map of
// `map_bits` (24: BGR; 32: BGRA with entry 0 transparent).
std::vector<std::uint8_t> ColourMappedTga(int map_bits) {
  std::vector<std::uint8_t> file = {0, 1, 1, 0, 0, 2, 0, static_cast<std::uint8_t>(map_bits), 0, 0, 0, 0, 2, 0, 1, 0,
                                    8, 0x20};
  if (map_bits == 32) {
    // Map entries are stored blue first, so entry 0 reads back as (10, 20, 30).
    file.insert(file.end(), {30, 20, 10, 0, 60, 50, 40, 255});
  } else {
    file.insert(file.end(), {30, 20, 10, 60, 50, 40});
  }
  // The two pixel indices, one byte each.
  file.insert(file.end(), {0, 1});
  return file;
}

std::vector<SdlCase> Cases() {
  const auto long_rows = LongRows();
  // The same colours with every alpha zero, so a 32-bit BI_RGB file with an unused fourth byte
  // must come back as RGB888.
  std::vector<Rgba> zero_alpha = kSixPixels;
  for (Rgba& p : zero_alpha) p.a = 0;
  return {
      {"Bmp24", EncodeBmp(3, 2, kSixPixels, BmpKind::kRgb24), PixelFormat::RGB888, Rgb(kSixPixels)},
      {"Bmp32AlphaMask", EncodeBmp(3, 2, kSixPixels, BmpKind::kBitfieldsAlpha), PixelFormat::RGBA8888,
       RgbaBytes(kSixPixels)},
      // The fourth byte of a BI_RGB pixel is alpha only when it is used.
      {"Bmp32FourthByteUsed", EncodeBmp(3, 2, kSixPixels, BmpKind::kRgb32), PixelFormat::RGBA8888,
       RgbaBytes(kSixPixels)},
      {"Bmp32FourthByteZero", EncodeBmp(3, 2, zero_alpha, BmpKind::kRgb32), PixelFormat::RGB888,
       Rgb(kSixPixels)},
      {"Tga24", EncodeTga(3, 2, kSixPixels, {}), PixelFormat::RGB888, Rgb(kSixPixels)},
      {"Tga24TopOrigin", EncodeTga(3, 2, kSixPixels, {.top_origin = true}), PixelFormat::RGB888, Rgb(kSixPixels)},
      {"Tga32", EncodeTga(3, 2, kSixPixels, {.pixel_bits = 32, .alpha_bits = 8}), PixelFormat::RGBA8888,
       RgbaBytes(kSixPixels)},
      // 32 bits a pixel but no alpha bits declared: the fourth byte is not alpha.
      {"Tga32NoAlphaBits", EncodeTga(3, 2, kSixPixels, {.pixel_bits = 32}), PixelFormat::RGB888,
       Rgb(kSixPixels)},
      {"TgaColourMapped", ColourMappedTga(24), PixelFormat::RGB888, {10, 20, 30, 40, 50, 60}},
      // A map entry with alpha below one half becomes transparent.
      {"TgaColourMappedWithTransparentEntry", ColourMappedTga(32), PixelFormat::RGBA8888,
       {10, 20, 30, 0, 40, 50, 60, 255}},
      {"Tga24Rle", EncodeTga(40, 3, long_rows, {.rle = true}), PixelFormat::RGB888, Rgb(long_rows)},
      {"Tga32Rle", EncodeTga(40, 3, long_rows, {.pixel_bits = 32, .alpha_bits = 8, .rle = true}),
       PixelFormat::RGBA8888, RgbaBytes(long_rows)},
      {"Tga32RleTopOrigin",
       EncodeTga(40, 3, Opaque(long_rows), {.pixel_bits = 32, .alpha_bits = 8, .rle = true, .top_origin = true}),
       PixelFormat::RGBA8888, RgbaBytes(Opaque(long_rows))},
  };
}

class SdlPictures : public testing::TestWithParam<SdlCase> {
 protected:
  void SetUp() override { platform::RegisterDefaultPictureReaders(); }
};

TEST_P(SdlPictures, DecodesExactly) {
  const SdlCase& c = GetParam();
  const auto pixmap = DecodePicture(c.file);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Format(), c.format);
  // The pixel count comes from the expected bytes divided by the bytes per pixel, so the
  // dimensions are checked without repeating them in each case. Only the product of width and
  // height is checked.
  const int pixels = static_cast<int>(c.pixels.size()) / BytesPerPixel(c.format);
  EXPECT_EQ(pixmap->Width() * pixmap->Height(), pixels);
  EXPECT_EQ(PixelBytes(*pixmap), c.pixels);
}

// Every cut of the file, from inside the header to its last byte, is no
// picture: SDL would fill the missing pixels in silently.
TEST_P(SdlPictures, EveryTruncationIsNoPicture) {
  const SdlCase& c = GetParam();
  // Every length from 0 to one byte short is tried. ASSERT stops at the first cut that is
  // accepted, so the message names it.
  for (std::size_t size = 0; size < c.file.size(); ++size) {
    ASSERT_EQ(DecodePicture(Prefix(c.file, size)), nullptr) << "cut at " << size << " of " << c.file.size();
  }
}

INSTANTIATE_TEST_SUITE_P(BmpTga, SdlPictures, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SdlCase>& info) { return info.param.name; });

// Writes v little-endian at offset at, the byte order of BMP header fields.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BmpHeader, ClaimsTheDataDoesNotBackAreNoPicture) {
  const auto good = EncodeBmp(3, 2, kSixPixels, BmpKind::kRgb24);
  struct Edit {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // Each edit rewrites one 32-bit field of a good file: 18 is the width, 22 the height, 10 the
  // pixel-data offset, 30 the compression and 14 the info-header size. Any refusal therefore comes
  // from that field.
  for (const Edit& edit : {Edit{"16384 x 16384", 18, 16384}, Edit{"height 16384", 22, 16384},
                           Edit{"width past the side cap", 18, 16385}, Edit{"width 0", 18, 0},
                           Edit{"pixel data past the end", 10, 60}, Edit{"pixel data inside the header", 10, 20},
                           Edit{"JPEG inside", 30, 4}, Edit{"RLE8 on 24 bits", 30, 1},
                           Edit{"unknown header size", 14, 41}}) {
    auto bytes = good;
    PutLe32(bytes, edit.at, edit.value);
    EXPECT_EQ(platform::DecodeBmp(bytes, {}), nullptr) << edit.what;
  }
  auto bytes = good;
  // Offset 28 holds the 16-bit bits-per-pixel field, and 7 is no BMP depth.
  bytes[28] = 7;  // bits a pixel
  EXPECT_EQ(platform::DecodeBmp(bytes, {}), nullptr) << "7 bits a pixel";
}

TEST(TgaHeader, InconsistentHeadersAreDeclined) {
  const auto good = EncodeTga(3, 2, kSixPixels, {});
  // The unedited file must decode, so each refusal below comes from its single edit.
  ASSERT_NE(platform::DecodeTga(good, {}), nullptr);
  struct Edit {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  for (const Edit& edit : {Edit{"colour-map type 2", 1, 2}, Edit{"image type 4", 2, 4}, Edit{"image type 0", 2, 0},
                           Edit{"colour map on, empty", 1, 1}, Edit{"map length without map", 5, 1},
                           Edit{"colour-mapped without map", 2, 1}, Edit{"pixel depth 17", 16, 17},
                           Edit{"alpha bits on 24-bit", 17, 8}, Edit{"interleaved", 17, 0x40},
                           Edit{"right to left", 17, 0x10}, Edit{"width 0", 12, 0}, Edit{"wider than the data", 12, 200},
                           Edit{"image id past the end", 0, 200}}) {
    auto bytes = good;
    bytes[edit.at] = edit.value;
    // Offset 12 is the low byte of the 16-bit width, so clearing offset 13 makes the width exactly
    // the edited value.
    if (edit.at == 12) bytes[13] = 0;
    EXPECT_EQ(platform::DecodeTga(bytes, {}), nullptr) << edit.what;
  }
}

TEST(TgaHeader, HugeRleClaimNeedsTheBytesForIt) {
  // 16384 x 2048 RLE needs at least one packet per 128 pixels.
  std::vector<std::uint8_t> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x08, 24, 0};
  // Each 0xFF packet header is a run of 128 pixels, so 1000 packets cover 128,000 pixels. The
  // header claims 16384 x 2048 = 33,554,432 pixels.
  for (int i = 0; i < 1000; ++i) bytes.insert(bytes.end(), {0xFF, 1, 2, 3});
  EXPECT_EQ(platform::DecodeTga(bytes, {}), nullptr);
}

}  // namespace
