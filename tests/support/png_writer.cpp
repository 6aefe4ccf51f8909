/*
 * Turns a PngSpec into PNG bytes with libpng, and lists and re-checksums the chunks of an encoded
 * file. EncodePng packs the samples with PackRows and gathers the palette and tRNS data into a
 * WriteJob. It hands the job to RunLibpng, which arms setjmp and streams libpng's output through
 * Append into the job's byte vector. A libpng error longjmps back into RunLibpng, which then
 * returns false; Append marks a failed allocation in the job so EncodePng can rethrow it as
 * std::bad_alloc. WriteStructGuard frees the libpng structures on every exit after they are made.
 */
#include "support/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <fstream>
#include <new>
#include <stdexcept>

namespace testing_support {
namespace {

// Same discipline as the reader: libpng longjmps on error, so the function
// that arms setjmp holds only plain data and the callbacks never throw.

struct WriteJob {
  const PngSpec* spec;
  int colour_type;
  // Points into the row buffers built by PackRows, which must outlive RunLibpng.
  png_bytepp rows;
  const png_color* palette;
  int palette_size;
  const png_byte* palette_alpha;
  int palette_alpha_size;
  const png_color_16* transparent;
  // The vector Append grows; EncodePng owns it and returns it.
  std::vector<std::uint8_t>* out;
  // Set by Append just before it raises a libpng error, so EncodePng can tell an allocation
  // failure from a refused spec.
  bool out_of_memory;
};

// Sends every libpng error back to the setjmp in RunLibpng, so control never returns into libpng
// after an error.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// libpng's write callback appends each block to the job's vector. bad_alloc is caught here and
// turned into png_error, because a C++ exception must not unwind through libpng's C frames.
void Append(png_structp png, png_bytep data, std::size_t length) {
  auto* job = static_cast<WriteJob*>(png_get_io_ptr(png));
  try {
    job->out->insert(job->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    job->out_of_memory = true;
    png_error(png, "out of memory");
  }
}

// Output only goes to memory, so there is nothing to flush.
void Flush(png_structp) {}

// setjmp returns nonzero when OnError jumps back, and the function then reports false. Only plain
// pointers and references live in this frame, so the jump skips no destructor.
bool RunLibpng(png_structp png, png_infop info, WriteJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  const PngSpec& spec = *job->spec;
  png_set_write_fn(png, job, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height),
               spec.bit_depth, job->colour_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (job->palette_size > 0) png_set_PLTE(png, info, job->palette, job->palette_size);
  // tRNS comes either from the palette alphas or from the single transparent colour.
  if (job->palette_alpha_size > 0 || job->transparent != nullptr) {
    png_set_tRNS(png, info, job->palette_alpha, job->palette_alpha_size, job->transparent);
  }
  // png_write_info writes the signature, IHDR, PLTE and tRNS, so the extra chunks written next sit
  // before the image data; libpng adds their length and CRC.
  png_write_info(png, info);
  for (const PngRawChunk& chunk : spec.extra_chunks) {
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(chunk.type.data()), chunk.data.data(),
                    chunk.data.size());
  }
  // png_write_image writes every row and makes the Adam7 passes itself when interlacing was set in
  // IHDR.
  png_write_image(png, job->rows);
  png_write_end(png, info);
  return true;
}

int LibpngColourType(PngColour colour) {
  switch (colour) {
    case PngColour::kGrey: return PNG_COLOR_TYPE_GRAY;
    case PngColour::kGreyAlpha: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngColour::kRgb: return PNG_COLOR_TYPE_RGB;
    case PngColour::kRgba: return PNG_COLOR_TYPE_RGB_ALPHA;
    case PngColour::kPalette: return PNG_COLOR_TYPE_PALETTE;
  }
  return PNG_COLOR_TYPE_RGB;
}

// Packs the samples into rows as they sit in the file: MSB-first below 8
// bits, big-endian at 16.
std::vector<std::vector<png_byte>> PackRows(const PngSpec& spec) {
  // Counts samples, not bytes.
  const std::size_t per_row = static_cast<std::size_t>(spec.width) * SamplesPerPixel(spec.colour);
  if (spec.samples.size() != per_row * static_cast<std::size_t>(spec.height)) {
    throw std::runtime_error("PngSpec: wrong number of samples");
  }
  const int depth = spec.bit_depth;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(spec.height));
  for (int y = 0; y < spec.height; ++y) {
    auto& row = rows[static_cast<std::size_t>(y)];
    // Rounds the row up to whole bytes: width 3 at 2 bits is 6 bits, and (6 + 7) / 8 gives 1 byte.
    row.assign((per_row * static_cast<std::size_t>(depth) + 7) / 8, 0);
    for (std::size_t i = 0; i < per_row; ++i) {
      const std::uint16_t v = spec.samples[static_cast<std::size_t>(y) * per_row + i];
      // A depth of 4 allows 0 to 15, so a value of 16 throws.
      if (depth < 16 && v >= (1u << depth)) throw std::runtime_error("PngSpec: sample too large");
      if (depth == 16) {
        // Sixteen-bit samples are stored big-endian, high byte first.
        row[2 * i] = static_cast<png_byte>(v >> 8);
        row[2 * i + 1] = static_cast<png_byte>(v & 0xFF);
      } else if (depth == 8) {
        row[i] = static_cast<png_byte>(v);
      } else {
        const std::size_t bit = i * static_cast<std::size_t>(depth);
        // Below 8 bits, sample i starts i * depth bits from the most significant bit of the row.
        // At depth 2, sample 1 with value 3 is shifted left by 8 - 2 - 2 = 4, so byte 0 gets 0x30.
        row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (v << (8 - depth - bit % 8)));
      }
    }
  }
  return rows;
}

