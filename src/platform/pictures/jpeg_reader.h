#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/pictures/picture_loader.h"

namespace platform {

// JPEG through libjpeg-turbo: greyscale gives I8, YCbCr or RGB gives RGB888.
// CMYK and YCCK files, files cut short or missing their EOI, and any file
// libjpeg only warns about are "no picture".
std::shared_ptr<TPixmap> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                    const PictureLimits& limits);

}  // namespace platform
