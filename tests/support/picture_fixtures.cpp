/*
 * Builds encoded picture files in memory for tests: BMP and TGA byte streams written field by
 * field, and JPEG streams produced by libjpeg, including single-component scan scripts. It also
 * provides a scratch directory that lasts as long as its object. Size mismatches throw
 * std::invalid_argument, and libjpeg errors come back through a longjmp and become
 * std::runtime_error.
 */
#include "support/picture_fixtures.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

// Header fields are little-endian; PutLe32(0x12345678) appends 78 56 34 12.
void PutLe16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Rejects zero or negative sizes and any count other than width × height, so a 3 × 2 picture needs
// exactly 6 pixels.
void CheckSize(int width, int height, std::size_t count) {
  if (width <= 0 || height <= 0 || count != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("fixture: pixels do not match the size");
  }
}

// --- JPEG ---------------------------------------------------------------

struct JpegWriteSession {
  // Holds libjpeg's state for one encode, the jump target its error handler returns to, and the
  // memory destination that libjpeg fills.
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  std::jmp_buf jump;
  unsigned char* buffer;
  unsigned long size;
};

// libjpeg's error_exit must not return, so this jumps back to the setjmp in RunLibjpeg, which it
// finds through client_data.
[[noreturn]] void OnJpegWriteError(j_common_ptr cinfo) {
  std::longjmp(static_cast<JpegWriteSession*>(cinfo->client_data)->jump, 1);
}

void Silent(j_common_ptr) {}

struct JpegJob {
  int width;
  int height;
  JpegColour colour;
  JpegScans scans;
  int quality;
  bool optimise_tables;
  const std::uint8_t* samples;
  const jpeg_scan_info* script;
  int script_scans;
};

// Returns false if libjpeg raises an error after the setjmp; the handler is installed before
// jpeg_create_compress, so failures there are caught too.
bool RunLibjpeg(JpegWriteSession* s, const JpegJob* job) {
  s->cinfo.err = jpeg_std_error(&s->errors);
  s->errors.error_exit = OnJpegWriteError;
  s->errors.output_message = Silent;
  s->cinfo.client_data = s;
  if (setjmp(s->jump)) return false;
  jpeg_create_compress(&s->cinfo);
  jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
  s->cinfo.image_width = static_cast<JDIMENSION>(job->width);
  s->cinfo.image_height = static_cast<JDIMENSION>(job->height);
  // The colour space must be set before jpeg_set_defaults, which picks its defaults from
  // in_color_space.
  switch (job->colour) {
    case JpegColour::kGrey: s->cinfo.input_components = 1; s->cinfo.in_color_space = JCS_GRAYSCALE; break;
    case JpegColour::kRgb: s->cinfo.input_components = 3; s->cinfo.in_color_space = JCS_RGB; break;
    case JpegColour::kCmyk: s->cinfo.input_components = 4; s->cinfo.in_color_space = JCS_CMYK; break;
  }
  jpeg_set_defaults(&s->cinfo);
  jpeg_set_quality(&s->cinfo, job->quality, TRUE);
  s->cinfo.optimize_coding = job->optimise_tables ? TRUE : FALSE;
  // Progression and the scan script are set after jpeg_set_defaults, and a given script replaces
  // what jpeg_simple_progression chose.
  if (job->scans == JpegScans::kProgressive) jpeg_simple_progression(&s->cinfo);
  if (job->script != nullptr) {
    s->cinfo.scan_info = job->script;
    s->cinfo.num_scans = job->script_scans;
  }
  jpeg_start_compress(&s->cinfo, TRUE);
  // Samples are packed tightly, so row r starts at r × width × components bytes; a 10-pixel RGB
  // row is 30 bytes.
  const std::size_t stride = static_cast<std::size_t>(job->width) * static_cast<std::size_t>(s->cinfo.input_components);
  while (s->cinfo.next_scanline < s->cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(job->samples + s->cinfo.next_scanline * stride);
    jpeg_write_scanlines(&s->cinfo, &row, 1);
  }
  jpeg_finish_compress(&s->cinfo);
  return true;
}