// Destroys the write struct, and the info struct when one was made, when the scope ends, including
// when an exception is thrown.
class WriteStructGuard {
 public:
  WriteStructGuard(png_structp png, png_infop info) : png_(png), info_(info) {}
  WriteStructGuard(const WriteStructGuard&) = delete;
  WriteStructGuard& operator=(const WriteStructGuard&) = delete;
  // A null info struct is passed as a null pointer so libpng frees only the write struct.
  ~WriteStructGuard() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }

 private:
  png_structp png_;
  png_infop info_;
};

// Reads a big-endian 32-bit value; the caller must make sure four bytes exist at `at`.
std::uint32_t ReadBe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

}  // namespace

int SamplesPerPixel(PngColour colour) {
  switch (colour) {
    case PngColour::kGrey: return 1;
    case PngColour::kGreyAlpha: return 2;
    case PngColour::kRgb: return 3;
    case PngColour::kRgba: return 4;
    case PngColour::kPalette: return 1;
  }
  return 0;
}

std::vector<std::uint8_t> EncodePng(const PngSpec& spec) {
  // PackRows checks the sample count and ranges and throws before any libpng state exists.
  auto packed = PackRows(spec);
  std::vector<png_bytep> rows;
  // These pointers borrow the buffers in `packed`, which stays alive until the function returns.
  for (auto& row : packed) rows.push_back(row.data());

  std::vector<png_color> palette;
  for (const auto& entry : spec.palette) palette.push_back({entry[0], entry[1], entry[2]});
  png_color_16 transparent{};
  if (spec.transparent) {
    // For grey, the first value is kept in both gray and red; libpng uses the fields that match
    // the colour type.
    transparent.gray = (*spec.transparent)[0];
    transparent.red = (*spec.transparent)[0];
    transparent.green = (*spec.transparent)[1];
    transparent.blue = (*spec.transparent)[2];
  }

  std::vector<std::uint8_t> out;
  // The job holds pointers to locals (rows, palette, transparent, out), and all of them outlive
  // the RunLibpng call.
  WriteJob job{&spec,
               LibpngColourType(spec.colour),
               rows.data(),
               palette.data(),
               static_cast<int>(palette.size()),
               spec.palette_alpha.data(),
               static_cast<int>(spec.palette_alpha.size()),
               spec.transparent ? &transparent : nullptr,
               &out,
               false};

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) throw std::runtime_error("png_create_write_struct failed");
  png_infop info = png_create_info_struct(png);
  // The guard is made before the info null check, so a failed info struct still frees the write
  // struct.
  const WriteStructGuard guard(png, info);
  if (info == nullptr) throw std::runtime_error("png_create_info_struct failed");
  if (!RunLibpng(png, info, &job)) {
    if (job.out_of_memory) throw std::bad_alloc();
    throw std::runtime_error("libpng refused the PNG spec");
  }
  return out;
}

void WritePngFile(const std::filesystem::path& path, const PngSpec& spec) {
  WriteBytesFile(path, EncodePng(spec));
}

std::vector<std::uint8_t> EncodePixmapPng(const platform::TPixmap& pixmap) {
  PngSpec spec;
  spec.width = pixmap.Width();
  spec.height = pixmap.Height();
  switch (pixmap.Format()) {
    case platform::PixelFormat::I8: spec.colour = PngColour::kGrey; break;
    case platform::PixelFormat::RGB888: spec.colour = PngColour::kRgb; break;
    case platform::PixelFormat::RGBA8888: spec.colour = PngColour::kRgba; break;
    default: throw std::runtime_error("EncodePixmapPng: I8, RGB888 or RGBA8888 only");
  }
  // At 8 bits each byte of the row is one sample, widened to 16 bits on copy.
  const std::size_t row_bytes = static_cast<std::size_t>(pixmap.Width()) * BytesPerPixel(pixmap.Format());
  spec.samples.reserve(row_bytes * static_cast<std::size_t>(pixmap.Height()));
  for (int y = 0; y < pixmap.Height(); ++y) {
    const std::uint8_t* row = pixmap.Row(y);
    // Each row is read through Row(y), and only its first row_bytes bytes are taken.
    spec.samples.insert(spec.samples.end(), row, row + row_bytes);
  }
  return EncodePng(spec);
}

void WritePixmapPng(const std::filesystem::path& path, const platform::TPixmap& pixmap) {
  WriteBytesFile(path, EncodePixmapPng(pixmap));
}

// Starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and a
// 4-byte CRC, so IHDR at offset 8 with length 13 ends at 33. The walk stops at the first chunk
// that would run past the end, so a cut-off file yields the chunks before the cut.
std::vector<PngChunkSpan> ListPngChunks(const std::vector<std::uint8_t>& png) {
  std::vector<PngChunkSpan> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    PngChunkSpan chunk{std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                       at, ReadBe32(png, at)};
    if (chunk.End() > png.size()) break;
    chunks.push_back(chunk);
    at = chunk.End();
  }
  return chunks;
}

void RefreshPngChunkCrc(std::vector<std::uint8_t>& png, const PngChunkSpan& chunk) {
  // The CRC covers the type and the data, which are length + 4 bytes starting after the length
  // field. It is stored big-endian.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + chunk.offset + 4, chunk.length + 4);
  for (int i = 0; i < 4; ++i) {
    png[chunk.CrcOffset() + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  }
}

void WriteBytesFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check after the write catches both a failed open and a failed write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace testing_support
