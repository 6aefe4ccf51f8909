#include "platform/pictures/jpeg_reader.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <limits>

#include "platform/pictures/picture_limits.h"

namespace platform {
namespace {

// libjpeg reports errors through error_exit, which here longjmps: as with
// libpng, the functions that arm setjmp hold nothing with a destructor, and the
// C++ caller owns the session and its clean-up.

// Progressive files may repeat scans without end; real ones have about ten.
constexpr int kMaxScans = 100;

struct JpegSession {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
};

JpegSession* SessionOf(j_common_ptr cinfo) { return static_cast<JpegSession*>(cinfo->client_data); }

[[noreturn]] void OnJpegError(j_common_ptr cinfo) { std::longjmp(SessionOf(cinfo)->jump, 1); }

// Level -1 is a warning about damaged data (a file cut short, a missing EOI,
// junk between markers): treated as an error. Higher levels are trace output.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) std::longjmp(SessionOf(cinfo)->jump, 1);
}

void OnJpegOutput(j_common_ptr /*cinfo*/) {}

void OnJpegProgress(j_common_ptr cinfo) {
  JpegSession* session = SessionOf(cinfo);
  if (session->cinfo.input_scan_number > kMaxScans) std::longjmp(session->jump, 1);
}

bool ReadJpegHeader(JpegSession* session, const std::uint8_t* data, std::size_t size,
                    long max_memory) {
  session->cinfo.err = jpeg_std_error(&session->errors);
  session->errors.error_exit = OnJpegError;
  session->errors.emit_message = OnJpegMessage;
  session->errors.output_message = OnJpegOutput;
  session->cinfo.client_data = session;  // kept by jpeg_create_decompress
  if (setjmp(session->jump)) return false;
  jpeg_create_decompress(&session->cinfo);
  session->cinfo.mem->max_memory_to_use = max_memory;
  session->progress.progress_monitor = OnJpegProgress;
  session->cinfo.progress = &session->progress;
  jpeg_mem_src(&session->cinfo, data, static_cast<unsigned long>(size));
  return jpeg_read_header(&session->cinfo, TRUE) == JPEG_HEADER_OK;
}

bool StartJpegOutput(JpegSession* session) {
  if (setjmp(session->jump)) return false;
  return jpeg_start_decompress(&session->cinfo) == TRUE;
}

// Reads every scanline and then up to the EOI marker.
bool ReadJpegRows(JpegSession* session, std::uint8_t* first_row, std::size_t pitch) {
  if (setjmp(session->jump)) return false;
  jpeg_decompress_struct& cinfo = session->cinfo;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = first_row + static_cast<std::size_t>(cinfo.output_scanline) * pitch;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return false;
  }
  return jpeg_finish_decompress(&cinfo) == TRUE;
}

class SessionGuard {
 public:
  explicit SessionGuard(JpegSession* session) : session_(session) {}
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;
  // Safe on a zeroed or half-created struct too.
  ~SessionGuard() { jpeg_destroy_decompress(&session_->cinfo); }

 private:
  JpegSession* session_;
};

// Enough working memory for the coefficient buffer of any progressive picture
// within the limits (two bytes a sample, plus slack), and no more.
long WorkingMemoryCap(const PictureLimits& limits) {
  constexpr std::size_t kSlack = std::size_t{16} << 20;
  const std::size_t wanted = limits.max_decoded_bytes > (std::numeric_limits<std::size_t>::max() - kSlack) / 2
                                 ? std::numeric_limits<std::size_t>::max()
                                 : limits.max_decoded_bytes * 2 + kSlack;
  constexpr auto kLongMax = static_cast<std::size_t>(std::numeric_limits<long>::max());
  return static_cast<long>(wanted > kLongMax ? kLongMax : wanted);
}

// A sequential Huffman-coded scan spends at least two bits on every block
// (a DC code and an EOB code, each one bit at best), so a file shorter than
// that cannot fill the picture; refusing it before the buffer is allocated
// keeps a few hundred bytes from costing the whole decoded size. Progressive
// files are read in full inside jpeg_start_decompress, before any buffer of
// ours, and stop at the first bit missing.
bool DataCanFill(const jpeg_decompress_struct& cinfo, std::size_t file_size) {
  if (cinfo.progressive_mode) return true;
  std::uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    blocks += std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks;
  }
  return file_size >= blocks / 4;
}

}  // namespace

std::shared_ptr<TPixmap> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                    const PictureLimits& limits) {
  // SOI, then the first byte of the next marker.
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return nullptr;
  if (bytes.size() > std::numeric_limits<unsigned long>::max()) return nullptr;

  auto session = std::make_unique<JpegSession>();  // zeroed
  const SessionGuard guard(session.get());
  if (!ReadJpegHeader(session.get(), bytes.data(), bytes.size(), WorkingMemoryCap(limits))) {
    return nullptr;
  }

  jpeg_decompress_struct& cinfo = session->cinfo;
  // An arithmetic coder may drop the zero bytes a scan ends with, so there
  // is no floor on its data: a 137-byte file stood for an 11585 x 11585
  // picture and cost seconds and 650 MB. Few programs write such files and
  // browsers do not read them.
  if (cinfo.arith_code) return nullptr;
  PixelFormat format;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo.out_color_space = JCS_GRAYSCALE;
      format = PixelFormat::I8;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo.out_color_space = JCS_RGB;
      format = PixelFormat::RGB888;
      break;
    default:  // CMYK, YCCK, unknown
      return nullptr;
  }
  const int channels = BytesPerPixel(format);
  if (!FitsPictureLimits(cinfo.image_width, cinfo.image_height, channels, limits) ||
      !DataCanFill(cinfo, bytes.size())) {
    return nullptr;
  }

  if (!StartJpegOutput(session.get())) return nullptr;
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
      cinfo.output_components != channels) {
    return nullptr;
  }

  auto pixmap = std::make_shared<TPixmap>(static_cast<int>(cinfo.output_width),
                                          static_cast<int>(cinfo.output_height), format);
  if (!ReadJpegRows(session.get(), pixmap->Row(0), pixmap->Pitch())) return nullptr;
  return pixmap;
}

}  // namespace platform
