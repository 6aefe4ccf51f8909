#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// Tiny BMP, TGA and JPEG writers for reader fixtures. `pixels` are row-major,
// top row first, width * height of them.

enum class BmpKind {
  kRgb24,          // BI_RGB, 24 bits, bottom-up, rows padded to 4 bytes
  kRgb32,          // BI_RGB, 32 bits, the fourth byte taken from `a`
  kBitfieldsAlpha, // BI_BITFIELDS, 32 bits, V4 header with an alpha mask
};
std::vector<std::uint8_t> EncodeBmp(int width, int height, const std::vector<Rgba>& pixels, BmpKind kind);

struct TgaOptions {
  int pixel_bits = 24;  // 24 or 32
  int alpha_bits = 0;   // what the descriptor declares (8 for real alpha)
  bool rle = false;
  bool top_origin = false;
};
std::vector<std::uint8_t> EncodeTga(int width, int height, const std::vector<Rgba>& pixels,
                                    const TgaOptions& options);

enum class JpegColour { kGrey, kRgb, kCmyk };
enum class JpegScans {
  kBaseline,
  kProgressive,            // libjpeg's usual progression, about ten scans
  kScanPerCoefficient,     // grey only: DC, then one scan per AC coefficient (64)
  kScanPerCoefficientTwice // grey only: as above, then one refinement each (127)
};
// `samples`: 1 (grey), 3 (r, g, b) or 4 (c, m, y, k) bytes a pixel.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& samples,
                                     JpegColour colour, JpegScans scans = JpegScans::kBaseline,
                                     int quality = 95, bool optimise_tables = false);

// A fresh directory under the test temp folder, removed with its content.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
