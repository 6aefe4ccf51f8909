#include "platform/pictures/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/pictures/picture_limits.h"

namespace platform {
namespace {

// libpng reports errors by longjmp, which skips C++ destructors. So every call
// that can fail sits in one of the small functions below that arm setjmp
// themselves and hold nothing with a destructor; buffers and the clean-up
// guard live in DecodePng.

constexpr std::size_t kSignatureBytes = 8;
// Only ancillary chunks are cached or buffered once the unused ones are
// skipped, so these bounds hardly bind; they are a second fence.
constexpr png_uint_32 kChunkCacheMax = 128;
constexpr png_alloc_size_t kChunkMallocMax = std::size_t{8} << 20;

// Compressed image data a file may still hold once every row is read. A
// valid stream has only its end there (a few bytes, or empty blocks), yet
// libpng inflates whatever follows to the end before it complains: at about
// 1000:1 a 256 MiB file would keep it busy for minutes.
constexpr std::size_t kMaxImageDataAfterRows = 4096;
constexpr png_uint_32 kIdatType = 0x49444154;  // "IDAT"

struct MemorySource {
  const png_byte* data;
  std::size_t size;
  std::size_t offset;
  png_uint_32 height;  // known once the header is read
  bool interlaced;
  std::size_t image_data_after_rows;
};

struct PngShape {
  png_uint_32 width;
  png_uint_32 height;
  int file_bits_per_pixel;
  int source_colour_type;
  bool has_trns;
  bool interlaced;
  int bit_depth;
  int channels;
  std::size_t row_bytes;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng checks the end of the image data as soon as it has the last row
// (of the last pass), while the rows are still being read.
bool AllRowsRead(png_structp png, const MemorySource& source) {
  return source.interlaced ? png_get_current_pass_number(png) >= 7
                           : png_get_current_row_number(png) >= source.height;
}

void ReadFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->offset) png_error(png, "read past the end");
  if ((png_get_io_state(png) & PNG_IO_CHUNK_DATA) != 0 && AllRowsRead(png, *source) &&
      png_get_io_chunk_type(png) == kIdatType) {
    source->image_data_after_rows += count;
    if (source->image_data_after_rows > kMaxImageDataAfterRows) png_error(png, "image data past the picture");
  }
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

// Reads the header chunks and sets the transforms; false on any libpng error.
bool ReadPngHeader(png_structp png, png_infop info, PngShape* shape) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  shape->source_colour_type = png_get_color_type(png, info);
  shape->file_bits_per_pixel = png_get_channels(png, info) * png_get_bit_depth(png, info);
  shape->has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  shape->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const int colour = shape->source_colour_type;
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
    png_set_expand_gray_1_2_4_to_8(png);
  }
  if (shape->has_trns) png_set_tRNS_to_alpha(png);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  // tRNS on grey makes grey + alpha, which has to end as RGBA like grey + alpha
  // itself, not as a two-channel buffer.
  if (colour == PNG_COLOR_TYPE_GRAY_ALPHA || (colour == PNG_COLOR_TYPE_GRAY && shape->has_trns)) {
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  shape->width = png_get_image_width(png, info);
  shape->height = png_get_image_height(png, info);
  shape->bit_depth = png_get_bit_depth(png, info);
  shape->channels = png_get_channels(png, info);
  shape->row_bytes = png_get_rowbytes(png, info);
  return true;
}

// Reads every row, then the chunks up to IEND, whose CRCs and presence are
// checked only there.
bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

class ReadStructGuard {
 public:
  ReadStructGuard(png_structp png, png_infop info) : png_(png), info_(info) {}
  ReadStructGuard(const ReadStructGuard&) = delete;
  ReadStructGuard& operator=(const ReadStructGuard&) = delete;
  ~ReadStructGuard() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }

 private:
  png_structp png_;
  png_infop info_;
};

