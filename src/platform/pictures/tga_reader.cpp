/*
 * Decides from the 18-byte header alone whether bytes form a TGA that SDL2_image can read, and
 * whether the file is long enough for the pixels declared. Only then are the bytes handed to
 * SDL2_image's loader through a MemoryRWops. ParseHeader rejects any field combination outside the
 * handled set, and HasDeclaredData and FitsPictureLimits bound the cost before SDL allocates.
 * KeepsAlpha chooses RGBA8888 or RGB888. A surface whose loading overran the bytes, or whose size
 * differs from the header, is discarded.
 */
#include "platform/pictures/tga_reader.h"

#include <SDL.h>

#include <optional>

#include "platform/pictures/byte_order.h"
#include "platform/pictures/memory_rwops.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/sdl_image_library.h"
#include "platform/pictures/sdl_surface_pixmap.h"

namespace platform {
namespace {

constexpr std::size_t kHeaderBytes = 18;
// Pixels one RLE packet can cover at most.
constexpr std::uint64_t kMaxRunPixels = 128;

enum class TgaKind { kColourMapped, kTrueColour, kGrey };

// Header fields widened from their on-disk sizes; width and height are 64-bit, so their product
// times the bytes per pixel cannot overflow.
struct TgaHeader {
  std::size_t id_length;
  bool has_colour_map;
  TgaKind kind;
  bool rle;
  std::uint32_t map_first;
  std::uint32_t map_length;
  int map_bits;
  std::uint64_t width;
  std::uint64_t height;
  int pixel_bits;
  int alpha_bits;
};

bool KnownMapBits(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

std::uint64_t MapBytes(const TgaHeader& header) {
  // Bits per entry are rounded up to whole bytes, so 256 entries of 15 bits take 512 bytes.
  return header.has_colour_map ? std::uint64_t{header.map_length} * static_cast<std::uint64_t>((header.map_bits + 7) / 8)
                               : 0;
}

std::optional<TgaHeader> ParseHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  TgaHeader header{};
  header.id_length = bytes[0];
  const std::uint8_t map_type = bytes[1];
  const std::uint8_t image_type = bytes[2];
  header.map_first = ReadLe16(bytes, 3);
  header.map_length = ReadLe16(bytes, 5);
  header.map_bits = bytes[7];
  header.width = ReadLe16(bytes, 12);
  header.height = ReadLe16(bytes, 14);
  header.pixel_bits = bytes[16];
  const std::uint8_t descriptor = bytes[17];
  // The low four bits of the descriptor give the alpha bits per pixel.
  header.alpha_bits = descriptor & 0x0F;

  if (map_type > 1) return std::nullopt;
  header.has_colour_map = map_type == 1;
  switch (image_type) {
    case 1: case 9: header.kind = TgaKind::kColourMapped; break;
    case 2: case 10: header.kind = TgaKind::kTrueColour; break;
    case 3: case 11: header.kind = TgaKind::kGrey; break;
    default: return std::nullopt;
  }
  // Image types 9 to 11 are the run-length forms of types 1 to 3.
  header.rle = image_type >= 9;

  // Without a colour map, the map fields must be zero, though a known entry size is tolerated.
  if (header.has_colour_map) {
    if (header.map_length == 0 || !KnownMapBits(header.map_bits)) return std::nullopt;
  } else if (header.map_first != 0 || header.map_length != 0 ||
             (header.map_bits != 0 && !KnownMapBits(header.map_bits))) {
    return std::nullopt;
  }

  switch (header.kind) {
    case TgaKind::kColourMapped:
      // SDL2_image reads 8-bit indices into a palette of at most 256 colours.
      if (!header.has_colour_map || header.pixel_bits != 8 || header.map_first + header.map_length > 256 ||
          header.alpha_bits > 8) {
        return std::nullopt;
      }
      break;
    case TgaKind::kTrueColour:
      // 32-bit pixels may have 8 alpha bits or none, 24-bit pixels none, and 15- or 16-bit pixels
      // at most one.
      if (header.pixel_bits == 32) {
        if (header.alpha_bits != 0 && header.alpha_bits != 8) return std::nullopt;
      } else if (header.pixel_bits == 24) {
        if (header.alpha_bits != 0) return std::nullopt;
      } else if (header.pixel_bits == 15 || header.pixel_bits == 16) {
        if (header.alpha_bits > 1) return std::nullopt;
      } else {
        return std::nullopt;
      }
      break;
    case TgaKind::kGrey:
      if (header.pixel_bits != 8 || header.alpha_bits != 0) return std::nullopt;
      break;
  }
  // Bits 6-7 (interleaving) are unused; right-to-left rows are not supported
  // by SDL2_image.
  if ((descriptor & 0xD0) != 0) return std::nullopt;
  if (header.width == 0 || header.height == 0) return std::nullopt;
  return header;
}

// Whether the file can hold the pixels its header declares: all of them when
// raw, one packet per 128 pixels at least when RLE. SDL2_image allocates the
// whole surface first.
bool HasDeclaredData(const TgaHeader& header, std::size_t file_size) {
  // Pixel data follows the header, the image ID and the colour map.
  const std::uint64_t pixel_offset = kHeaderBytes + header.id_length + MapBytes(header);
  if (pixel_offset > file_size) return false;
  const std::uint64_t available = file_size - pixel_offset;
  const std::uint64_t pixels = header.width * header.height;
  const auto pixel_bytes = static_cast<std::uint64_t>((header.pixel_bits + 7) / 8);
  // For raw data, 100 x 100 pixels at 24 bits need at least 30000 bytes.
  if (!header.rle) return pixels * pixel_bytes <= available;
  // For RLE, 300 pixels of 3 bytes need at least ceil(300 / 128) = 3 packets of 1 + 3 bytes, which
  // is 12 bytes.
  return (pixels + kMaxRunPixels - 1) / kMaxRunPixels * (1 + pixel_bytes) <= available;
}

// SDL2_image makes the last colour-map entry with alpha below one half its
// colour key, which becomes alpha 0.
bool ColourMapHasKey(const TgaHeader& header, std::span<const std::uint8_t> bytes) {
  if (header.kind != TgaKind::kColourMapped || header.map_bits != 32) return false;
  const std::size_t map = kHeaderBytes + header.id_length;
  for (std::uint32_t i = 0; i < header.map_length; ++i) {
    // This stays in bounds because HasDeclaredData has already checked that the whole map lies
    // inside the file; byte 3 of each 32-bit entry is its alpha.
    if (bytes[map + i * 4 + 3] < 128) return true;
  }
  return false;
}

bool KeepsAlpha(const TgaHeader& header, std::span<const std::uint8_t> bytes) {
  return (header.kind == TgaKind::kTrueColour && header.pixel_bits == 32 && header.alpha_bits == 8) ||
         ColourMapHasKey(header, bytes);
}

}  // namespace

std::shared_ptr<TPixmap> DecodeTga(std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits) {
  const std::optional<TgaHeader> header = ParseHeader(bytes);
  if (!header || !HasDeclaredData(*header, bytes.size())) return nullptr;
  const bool keep_alpha = KeepsAlpha(*header, bytes);
  // Sized with the output's bytes per pixel, before SDL allocates the surface.
  if (!FitsPictureLimits(header->width, header->height, keep_alpha ? 4 : 3, limits)) return nullptr;

  const LoadTgaFunction load_tga = SdlImageLoadTga();
  if (load_tga == nullptr) return nullptr;
  const MemoryRWops source(bytes);
  if (source.get() == nullptr) return nullptr;
  const SurfacePtr surface(load_tga(source.get()));
  // SDL can return a surface built from a truncated file, and an overrun shows that data was
  // missing.
  if (surface == nullptr || source.Overran()) return nullptr;
  // A surface of a size other than the header's would bypass the limit check made above.
  if (static_cast<std::uint64_t>(surface->w) != header->width ||
      static_cast<std::uint64_t>(surface->h) != header->height) {
    return nullptr;
  }
  return PixmapFromSurface(surface.get(), keep_alpha, limits);
}

}  // namespace platform
