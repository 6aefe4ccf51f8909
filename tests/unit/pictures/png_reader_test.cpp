/*
 * Encodes PNGs with the test encoder and checks the PNG reader through DecodePicture. The
 * parameterised cases cover every colour type and bit depth, palettes with and without tRNS, and
 * Adam7, each compared with an exact expected buffer. The damage tests derive their files from one
 * good 16 x 16 picture by cutting it, flipping bytes or rewriting chunks with fresh CRCs. Further
 * tests check compressed payloads that would inflate far beyond what the picture needs. Sub-byte
 * grey is scaled up to eight bits, 16-bit samples keep their high byte, and any transparency turns
 * the output into RGBA8888.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "picture_test_util.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/png_reader.h"
#include "support/png_writer.h"

namespace {

using platform::DecodePicture;
using platform::PixelFormat;
using picture_tests::PixelBytes;
using picture_tests::Prefix;
using testing_support::EncodePng;
using testing_support::ListPngChunks;
using testing_support::PngColour;
using testing_support::PngSpec;

// One parameter: the spec to encode, the format the reader must choose, and the exact bytes
// PixelBytes must return.
struct PngCase {
  std::string name;
  PngSpec spec;
  PixelFormat format;
  std::vector<std::uint8_t> pixels;  // expected, row-major
};

// gtest names the case instead of dumping its spec.
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

PngSpec Spec(int width, int height, PngColour colour, int depth, std::vector<std::uint16_t> samples) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colour = colour;
  spec.bit_depth = depth;
  spec.samples = std::move(samples);
  return spec;
}

// Sets the tRNS key colour. Greyscale cases fill only the first of the three samples.
PngSpec WithTransparent(PngSpec spec, std::array<std::uint16_t, 3> colour) {
  spec.transparent = colour;
  return spec;
}

// Palette rows: three pixels with indices 0, the last entry, 1; a tRNS chunk,
// when there is one, is shorter than the palette so the last entry stays
// opaque.
std::vector<PngCase> PaletteCases() {
  std::vector<PngCase> cases;
  for (int depth : {1, 2, 4, 8}) {
    // Each depth gets a full palette of 2, 4, 16 or 256 entries.
    const int entries = depth == 8 ? 256 : 1 << depth;
    PngSpec spec = Spec(3, 1, PngColour::kPalette, depth,
                        {0, static_cast<std::uint16_t>(entries - 1), 1});
    for (int i = 0; i < entries; ++i) {
      // Entry i is (10 + i, 100 - i % 50, 200 + i % 50) cut to bytes, so red wraps past 255 for
      // the top entries of the 256-entry palette. The expected values below are computed from the
      // same cut index, so they wrap the same way.
      spec.palette.push_back({static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(100 - i % 50),
                              static_cast<std::uint8_t>(200 + i % 50)});
    }
    const auto last = static_cast<std::uint8_t>(entries - 1);
    // These are the expected colours for indices 0, last and 1; entry 1 is (11, 99, 201).
    std::vector<std::uint8_t> rgb = {10, 100, 200, static_cast<std::uint8_t>(10 + last),
                                     static_cast<std::uint8_t>(100 - last % 50),
                                     static_cast<std::uint8_t>(200 + last % 50), 11, 99, 201};
    const std::string bits = std::to_string(depth);
    cases.push_back({"Palette" + bits, spec, PixelFormat::RGB888, rgb});

    // Entry 0 gets alpha 0 and entry 1 gets alpha 77. Every entry past the two tRNS values reads
    // as alpha 255.
    spec.palette_alpha = {0, 77};
    std::vector<std::uint8_t> rgba = {rgb[0], rgb[1], rgb[2], 0,   rgb[3], rgb[4],
                                      rgb[5], 255,    rgb[6], rgb[7], rgb[8], 77};
    if (depth == 1) rgba[7] = 77;  // with two entries the last one is index 1
    cases.push_back({"Palette" + bits + "Trns", spec, PixelFormat::RGBA8888, rgba});
  }
  return cases;
}

// A 9 x 9 picture reaches every Adam7 pass; each pixel differs.
std::vector<PngCase> InterlacedCases() {
  std::vector<std::uint16_t> samples;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Sample (x, y, c) is x * 29 + y * 7 + c * 71 cut to a byte, so a pixel written to the
        // wrong position of an Adam7 pass shows up as a different value.
        const auto v = static_cast<std::uint8_t>(x * 29 + y * 7 + c * 71);
        samples.push_back(v);
        pixels.push_back(v);
      }
    }
  }
  PngSpec rgb = Spec(9, 9, PngColour::kRgb, 8, samples);
  rgb.interlaced = true;

  std::vector<std::uint16_t> bits;
  std::vector<std::uint8_t> grey;
  for (int i = 0; i < 81; ++i) {
    // 7 * i is a multiple of 3 exactly when i is, so every third pixel is 1 (white, 255) and the
    // rest are 0.
    bits.push_back(static_cast<std::uint16_t>((i * 7) % 3 == 0));
    grey.push_back(bits.back() != 0 ? 255 : 0);
  }
  PngSpec mono = Spec(9, 9, PngColour::kGrey, 1, bits);
  mono.interlaced = true;
  return {{"Adam7Rgb", rgb, PixelFormat::RGB888, pixels}, {"Adam7Grey1", mono, PixelFormat::I8, grey}};
}

std::vector<PngCase> AllCases() {
  // Sub-byte grey scales by 255, 85 or 17 per step at depths 1, 2 and 4, so Grey4's 7 becomes
  // 0x77. The 16-bit cases use low bytes of 0xFF, 0x00 and others to show that only the high byte
  // is kept.
  std::vector<PngCase> cases = {
      {"Grey8", Spec(2, 2, PngColour::kGrey, 8, {0, 80, 160, 255}), PixelFormat::I8, {0, 80, 160, 255}},
      {"Grey1", Spec(3, 2, PngColour::kGrey, 1, {0, 1, 1, 1, 0, 0}), PixelFormat::I8, {0, 255, 255, 255, 0, 0}},
      {"Grey2", Spec(4, 1, PngColour::kGrey, 2, {0, 1, 2, 3}), PixelFormat::I8, {0, 85, 170, 255}},
      {"Grey4", Spec(3, 1, PngColour::kGrey, 4, {0, 7, 15}), PixelFormat::I8, {0, 0x77, 0xFF}},
      {"Grey16CutToHighByte", Spec(2, 1, PngColour::kGrey, 16, {0x12FF, 0xAB00}), PixelFormat::I8, {0x12, 0xAB}},
      {"GreyTrns", WithTransparent(Spec(3, 1, PngColour::kGrey, 8, {10, 20, 30}), {20, 0, 0}),
       PixelFormat::RGBA8888, {10, 10, 10, 255, 20, 20, 20, 0, 30, 30, 30, 255}},
      {"Grey2Trns", WithTransparent(Spec(4, 1, PngColour::kGrey, 2, {0, 1, 2, 3}), {1, 0, 0}),
       PixelFormat::RGBA8888, {0, 0, 0, 255, 85, 85, 85, 0, 170, 170, 170, 255, 255, 255, 255, 255}},
      {"GreyAlpha", Spec(2, 1, PngColour::kGreyAlpha, 8, {50, 128, 200, 0}), PixelFormat::RGBA8888,
       {50, 50, 50, 128, 200, 200, 200, 0}},
      {"GreyAlpha16", Spec(1, 1, PngColour::kGreyAlpha, 16, {0x80FF, 0x4001}), PixelFormat::RGBA8888,
       {0x80, 0x80, 0x80, 0x40}},
      {"Rgb", Spec(2, 1, PngColour::kRgb, 8, {1, 2, 3, 250, 251, 252}), PixelFormat::RGB888,
       {1, 2, 3, 250, 251, 252}},
      {"Rgb16CutToHighByte", Spec(1, 1, PngColour::kRgb, 16, {0x12FF, 0x3480, 0xFF01}), PixelFormat::RGB888,
       {0x12, 0x34, 0xFF}},
      {"RgbTrns", WithTransparent(Spec(3, 1, PngColour::kRgb, 8, {1, 2, 3, 4, 5, 6, 1, 2, 3}), {4, 5, 6}),
       PixelFormat::RGBA8888, {1, 2, 3, 255, 4, 5, 6, 0, 1, 2, 3, 255}},
      // tRNS matches the full 16-bit sample, before the cut: only the second
      // pixel is transparent although both cut to the same colour.
      {"Rgb16TrnsBeforeCut",
       WithTransparent(Spec(2, 1, PngColour::kRgb, 16, {0x1200, 0, 0, 0x12FF, 0, 0}), {0x12FF, 0, 0}),
       PixelFormat::RGBA8888, {0x12, 0, 0, 255, 0x12, 0, 0, 0}},
      {"Rgba", Spec(2, 1, PngColour::kRgba, 8, {1, 2, 3, 4, 5, 6, 7, 8}), PixelFormat::RGBA8888,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Rgba16CutToHighByte", Spec(1, 1, PngColour::kRgba, 16, {0x12FF, 0x3400, 0x56AB, 0x78CD}),
       PixelFormat::RGBA8888, {0x12, 0x34, 0x56, 0x78}},
  };
  for (auto& c : PaletteCases()) cases.push_back(c);
  for (auto& c : InterlacedCases()) cases.push_back(c);
  return cases;
}

class PngKinds : public testing::TestWithParam<PngCase> {
 protected:
  void SetUp() override { platform::RegisterDefaultPictureReaders(); }
};

TEST_P(PngKinds, DecodesToTheExpectedBuffer) {
  const PngCase& c = GetParam();
  const auto png = EncodePng(c.spec);
  // Offset 28 is the last of the 13 IHDR data bytes, the interlace method: 8 signature bytes, 4 of
  // length, 4 of type, then 12 more. This makes sure the encoder honoured spec.interlaced.
  ASSERT_EQ(png.at(28), c.spec.interlaced ? 1 : 0) << "IHDR interlace method";
  const auto pixmap = DecodePicture(png);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Format(), c.format);
  EXPECT_EQ(pixmap->Width(), c.spec.width);
  EXPECT_EQ(pixmap->Height(), c.spec.height);
  EXPECT_EQ(PixelBytes(*pixmap), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Png, PngKinds, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// A damaged or cut file is no picture, whatever reader tries it.
class DamagedPng : public testing::Test {
 protected:
  // The picture is 16 x 16 RGB with samples (i * 37) & 0xFF. Asserting that the intact file
  // decodes means every later failure comes from the damage alone.
  void SetUp() override {
    platform::RegisterDefaultPictureReaders();
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 16 * 16 * 3; ++i) samples.push_back(static_cast<std::uint16_t>((i * 37) & 0xFF));
    good_ = EncodePng(Spec(16, 16, PngColour::kRgb, 8, samples));
    ASSERT_NE(DecodePicture(good_), nullptr);
  }

  // Re-lists good_'s chunks on every call and returns a reference into chunks_, which the next
  // call replaces, so callers keep a copy. Throws when no chunk has that type.
  const testing_support::PngChunkSpan& Chunk(const std::string& type) {
    chunks_ = ListPngChunks(good_);
    for (const auto& chunk : chunks_) {
      if (chunk.type == type) return chunk;
    }
    throw std::runtime_error("no chunk " + type);
  }

  std::vector<std::uint8_t> good_;
  std::vector<testing_support::PngChunkSpan> chunks_;
};

TEST_F(DamagedPng, TruncatedAnywhereIsNoPicture) {
  const auto idat = Chunk("IDAT");
  // The cuts fall at nothing, inside the 8-byte signature, just after it, inside IHDR data and
  // right at IHDR's end (8 + 12 + 13 = 33). They continue at halfway through IDAT's data and
  // inside its CRC, then 13 bytes from the end (the 12-byte IEND and one byte more), then one byte
  // short.
  for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, std::size_t{33},
                           idat.DataOffset() + idat.length / 2, idat.CrcOffset() + 2, good_.size() - 13,
                           good_.size() - 1}) {
    EXPECT_EQ(DecodePicture(Prefix(good_, size)), nullptr) << "cut at " << size << " of " << good_.size();
  }
}

TEST_F(DamagedPng, MissingIendIsNoPicture) {
  const auto iend = Chunk("IEND");
  // IEND must be the last chunk, so the prefix up to its offset is the whole file without IEND.
  ASSERT_EQ(iend.End(), good_.size());
  EXPECT_EQ(DecodePicture(Prefix(good_, iend.offset)), nullptr);
}

TEST_F(DamagedPng, BadCrcInImageDataIsNoPicture) {
  const auto idat = Chunk("IDAT");
  // Only IDAT's stored CRC changes, by one bit.
  good_[idat.CrcOffset()] ^= 0x01;
  EXPECT_EQ(DecodePicture(good_), nullptr);
}

TEST_F(DamagedPng, BadAdlerChecksumIsNoPicture) {
  // The zlib stream's last four bytes are its Adler-32; the chunk CRC is made
  // right again so that only the checksum is wrong.
  const auto idat = Chunk("IDAT");
  good_[idat.CrcOffset() - 1] ^= 0x01;
  testing_support::RefreshPngChunkCrc(good_, idat);
  EXPECT_EQ(DecodePicture(good_), nullptr);
}

TEST_F(DamagedPng, BadSignatureIsNoPicture) {
  // One bit of one signature byte is flipped at a time. Each file is checked against the PNG
  // reader directly and through the whole chain, so no other reader may take it either.
  for (std::size_t i = 0; i < 8; ++i) {
    auto bytes = good_;
    bytes[i] ^= 0x20;
    EXPECT_EQ(platform::DecodePng(bytes, {}), nullptr) << "byte " << i;
    EXPECT_EQ(DecodePicture(bytes), nullptr) << "byte " << i;
  }
}

TEST_F(DamagedPng, HugeClaimedSizeIsRejected) {
  // 100000 x 100000 would be 30 GB of RGB; the header is all that is wrong.
  const auto ihdr = Chunk("IHDR");
  for (std::size_t i = 0; i < 2; ++i) {
    // IHDR data starts with the width and then the height, each four bytes big-endian. The loop
    // writes the same value into both, and the CRC is then recomputed.
    const std::size_t field = ihdr.DataOffset() + 4 * i;
    good_[field] = 0x00;
    good_[field + 1] = 0x01;
    good_[field + 2] = 0x86;
    good_[field + 3] = 0xA0;
  }
  testing_support::RefreshPngChunkCrc(good_, ihdr);
  EXPECT_EQ(DecodePicture(good_), nullptr);
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
  // compress2 at level 9 writes into a buffer sized by compressBound, which is then shrunk to the
  // real length. Any zlib error throws.
  uLongf size = compressBound(raw.size());
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), raw.size(), 9) != Z_OK) throw std::runtime_error("zlib");
  out.resize(size);
  return out;
}

// Compressed ancillary chunks that inflate to tens of megabytes are skipped,
// not inflated: the picture still reads.
TEST(PngAncillaryChunks, CompressedTextAndProfileAreSkipped) {
  platform::RegisterDefaultPictureReaders();
  // 32 MiB of zeros deflates to a small payload.
  const std::vector<std::uint8_t> zeros(std::size_t{32} << 20, 0);
  const auto bomb = Deflate(zeros);
  PngSpec spec = Spec(2, 1, PngColour::kRgb, 8, {9, 8, 7, 6, 5, 4});
  // zTXt and iCCP data both start with a keyword, its zero terminator and compression method 0,
  // followed by the zlib stream.
  std::vector<std::uint8_t> ztxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  ztxt.insert(ztxt.end(), bomb.begin(), bomb.end());
  std::vector<std::uint8_t> iccp = {'p', 'r', 'o', 'f', 'i', 'l', 'e', 0, 0};
  iccp.insert(iccp.end(), bomb.begin(), bomb.end());
  // A plain tEXt and a private chunk whose lower-case first letter marks it ancillary must both be
  // passed over too.
  spec.extra_chunks = {{"zTXt", ztxt}, {"iCCP", iccp}, {"tEXt", {'k', 0, 'v'}}, {"prVt", {1, 2, 3}}};

  const auto pixmap = DecodePicture(EncodePng(spec));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(PixelBytes(*pixmap), (std::vector<std::uint8_t>{9, 8, 7, 6, 5, 4}));
}

// Image data that inflates to far more than the picture holds is damaged.
TEST(PngImageData, DataBeyondThePictureIsNoPicture) {
  platform::RegisterDefaultPictureReaders();
  auto png = EncodePng(Spec(1, 1, PngColour::kGrey, 8, {42}));
  auto chunks = ListPngChunks(png);
  const auto idat = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.type == "IDAT"; });
  ASSERT_NE(idat, chunks.end());
  // For a 1 x 1 grey picture only the first two bytes, filter and sample, belong to the image; the
  // other 32 MiB are surplus.
  std::vector<std::uint8_t> raw(std::size_t{32} << 20, 0);  // filter byte 0 then zeros, for ever
  const auto data = Deflate(raw);
  // The new IDAT is a big-endian length, the type, the data and a zero CRC, which
  // RefreshPngChunkCrc fills in below.
  std::vector<std::uint8_t> chunk = {static_cast<std::uint8_t>(data.size() >> 24),
                                     static_cast<std::uint8_t>(data.size() >> 16),
                                     static_cast<std::uint8_t>(data.size() >> 8),
                                     static_cast<std::uint8_t>(data.size()), 'I', 'D', 'A', 'T'};
  chunk.insert(chunk.end(), data.begin(), data.end());
  chunk.insert(chunk.end(), {0, 0, 0, 0});
  // The splice keeps everything before the old IDAT, then the new chunk, then everything after the
  // old IDAT, so the rest of the file stays as encoded.
  std::vector<std::uint8_t> bomb(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat->offset));
  const std::size_t at = bomb.size();
  bomb.insert(bomb.end(), chunk.begin(), chunk.end());
  bomb.insert(bomb.end(), png.begin() + static_cast<std::ptrdiff_t>(idat->End()), png.end());
  // The span names the new chunk by its type, its offset in bomb and its data length.
  testing_support::RefreshPngChunkCrc(bomb, {"IDAT", at, static_cast<std::uint32_t>(data.size())});

  EXPECT_EQ(DecodePicture(bomb), nullptr);
}

// The reader refuses image data too short to inflate to the whole picture
// (deflate tops out at 1032:1); a real picture of one flat colour comes close
// to that ratio and must still read.
TEST(PngImageData, FlatPictureNearTheDeflateLimitReads) {
  platform::RegisterDefaultPictureReaders();
  // 1024 x 1024 RGBA of zeros is 4 MiB of samples. The ratio check below requires more than 900:1,
  // so a bound on the deflate ratio that is tighter than the real one would refuse this file.
  constexpr int kSide = 1024;
  PngSpec spec = Spec(kSide, kSide, PngColour::kRgba, 8, {});
  spec.samples.assign(std::size_t{kSide} * kSide * 4, 0);
  const auto png = EncodePng(spec);
  std::size_t idat_bytes = 0;
  for (const auto& chunk : ListPngChunks(png)) {
    if (chunk.type == "IDAT") idat_bytes += chunk.length;
  }
  ASSERT_GT(spec.samples.size() / idat_bytes, 900u) << "the fixture should compress close to the limit";
  const auto pixmap = DecodePicture(png);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Width(), kSide);
  // The last byte of the last row shows the whole picture was filled.
  EXPECT_EQ(pixmap->Row(kSide - 1)[4 * kSide - 1], 0);
}

}  // namespace