// Builds a grey scan script with one scan per DCT coefficient: the DC scan, then AC coefficients 1
// to 63 each alone, 64 scans in all. With refine, those AC scans drop the lowest bit (Al = 1) and
// 63 refinement scans (Ah = 1, Al = 0) follow, 127 in all.
std::vector<jpeg_scan_info> ScanPerCoefficient(bool refine) {
  std::vector<jpeg_scan_info> script;
  auto add = [&](int ss, int se, int ah, int al) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = 1;
    scan.component_index[0] = 0;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    script.push_back(scan);
  };
  add(0, 0, 0, 0);
  for (int k = 1; k < 64; ++k) add(k, k, 0, refine ? 1 : 0);
  if (refine) {
    for (int k = 1; k < 64; ++k) add(k, k, 1, 0);
  }
  return script;
}

}  // namespace

// kRgb24 writes 24-bit pixels with the 40-byte info header. kBitfieldsAlpha writes 32-bit pixels
// with the 108-byte header, masks and compression 3. Any other kind is 32-bit with the 40-byte
// header.
std::vector<std::uint8_t> EncodeBmp(int width, int height, const std::vector<Rgba>& pixels, BmpKind kind) {
  CheckSize(width, height, pixels.size());
  const int bits = kind == BmpKind::kRgb24 ? 24 : 32;
  const std::uint32_t info_size = kind == BmpKind::kBitfieldsAlpha ? 108 : 40;
  // Rows are padded to a multiple of four bytes: width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12
  // bytes, 9 of pixels and 3 of padding.
  const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  const std::uint32_t data_offset = 14 + info_size;
  const auto image_size = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height));

  std::vector<std::uint8_t> out{'B', 'M'};
  PutLe32(out, data_offset + image_size);
  PutLe32(out, 0);
  PutLe32(out, data_offset);
  PutLe32(out, info_size);
  PutLe32(out, static_cast<std::uint32_t>(width));
  PutLe32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  PutLe16(out, 1);
  PutLe16(out, static_cast<unsigned>(bits));
  PutLe32(out, kind == BmpKind::kBitfieldsAlpha ? 3 : 0);
  PutLe32(out, image_size);
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 0);
  PutLe32(out, 0);
  if (kind == BmpKind::kBitfieldsAlpha) {
    PutLe32(out, 0x00FF0000);  // red
    PutLe32(out, 0x0000FF00);  // green
    PutLe32(out, 0x000000FF);  // blue
    PutLe32(out, 0xFF000000);  // alpha
    PutLe32(out, 0x73524742);  // 'sRGB'
    // 40 + 16 mask bytes + 4 + 36 + 12 = 108, which matches info_size.
    out.resize(out.size() + 36 + 12, 0);  // endpoints, gamma
  }
  // A positive height means bottom-up, so the last picture row is written first, and each row is
  // zero-padded to the stride.
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t row_start = out.size();
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
      if (bits == 32) out.push_back(p.a);
    }
    out.resize(row_start + stride, 0);
  }
  return out;
}

