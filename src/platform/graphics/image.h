#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/graphics/image_flags.h"
#include "platform/pixels/masking.h"
#include "platform/pixels/pixmap.h"
#include "platform/raster/texture.h"

namespace platform {

// An image: a size, drawing flags, a mask colour, a handle point and one or
// more frames. Each frame keeps its pixel buffer and, once drawn, the drawable
// made from it for the graphics that were open at the time.
class TImage : public Object {
 public:
  struct Frame {
    std::shared_ptr<TPixmap> pixmap;           // nullptr until pixels arrive
    std::shared_ptr<const Texture> drawable;   // made at the first draw
    std::uint64_t drawable_graphics = 0;       // which graphics it was made for
  };

  TImage(int width, int height, int frame_count, std::int32_t flags, MaskColour mask);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::int32_t Flags() const { return flags_; }
  MaskColour Mask() const { return mask_; }
  float HandleX() const { return handle_x_; }
  float HandleY() const { return handle_y_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  const Frame& GetFrame(int index) const { return frames_.at(static_cast<std::size_t>(index)); }
  bool HasFrame(int index) const { return index >= 0 && index < FrameCount(); }

  // Installs new pixels in a frame and drops its drawable. A buffer without
  // alpha is masked first when the image has MASKEDIMAGE.
  void SetPixmap(int frame, std::shared_ptr<TPixmap> pixmap);

  // The frame's drawable for the graphics numbered `graphics`, made from its
  // pixels when it has none for them yet; nullptr for a frame without pixels.
  std::shared_ptr<const Texture> Drawable(int frame, std::uint64_t graphics);

 private:
  int width_;
  int height_;
  std::int32_t flags_;
  MaskColour mask_;
  float handle_x_ = 0;
  float handle_y_ = 0;
  std::vector<Frame> frames_;
};

// The mask colour new images take.
extern MaskColour DefaultMaskColour;

// Reads a picture file into a one-frame image; flags -1 selects
// AutoImageFlags. nullptr when the file cannot be read or decoded.
std::shared_ptr<TImage> LoadImage(const std::string& path, std::int32_t flags = -1);

// A blank image whose frames hold no pixels until something is grabbed into
// them. DYNAMICIMAGE is always added to the flags.
std::shared_ptr<TImage> CreateImage(int width, int height, int frames = 1,
                                    std::int32_t flags = -1);

// The image that `handle` names, or nullptr when it names none.
std::shared_ptr<TImage> ImageFromHandle(std::int32_t handle);

}  // namespace platform
