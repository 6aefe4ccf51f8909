// LoadPixmap: only regular files within the size cap are read; everything
// else, and every file no reader takes, is "no picture" at once and silently.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture_test_util.h"
#include "platform/pictures/picture_loader.h"
#include "support/picture_fixtures.h"
#include "support/png_writer.h"
#include "support/watchdog.h"

namespace {

using platform::LoadPixmap;
using picture_tests::PixelBytes;
using picture_tests::Prefix;
using testing_support::Rgba;
using testing_support::ScratchDir;
using testing_support::WriteBytesFile;

using testing_support::Watchdog;

std::vector<std::uint8_t> SmallPng() {
  testing_support::PngSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.samples = {1, 2, 3, 4, 5, 6};
  return testing_support::EncodePng(spec);
}

class PictureFiles : public testing::Test {
 protected:
  void SetUp() override { platform::RegisterDefaultPictureReaders(); }
  ScratchDir dir_;
};

TEST_F(PictureFiles, ReadsARegularFileAndASymlinkToIt) {
  const auto png = SmallPng();
  WriteBytesFile(dir_ / "a.png", png);
  std::filesystem::create_symlink(dir_ / "a.png", dir_ / "link.png");
  for (const char* name : {"a.png", "link.png"}) {
    const auto pixmap = LoadPixmap((dir_ / name).string());
    ASSERT_NE(pixmap, nullptr) << name;
    EXPECT_EQ(PixelBytes(*pixmap), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6})) << name;
  }
}

TEST_F(PictureFiles, TheSizeCapCountsEveryByte) {
  const auto png = SmallPng();
  WriteBytesFile(dir_ / "a.png", png);
  platform::PictureLimits limits;
  limits.max_file_bytes = png.size();
  EXPECT_NE(LoadPixmap((dir_ / "a.png").string(), limits), nullptr);
  limits.max_file_bytes = png.size() - 1;
  EXPECT_EQ(LoadPixmap((dir_ / "a.png").string(), limits), nullptr);
}

// Everything here fails; none of it may block, throw or print.
TEST_F(PictureFiles, NonPicturesAreNoPictureSilently) {
  const auto png = SmallPng();
  std::vector<std::uint8_t> bad_crc = png;
  bad_crc[bad_crc.size() - 1] ^= 0xFF;  // IEND's CRC
  const std::string text = "just some words\n";
  const std::vector<Rgba> pixels(64, Rgba{1, 2, 3, 4});
  const auto tga = testing_support::EncodeTga(8, 8, pixels, {.pixel_bits = 32, .alpha_bits = 8, .rle = true});
  const auto bmp = testing_support::EncodeBmp(8, 8, pixels, testing_support::BmpKind::kRgb24);
  const std::vector<std::uint8_t> grey(64, 128);
  const auto jpeg = testing_support::EncodeJpeg(8, 8, grey, testing_support::JpegColour::kGrey);

  struct File {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<File> files = {
      {"empty", {}},
      {"text", {text.begin(), text.end()}},
      {"png-cut", Prefix(png, png.size() / 2)},
      {"png-no-iend", Prefix(png, png.size() - 12)},
      {"png-bad-crc", bad_crc},
      {"tga-cut", Prefix(tga, tga.size() - 1)},
      {"bmp-cut", Prefix(bmp, bmp.size() - 1)},
      {"jpeg-cut", Prefix(jpeg, jpeg.size() / 2)},
      {"jpeg-no-eoi", Prefix(jpeg, jpeg.size() - 2)},
  };
  for (const File& file : files) WriteBytesFile(dir_ / file.name, file.bytes);
  std::filesystem::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero");

  std::vector<std::string> paths = {(dir_ / "folder").string(), (dir_ / "fifo").string(),
                                    (dir_ / "zero").string(), (dir_ / "missing.png").string(), ""};
  for (const File& file : files) paths.push_back((dir_ / file.name).string());

  const Watchdog watchdog(30);
  for (const std::string& path : paths) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::shared_ptr<platform::TPixmap> pixmap;
    EXPECT_NO_THROW(pixmap = LoadPixmap(path)) << path;
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pixmap, nullptr) << path;
    EXPECT_EQ(out, "") << path;
    EXPECT_EQ(err, "") << path;
  }
}

}  // namespace
