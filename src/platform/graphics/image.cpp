/*
 * Builds images whose frames each hold a pixel buffer and a texture made lazily from it for one
 * graphics serial. SetPixmap drops that texture, and Drawable rebuilds it when it is missing or
 * was made for another serial.
 */
#include "platform/graphics/image.h"

#include <stdexcept>

#include "platform/core/handles.h"
#include "platform/pictures/picture_loader.h"

namespace platform {

// MASKEDIMAGE | FILTEREDIMAGE is 1 | 2, so flags -1 become 3.
std::int32_t AutoImageFlags = MASKEDIMAGE | FILTEREDIMAGE;
MaskColour DefaultMaskColour{0, 0, 0};

TImage::TImage(int width, int height, int frame_count, std::int32_t flags, MaskColour mask)
    : width_(width), height_(height), flags_(flags), mask_(mask) {
  if (width <= 0 || height <= 0 || frame_count <= 0)
    throw std::invalid_argument("image size and frame count must be positive");
  frames_.resize(static_cast<std::size_t>(frame_count));
}

void TImage::SetPixmap(int frame, std::shared_ptr<TPixmap> pixmap) {
  // A null buffer, or one that already has alpha, is stored as given.
  if ((flags_ & MASKEDIMAGE) && pixmap && !HasAlpha(pixmap->Format()))
    pixmap = MaskPixmap(*pixmap, mask_);
  // at throws std::out_of_range for a frame index outside the image.
  Frame& f = frames_.at(static_cast<std::size_t>(frame));
  f.pixmap = std::move(pixmap);
  f.drawable.reset();
  // No graphics has serial 0, so the next Drawable call rebuilds.
  f.drawable_graphics = 0;
}

std::shared_ptr<const Texture> TImage::Drawable(int frame, std::uint64_t graphics) {
  Frame& f = frames_.at(static_cast<std::size_t>(frame));
  if (!f.pixmap) return nullptr;
  if (!f.drawable || f.drawable_graphics != graphics) {
    f.drawable = Texture::FromPixmap(f.pixmap);
    f.drawable_graphics = graphics;
  }
  return f.drawable;
}

std::shared_ptr<TImage> LoadImage(const std::string& path, std::int32_t flags) {
  if (flags == -1) flags = AutoImageFlags;
  std::shared_ptr<TPixmap> pixmap = LoadPixmap(path);
  if (!pixmap) return nullptr;
  auto image =
      std::make_shared<TImage>(pixmap->Width(), pixmap->Height(), 1, flags, DefaultMaskColour);
  image->SetPixmap(0, std::move(pixmap));
  return image;
}

std::shared_ptr<TImage> CreateImage(int width, int height, int frames, std::int32_t flags) {
  if (flags == -1) flags = AutoImageFlags;
  // Example: flags -1 become 3 | 8, that is 11.
  return std::make_shared<TImage>(width, height, frames, flags | DYNAMICIMAGE, DefaultMaskColour);
}

std::shared_ptr<TImage> ImageFromHandle(std::int32_t handle) {
  return HandleToObjectOf<TImage>(handle);
}

}  // namespace platform
