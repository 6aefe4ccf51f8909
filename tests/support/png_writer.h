#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixels/pixmap.h"

namespace testing_support {

enum class PngColour { kGrey, kGreyAlpha, kRgb, kRgba, kPalette };

// An extra chunk written verbatim (CRC computed) between the header chunks
// and the image data.
struct PngRawChunk {
  std::string type;  // four letters, e.g. "zTXt"
  std::vector<std::uint8_t> data;
};

// Everything a test picture can vary. `samples` holds one value per sample,
// row-major, in file order: grey; grey, alpha; r, g, b; r, g, b, a; or a
// palette index. Each value must fit `bit_depth`.
struct PngSpec {
  int width = 1;
  int height = 1;
  PngColour colour = PngColour::kRgb;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;
  std::vector<std::array<std::uint8_t, 3>> palette;  // PLTE, for kPalette
  std::vector<std::uint8_t> palette_alpha;           // tRNS for kPalette, when not empty
  // tRNS for kGrey (first value) or kRgb (all three).
  std::optional<std::array<std::uint16_t, 3>> transparent;
  std::vector<PngRawChunk> extra_chunks;
};

int SamplesPerPixel(PngColour colour);

// Encodes with libpng; throws std::runtime_error when libpng refuses the spec.
std::vector<std::uint8_t> EncodePng(const PngSpec& spec);
void WritePngFile(const std::filesystem::path& path, const PngSpec& spec);

// An I8, RGB888 or RGBA8888 buffer as an 8-bit grey, RGB or RGBA PNG.
std::vector<std::uint8_t> EncodePixmapPng(const platform::TPixmap& pixmap);
void WritePixmapPng(const std::filesystem::path& path, const platform::TPixmap& pixmap);

// Where each chunk of an encoded PNG sits, for tests that damage one.
struct PngChunkSpan {
  std::string type;
  std::size_t offset;  // of the length field
  std::uint32_t length;
  std::size_t DataOffset() const { return offset + 8; }
  std::size_t CrcOffset() const { return offset + 8 + length; }
  std::size_t End() const { return offset + 12 + length; }
};
std::vector<PngChunkSpan> ListPngChunks(const std::vector<std::uint8_t>& png);
// Recomputes the CRC of a chunk after its data was changed on purpose.
void RefreshPngChunkCrc(std::vector<std::uint8_t>& png, const PngChunkSpan& chunk);

void WriteBytesFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testing_support
