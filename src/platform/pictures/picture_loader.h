#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/pixels/pixmap.h"

namespace platform {

// Bounds that keep any outside file cheap to reject: checked before a reader
// allocates pixels, so a crafted header costs milliseconds, not gigabytes.
struct PictureLimits {
  std::size_t max_file_bytes = std::size_t{256} << 20;
  int max_side = 16384;
  std::size_t max_decoded_bytes = std::size_t{128} << 20;
};

// One picture format: `decode` gives a pixel buffer (I8, RGB888 or RGBA8888),
// or nullptr when the bytes are not of its kind, are damaged, run short, or
// break the limits. Readers never write to any stream.
struct PictureReader {
  const char* name;
  std::shared_ptr<TPixmap> (*decode)(std::span<const std::uint8_t> bytes,
                                     const PictureLimits& limits);
};

// Installs the built-in readers in the order they are tried: TGA, PNG, JPEG,
// BMP. Calling it again changes nothing.
void RegisterDefaultPictureReaders();
// Appends a reader after those already there; a reader whose decode function
// is already registered is not added twice.
void RegisterPictureReader(const PictureReader& reader);
// The registered readers, in the order they are tried.
std::vector<PictureReader> RegisteredPictureReaders();

// Tries every registered reader, in order, on the same bytes from byte 0.
std::shared_ptr<TPixmap> DecodePicture(std::span<const std::uint8_t> bytes,
                                       const PictureLimits& limits = {});

// Reads the file at `path` (a regular file only, within the size limit) and
// decodes it. nullptr means "no picture".
std::shared_ptr<TPixmap> LoadPixmap(const std::string& path, const PictureLimits& limits = {});

}  // namespace platform