void SetReadLimits(png_structp png, const PictureLimits& limits) {
  const auto side = static_cast<png_uint_32>(limits.max_side);
  png_set_user_limits(png, side, side);
  png_set_chunk_cache_max(png, kChunkCacheMax);
  png_set_chunk_malloc_max(png, kChunkMallocMax);
  // Skip every ancillary chunk but tRNS, and every unknown chunk: the
  // compressed ones (zTXt, iTXt, iCCP) are then never inflated.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // Errors libpng calls benign (image data running on past the last row, a
  // tRNS chunk of the wrong length, ...) would otherwise only warn and let a
  // damaged file through.
  png_set_benign_errors(png, 0);
  // A damaged ancillary chunk is an error too, not a warning: libpng would
  // drop a tRNS with a bad CRC and hand back the picture without its alpha.
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
}

std::uint32_t ReadBe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Total length of the IDAT chunks, walking chunk headers only; a broken chain
// just ends the walk (libpng reports it later).
std::uint64_t ImageDataBytes(std::span<const std::uint8_t> bytes) {
  std::uint64_t total = 0;
  std::size_t at = kSignatureBytes;
  while (bytes.size() - at >= 12) {
    const std::uint64_t length = ReadBe32(bytes, at);
    if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) total += length;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0 || length > bytes.size() - at - 12) break;
    at += static_cast<std::size_t>(length) + 12;
  }
  return total;
}

// Deflate packs at most 258 bytes into 2 bits (1032:1), so image data shorter
// than the pixels over 1032 cannot be whole. Checked before the buffer is
// allocated, so that a short file claiming a big picture costs nothing.
// The divisor leaves a margin for rounding in the zlib stream.
bool ImageDataCanFill(const PngShape& shape, std::span<const std::uint8_t> bytes) {
  constexpr std::uint64_t kBelowMaxDeflateRatio = 1100;
  const std::uint64_t pixel_bytes = std::uint64_t{shape.width} * shape.height *
                                    static_cast<std::uint64_t>(shape.file_bits_per_pixel) / 8;
  return ImageDataBytes(bytes) >= pixel_bytes / kBelowMaxDeflateRatio;
}

PixelFormat FormatFor(const PngShape& shape) {
  switch (shape.source_colour_type) {
    case PNG_COLOR_TYPE_GRAY:
      return shape.has_trns ? PixelFormat::RGBA8888 : PixelFormat::I8;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
      return shape.has_trns ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    default:
      return PixelFormat::RGBA8888;
  }
}

}  // namespace

std::shared_ptr<TPixmap> DecodePng(std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits) {
  if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0) {
    return nullptr;
  }
  if (limits.max_side <= 0) return nullptr;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return nullptr;
  png_infop info = png_create_info_struct(png);
  const ReadStructGuard guard(png, info);
  if (info == nullptr) return nullptr;

  MemorySource source{bytes.data(), bytes.size(), 0, PNG_UINT_32_MAX, false, 0};
  png_set_read_fn(png, &source, ReadFromMemory);
  SetReadLimits(png, limits);

  PngShape shape{};
  if (!ReadPngHeader(png, info, &shape)) return nullptr;
  source.height = shape.height;
  source.interlaced = shape.interlaced;

  const PixelFormat format = FormatFor(shape);
  const int channels = BytesPerPixel(format);
  if (shape.bit_depth != 8 || shape.channels != channels ||
      shape.row_bytes != std::size_t{shape.width} * static_cast<std::size_t>(channels) ||
      !FitsPictureLimits(shape.width, shape.height, channels, limits) || !ImageDataCanFill(shape, bytes)) {
    return nullptr;
  }

  auto pixmap = std::make_shared<TPixmap>(static_cast<int>(shape.width),
                                          static_cast<int>(shape.height), format);
  std::vector<png_bytep> rows(shape.height);
  for (png_uint_32 y = 0; y < shape.height; ++y) rows[y] = pixmap->Row(static_cast<int>(y));
  if (!ReadPngRows(png, info, rows.data())) return nullptr;
  return pixmap;
}

}  // namespace platform
