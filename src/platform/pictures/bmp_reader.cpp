/*
 * Decodes Windows and OS/2 bitmaps. ParseHeader reads and checks the header fields itself, then
 * HasDeclaredData and the picture limits refuse files whose declared pixels exceed their bytes or
 * the budget. Only after that does SDL_LoadBMP_RW decode from memory. The surface must match the
 * header's size, and whether the pixmap keeps alpha depends on the compression and, for 32-bit
 * BI_RGB, on whether any pixel is translucent.
 */
#include "platform/pictures/bmp_reader.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/pictures/byte_order.h"
#include "platform/pictures/memory_rwops.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/sdl_surface_pixmap.h"

namespace platform {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kOs2CoreHeader = 12;
constexpr std::uint32_t kOs2V2Header = 64;

// Width and height are held in 64 bits so that the row and size products in HasDeclaredData are
// not done in 32 bits.
struct BmpHeader {
  std::uint32_t data_offset;
  std::uint32_t info_size;
  std::uint64_t width;
  std::uint64_t height;
  int bit_count;
  std::uint32_t compression;
  std::uint32_t image_size;
  std::uint32_t alpha_mask;
};

bool KnownInfoSize(std::uint32_t size) {
  switch (size) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124: return true;
    default: return false;
  }
}

bool KnownBitCount(int bits) {
  switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

std::optional<BmpHeader> ParseHeader(std::span<const std::uint8_t> bytes) {
  // 18 bytes cover the 14-byte file header and the info-size field read at offset 14.
  if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  BmpHeader header{};
  header.data_offset = ReadLe32(bytes, 10);
  header.info_size = ReadLe32(bytes, 14);
  // The whole info header must be present before any field of it is read.
  if (!KnownInfoSize(header.info_size) || bytes.size() < kFileHeaderBytes + header.info_size) {
    return std::nullopt;
  }
  const std::size_t info = kFileHeaderBytes;
  std::size_t header_end = kFileHeaderBytes + header.info_size;
  // The 12-byte OS/2 core header holds unsigned 16-bit width and height and has no compression
  // field.
  if (header.info_size == kOs2CoreHeader) {
    header.width = ReadLe16(bytes, info + 4);
    header.height = ReadLe16(bytes, info + 6);
    header.bit_count = ReadLe16(bytes, info + 10);
    header.compression = kBiRgb;
  } else {
    const auto width = static_cast<std::int32_t>(ReadLe32(bytes, info + 4));
    const auto height = static_cast<std::int32_t>(ReadLe32(bytes, info + 8));
    // A negative height marks a top-down bitmap; INT32_MIN is refused because its std::abs cannot
    // be represented.
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    header.width = static_cast<std::uint64_t>(width);
    header.height = static_cast<std::uint64_t>(std::abs(height));
    header.bit_count = ReadLe16(bytes, info + 14);
    header.compression = ReadLe32(bytes, info + 16);
    header.image_size = ReadLe32(bytes, info + 20);
    if (header.compression == kBiBitfields) {
      // A 40-byte header is followed by the three colour masks.
      if (header.info_size == 40) header_end += 12;
      // The alpha mask sits at info offset 52, inside headers of 56 bytes or more.
      if (header.info_size >= 56) header.alpha_mask = ReadLe32(bytes, info + 52);
    }
    // Top-down RLE does not exist.
    if ((header.compression == kBiRle8 || header.compression == kBiRle4) && height < 0) {
      return std::nullopt;
    }
  }
  if (!KnownBitCount(header.bit_count)) return std::nullopt;
  switch (header.compression) {
    case kBiRgb: break;
    case kBiRle8: if (header.bit_count != 8) return std::nullopt; break;
    case kBiRle4: if (header.bit_count != 4) return std::nullopt; break;
    case kBiBitfields:
      // In an OS/2 2.x header the same number means Huffman coding.
      if ((header.bit_count != 16 && header.bit_count != 32) || header.info_size == kOs2V2Header) {
        return std::nullopt;
      }
      break;
    default:  // embedded JPEG or PNG, OS/2 RLE24, ...
      return std::nullopt;
  }
  // This also keeps file_size - data_offset in HasDeclaredData from going below zero.
  if (header.data_offset < header_end || header.data_offset > bytes.size()) return std::nullopt;
  return header;
}

// Whether the file holds at least the pixel data its header declares. SDL
// allocates the whole surface before it reads a single pixel.
bool HasDeclaredData(const BmpHeader& header, std::size_t file_size) {
  const std::uint64_t available = file_size - header.data_offset;
  if (header.compression == kBiRle8 || header.compression == kBiRle4) {
    // The length of RLE data cannot be derived from the size, so the declared image_size must be
    // nonzero and fit.
    return header.image_size > 0 && header.image_size <= available;
  }
  // Each row is padded to a multiple of four bytes; for example, width 3 at 24 bits gives (72 +
  // 31) / 32 * 4 = 12 bytes.
  const std::uint64_t stride = (header.width * static_cast<std::uint64_t>(header.bit_count) + 31) / 32 * 4;
  return stride * header.height <= available;
}

bool DeclaresAlpha(const BmpHeader& header) {
  return (header.compression == kBiBitfields && header.alpha_mask != 0) ||
         (header.compression == kBiRgb && header.bit_count == 32);
}

// SDL reads the fourth byte of a 32-bit BI_RGB pixel as alpha unless it is 0
// everywhere, in which case it makes every pixel opaque. Such a bitmap (and
// one whose fourth bytes are all 255) has no alpha worth keeping.
bool HasTranslucentPixel(SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  if (format->BytesPerPixel != 4 || format->Amask == 0) return false;
  // If the surface cannot be locked, the alpha is kept.
  if (SDL_LockSurface(surface) != 0) return true;
  bool found = false;
  for (int y = 0; y < surface->h && !found; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                      static_cast<std::size_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      // A pixel counts as translucent when any of its alpha bits is clear.
      if ((row[x] & format->Amask) != format->Amask) {
        found = true;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface);
  return found;
}

}  // namespace

std::shared_ptr<TPixmap> DecodeBmp(std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits) {
  const std::optional<BmpHeader> header = ParseHeader(bytes);
  if (!header || !HasDeclaredData(*header, bytes.size())) return nullptr;
  // The alpha the header declares sets the channel count that is checked against the limits before
  // SDL allocates anything.
  const int channels = DeclaresAlpha(*header) ? 4 : 3;
  if (!FitsPictureLimits(header->width, header->height, channels, limits)) return nullptr;

  const MemoryRWops source(bytes);
  if (source.get() == nullptr) return nullptr;
  const SurfacePtr surface(SDL_LoadBMP_RW(source.get(), 0));
  // A source that reports Overran is refused even when SDL returned a surface.
  if (surface == nullptr || source.Overran()) return nullptr;
  // The limits were checked on the header's numbers, so a surface of any other size is refused.
  if (static_cast<std::uint64_t>(surface->w) != header->width ||
      static_cast<std::uint64_t>(surface->h) != header->height) {
    return nullptr;
  }

  bool keep_alpha = false;
  if (header->compression == kBiBitfields) {
    // For BI_BITFIELDS the surface format's alpha mask decides; for 32-bit BI_RGB a scan of the
    // pixels decides; for every other bitmap keep_alpha stays false.
    keep_alpha = surface->format->Amask != 0;
  } else if (header->compression == kBiRgb && header->bit_count == 32) {
    keep_alpha = HasTranslucentPixel(surface.get());
  }
  return PixmapFromSurface(surface.get(), keep_alpha, limits);
}

}  // namespace platform
