#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/pictures/bmp_reader.h"
#include "platform/pictures/file_bytes.h"
#include "platform/pictures/jpeg_reader.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/png_reader.h"
#include "platform/pictures/tga_reader.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<PictureReader> readers;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

void AddLocked(std::vector<PictureReader>& readers, const PictureReader& reader) {
  const bool known = std::any_of(readers.begin(), readers.end(), [&](const PictureReader& r) {
    return r.decode == reader.decode;
  });
  if (!known && reader.decode != nullptr) readers.push_back(reader);
}

}  // namespace

void RegisterDefaultPictureReaders() {
  // TGA goes first even though it has no magic number: its header check is
  // strict enough to decline every PNG, JPEG and BMP.
  static constexpr PictureReader kDefaults[] = {
      {"TGA", &DecodeTga},
      {"PNG", &DecodePng},
      {"JPEG", &DecodeJpeg},
      {"BMP", &DecodeBmp},
  };
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  for (const PictureReader& reader : kDefaults) AddLocked(registry.readers, reader);
}

void RegisterPictureReader(const PictureReader& reader) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  AddLocked(registry.readers, reader);
}

std::vector<PictureReader> RegisteredPictureReaders() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return registry.readers;
}

std::shared_ptr<TPixmap> DecodePicture(std::span<const std::uint8_t> bytes,
                                       const PictureLimits& limits) {
  // A copy, so that decoding runs without the lock.
  std::vector<PictureReader> readers;
  try {
    readers = RegisteredPictureReaders();
  } catch (...) {
    return nullptr;
  }
  for (const PictureReader& reader : readers) {
    try {
      if (auto pixmap = reader.decode(bytes, limits)) return pixmap;
    } catch (...) {
      // Out of memory in one reader is that reader's "no picture".
    }
  }
  return nullptr;
}

std::shared_ptr<TPixmap> LoadPixmap(const std::string& path, const PictureLimits& limits) {
  try {
    const auto bytes = ReadFileBytes(path, limits.max_file_bytes);
    if (!bytes) return nullptr;
    return DecodePicture(*bytes, limits);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace platform
