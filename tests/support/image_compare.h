#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/raster/argb_view.h"

namespace testing_support {

// Pixel-exact comparison of two 32-bit images. On a mismatch it says where the
// first difference is and how many pixels differ, and writes actual, expected
// and diff pictures as PNG files under $MOSAIC_TEST_OUTPUT (or the system's temporary
// folder) named after `name`.
::testing::AssertionResult SameImage(const std::string& name, platform::ConstArgbView actual,
                                     platform::ConstArgbView expected);

}  // namespace testing_support
