/*
 * Decodes pictures made by the EncodeJpeg fixture through DecodePicture, after the default readers
 * are registered. Grey files decode to I8, and colour ones, baseline or progressive, decode to
 * RGB888 within a small tolerance. CMYK files, cut files, doubled progressive scan runs and
 * oversize frame dimensions all yield null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture_test_util.h"
#include "platform/pictures/jpeg_reader.h"
#include "platform/pictures/picture_loader.h"
#include "support/picture_fixtures.h"

namespace {

using platform::DecodePicture;
using platform::PixelFormat;
using picture_tests::Prefix;
using testing_support::EncodeJpeg;
using testing_support::JpegColour;
using testing_support::JpegScans;

constexpr int kSide = 16;

// 16 x 16 in four flat quadrants, one MCU each way, so that only the edges
// between quadrants blur.
const std::uint8_t kQuadrants[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}};

// Quadrant index: top-left 0, top-right 1, bottom-left 2, bottom-right 3, matching the rows of
// kQuadrants.
int Quadrant(int x, int y) { return (y >= kSide / 2 ? 2 : 0) + (x >= kSide / 2 ? 1 : 0); }

std::vector<std::uint8_t> ColourSamples() {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < kSide; ++y) {
    // Samples are packed RGB, three bytes per pixel in row order.
    for (int x = 0; x < kSide; ++x) samples.insert(samples.end(), kQuadrants[Quadrant(x, y)], kQuadrants[Quadrant(x, y)] + 3);
  }
  return samples;
}

std::vector<std::uint8_t> GreySamples() {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < kSide; ++y) {
    // Left half 60, right half 190, so each row has a single vertical edge at x = 8.
    for (int x = 0; x < kSide; ++x) samples.push_back(x < kSide / 2 ? 60 : 190);
  }
  return samples;
}

void ExpectColourQuadrants(const platform::TPixmap& pixmap) {
  ASSERT_EQ(pixmap.Format(), PixelFormat::RGB888);
  ASSERT_EQ(pixmap.Width(), kSide);
  ASSERT_EQ(pixmap.Height(), kSide);
  // The centre of each quadrant, away from the blurred edges.
  for (int q = 0; q < 4; ++q) {
    // Checks (3, 3), (11, 3), (3, 11) and (11, 11), each within 12 of its flat colour.
    const int x = (q % 2) * 8 + 3;
    const int y = (q / 2) * 8 + 3;
    const std::uint8_t* p = pixmap.PixelPtr(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], kQuadrants[q][c], 12) << "quadrant " << q << " channel " << c;
  }
}

class JpegReader : public testing::Test {
 protected:
  // Registration runs before each test so that DecodePicture recognises the JPEG bytes.
  void SetUp() override { platform::RegisterDefaultPictureReaders(); }
};

TEST_F(JpegReader, GreyDecodesToIntensity) {
  const auto pixmap = DecodePicture(EncodeJpeg(kSide, kSide, GreySamples(), JpegColour::kGrey));
  ASSERT_NE(pixmap, nullptr);
  ASSERT_EQ(pixmap->Format(), PixelFormat::I8);
  ASSERT_EQ(pixmap->Width(), kSide);
  ASSERT_EQ(pixmap->Height(), kSide);
  for (int y = 0; y < kSide; ++y) {
    // Columns 2 and 13 lie away from the edge at x = 8, so a tolerance of 3 is enough.
    EXPECT_NEAR(*pixmap->PixelPtr(2, y), 60, 3);
    EXPECT_NEAR(*pixmap->PixelPtr(13, y), 190, 3);
  }
}

TEST_F(JpegReader, ColourDecodesToRgb) {
  for (JpegScans scans : {JpegScans::kBaseline, JpegScans::kProgressive}) {
    const auto pixmap = DecodePicture(EncodeJpeg(kSide, kSide, ColourSamples(), JpegColour::kRgb, scans));
    ASSERT_NE(pixmap, nullptr);
    ExpectColourQuadrants(*pixmap);
  }
}

TEST_F(JpegReader, CmykIsNoPicture) {
  const std::vector<std::uint8_t> samples(kSide * kSide * 4, 100);
  EXPECT_EQ(DecodePicture(EncodeJpeg(kSide, kSide, samples, JpegColour::kCmyk)), nullptr);
}

TEST_F(JpegReader, CutOrUnfinishedFilesAreNoPicture) {
  for (JpegScans scans : {JpegScans::kBaseline, JpegScans::kProgressive}) {
    const auto good = EncodeJpeg(kSide, kSide, ColourSamples(), JpegColour::kRgb, scans);
    ASSERT_EQ(good[good.size() - 2], 0xFF);
    ASSERT_EQ(good[good.size() - 1], 0xD9);
    // Inside the header, half way through the last scan's data, and without
    // its EOI marker (whole or half).
    std::size_t last_scan = 0;
    // Keeps the position of the last FF DA pair, where the last scan starts.
    for (std::size_t i = 0; i + 1 < good.size(); ++i) {
      if (good[i] == 0xFF && good[i + 1] == 0xDA) last_scan = i;
    }
    ASSERT_GT(last_scan, 0u);
    // With the last scan at s and the file length n, the cuts are 2, 30, (s + n) / 2, n - 2 and n
    // - 1. Each cut must give null.
    for (std::size_t size : {std::size_t{2}, std::size_t{30}, (last_scan + good.size()) / 2, good.size() - 2,
                             good.size() - 1}) {
      EXPECT_EQ(DecodePicture(Prefix(good, size)), nullptr)
          << "cut at " << size << " of " << good.size() << (scans == JpegScans::kProgressive ? " (progressive)" : "");
    }
  }
}

TEST_F(JpegReader, ProgressiveFilesStopAfterAHundredScans) {
  const auto samples = GreySamples();
  // One scan per coefficient still decodes, but the same scans repeated twice over are refused.
  EXPECT_NE(DecodePicture(EncodeJpeg(kSide, kSide, samples, JpegColour::kGrey, JpegScans::kScanPerCoefficient)),
            nullptr);
  EXPECT_EQ(DecodePicture(EncodeJpeg(kSide, kSide, samples, JpegColour::kGrey, JpegScans::kScanPerCoefficientTwice)),
            nullptr);
}

TEST_F(JpegReader, FrameSizePastTheLimitsIsNoPicture) {
  auto bytes = EncodeJpeg(kSide, kSide, ColourSamples(), JpegColour::kRgb);
  // SOF0: FF C0, length, precision, height, width.
  std::size_t sof = 2;
  while (sof + 1 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, bytes.size());
  // sof + 5 holds the height and sof + 7 the width. Each is set to 0x4010 (16400) in turn while
  // the other stays 16, and DecodeJpeg is called directly with {} as its options.
  for (std::size_t field : {sof + 5, sof + 7}) {
    auto edited = bytes;
    edited[field] = 0x40;  // 16400
    edited[field + 1] = 0x10;
    EXPECT_EQ(platform::DecodeJpeg(edited, {}), nullptr);
  }
}

// A flat picture with tables fitted to it spends two bits a block, the least
// a sequential file can; it must not be taken for a file too short to fill
// its picture.
TEST_F(JpegReader, FlatPictureAtTheDataFloorReads) {
  constexpr int kFlat = 512;
  const std::vector<std::uint8_t> samples(std::size_t{kFlat} * kFlat, 77);
  const auto jpeg = EncodeJpeg(kFlat, kFlat, samples, JpegColour::kGrey, JpegScans::kBaseline, 95, true);
  // Worked: 512 × 512 is 4096 blocks, and two bits each is 1024 bytes. The bound allows 4096 / 4 +
  // 1024 = 2048 bytes.
  ASSERT_LT(jpeg.size(), std::size_t{kFlat} * kFlat / 64 / 4 + 1024) << "the fixture should sit near the floor";
  const auto pixmap = DecodePicture(jpeg);
  ASSERT_NE(pixmap, nullptr);
  // The bottom-right pixel shows the decode filled the whole picture and did not stop short.
  EXPECT_EQ(*pixmap->PixelPtr(kFlat - 1, kFlat - 1), 77);
}

}  // namespace