// Writes the 18-byte TGA header, then the pixels, either raw or run-length encoded within rows.
std::vector<std::uint8_t> EncodeTga(int width, int height, const std::vector<Rgba>& pixels,
                                    const TgaOptions& options) {
  CheckSize(width, height, pixels.size());
  if (options.pixel_bits != 24 && options.pixel_bits != 32) throw std::invalid_argument("TGA: 24 or 32 bits");
  const std::size_t pixel_bytes = static_cast<std::size_t>(options.pixel_bits / 8);
  std::vector<std::uint8_t> out;
  out.push_back(0);                          // no image id
  out.push_back(0);                          // no colour map
  out.push_back(options.rle ? 10 : 2);       // truecolour
  out.resize(out.size() + 5, 0);             // colour-map fields
  PutLe16(out, 0);                           // x origin
  PutLe16(out, 0);                           // y origin
  PutLe16(out, static_cast<unsigned>(width));
  PutLe16(out, static_cast<unsigned>(height));
  out.push_back(static_cast<std::uint8_t>(options.pixel_bits));
  // In the descriptor, the low four bits give alpha bits per pixel and bit 5 (0x20) marks a
  // top-left origin.
  out.push_back(static_cast<std::uint8_t>((options.alpha_bits & 0x0F) | (options.top_origin ? 0x20 : 0)));

  // Pixels in file order: bottom row first unless the origin is at the top.
  std::vector<std::vector<std::uint8_t>> file_pixels;
  for (int i = 0; i < height; ++i) {
    const int y = options.top_origin ? i : height - 1 - i;
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      std::vector<std::uint8_t> bytes{p.b, p.g, p.r};
      if (pixel_bytes == 4) bytes.push_back(p.a);
      file_pixels.push_back(bytes);
    }
  }
  if (!options.rle) {
    for (const auto& p : file_pixels) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // RLE: runs of equal pixels as repeat packets, the rest as raw packets;
  // packets do not cross rows, as most writers do.
  const auto row = static_cast<std::size_t>(width);
  for (std::size_t start = 0; start < file_pixels.size(); start += row) {
    std::size_t i = start;
    while (i < start + row) {
      std::size_t run = 1;
      while (i + run < start + row && run < 128 && file_pixels[i + run] == file_pixels[i]) ++run;
      // A repeat packet needs at least two equal pixels: a header of 0x80 | (count − 1), up to 128
      // pixels, then one pixel.
      if (run >= 2) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
        out.insert(out.end(), file_pixels[i].begin(), file_pixels[i].end());
        i += run;
        continue;
      }
      std::size_t raw = 1;
      // A raw packet grows until the next two pixels are equal, leaving them to start a repeat, or
      // until the row or 128 pixels end; the row A A B C C gives 0x81 A, 0x00 B, 0x81 C.
      while (i + raw < start + row && raw < 128 &&
             (i + raw + 1 >= start + row || file_pixels[i + raw] != file_pixels[i + raw + 1])) {
        ++raw;
      }
      out.push_back(static_cast<std::uint8_t>(raw - 1));
      for (std::size_t k = 0; k < raw; ++k) out.insert(out.end(), file_pixels[i + k].begin(), file_pixels[i + k].end());
      i += raw;
    }
  }
  return out;
}

// Encodes grey, RGB or CMYK samples (1, 3 or 4 bytes a pixel) as a JPEG in memory, and accepts the
// scan-per-coefficient modes only for grey.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& samples,
                                     JpegColour colour, JpegScans scans, int quality, bool optimise_tables) {
  const std::size_t components = colour == JpegColour::kGrey ? 1 : colour == JpegColour::kRgb ? 3 : 4;
  if (width <= 0 || height <= 0 ||
      samples.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * components) {
    throw std::invalid_argument("EncodeJpeg: samples do not match the size");
  }
  // The script lives in this scope, so the entries that cinfo.scan_info points at outlive
  // RunLibjpeg.
  std::vector<jpeg_scan_info> script;
  if (scans == JpegScans::kScanPerCoefficient || scans == JpegScans::kScanPerCoefficientTwice) {
    if (colour != JpegColour::kGrey) throw std::invalid_argument("EncodeJpeg: scan scripts are grey only");
    script = ScanPerCoefficient(scans == JpegScans::kScanPerCoefficientTwice);
  }
  const JpegJob job{width, height, colour, scans, quality, optimise_tables, samples.data(),
                    script.empty() ? nullptr : script.data(), static_cast<int>(script.size())};
  // make_unique value-initialises the session, so buffer starts null and size zero, and
  // jpeg_mem_dest allocates the buffer itself.
  auto session = std::make_unique<JpegWriteSession>();
  const bool ok = RunLibjpeg(session.get(), &job);
  std::vector<std::uint8_t> out;
  if (ok) out.assign(session->buffer, session->buffer + session->size);
  // Cleanup runs on both paths; the destination buffer is released with free, which also accepts
  // null when nothing was allocated.
  jpeg_destroy_compress(&session->cinfo);
  std::free(session->buffer);
  if (!ok) throw std::runtime_error("libjpeg refused the fixture");
  return out;
}

// mkdtemp replaces the trailing XXXXXX in place and creates the directory under the gtest
// temporary folder; on failure it throws with errno.
ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / "pictures-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

// Removes the folder and everything in it, ignoring errors so the destructor never throws.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
