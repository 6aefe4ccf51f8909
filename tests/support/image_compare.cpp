/*
 * Compares two ARGB views pixel for pixel. When they differ, it uses libpng to write the actual
 * and expected images and a mask of the differing pixels as RGB PNGs, then reports the count and
 * the first difference in a gtest failure message.
 */
#include "support/image_compare.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace testing_support {
namespace {

using platform::Argb;

// Writes rows of 0xAARRGGBB pixels as an opaque RGB PNG.
void WriteRgbPng(const std::filesystem::path& path, int width, int height,
                 const std::vector<Argb>& pixels) {
  // A file that cannot be opened is skipped silently, and the comparison still reports its
  // failure.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here with a nonzero result, which skips the remaining
  // writes and falls through to the cleanup below.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Argb p = pixels[static_cast<std::size_t>(y) * width + x];
        // Alpha is dropped: only the red, green and blue bytes of each 0xAARRGGBB pixel are
        // written.
        row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

std::vector<Argb> Copy(platform::ConstArgbView view) {
  std::vector<Argb> pixels;
  pixels.reserve(static_cast<std::size_t>(view.width) * view.height);
  // The copy goes row by row because rows are reached through Row(y) rather than as one block, and
  // the result is packed tightly, as WriteRgbPng indexes it by y * width + x.
  for (int y = 0; y < view.height; ++y) pixels.insert(pixels.end(), view.Row(y), view.Row(y) + view.width);
  return pixels;
}

}  // namespace

::testing::AssertionResult SameImage(const std::string& name, platform::ConstArgbView actual,
                                     platform::ConstArgbView expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                         << ", expected " << expected.width << "x" << expected.height;
  }
  long differing = 0;
  int first_x = -1, first_y = -1;
  // Every pixel starts as opaque black and each differing one becomes opaque magenta, which gives
  // the diff picture.
  std::vector<Argb> diff(static_cast<std::size_t>(actual.width) * actual.height, 0xFF000000u);
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.Row(y)[x] == expected.Row(y)[x]) continue;
      // The first difference in row-major order is kept for the message.
      if (differing++ == 0) first_x = x, first_y = y;
      diff[static_cast<std::size_t>(y) * actual.width + x] = 0xFFFF00FFu;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  // The folder comes from the environment when set, otherwise a fixed subfolder of the temporary
  // directory; errors creating it are ignored, and the message names it either way.
  const char* out = std::getenv("MOSAIC_TEST_OUTPUT");
  const std::filesystem::path folder =
      out ? std::filesystem::path(out) : std::filesystem::temp_directory_path() / "mosaic-test-output";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  WriteRgbPng(folder / (name + "-actual.png"), actual.width, actual.height, Copy(actual));
  WriteRgbPng(folder / (name + "-expected.png"), expected.width, expected.height, Copy(expected));
  WriteRgbPng(folder / (name + "-diff.png"), actual.width, actual.height, diff);

  std::ostringstream message;
  message << name << ": " << differing << " pixels differ; first at (" << first_x << ", "
          << first_y << "): actual 0x" << std::hex << actual.Row(first_y)[first_x]
          << ", expected 0x" << expected.Row(first_y)[first_x] << std::dec
          << "; images written to " << folder.string();
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace testing_support
