#include <cstring>
#include <vector>

#include "platform/raster/draw_kernels.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// A stretch of window columns that all show the same image column.
struct ColumnRun {
  std::int32_t source;
  std::int32_t length;
};

// The column table as runs, when they are long enough (a magnification) for
// filling each run to beat looking up every pixel; empty otherwise.
std::vector<ColumnRun> LongRuns(const NearestAxis& columns) {
  constexpr std::size_t kWorthwhile = 4;  // window pixels per run, on average
  std::vector<ColumnRun> runs;
  const std::size_t count = columns.source.size();
  for (std::size_t i = 0; i < count;) {
    std::size_t end = i + 1;
    while (end < count && columns.source[end] == columns.source[i]) ++end;
    runs.push_back({columns.source[i], static_cast<std::int32_t>(end - i)});
    if (runs.size() * kWorthwhile > count) return {};
    i = end;
  }
  return runs;
}

// Writes `pixel` to out[0..length): four at a time, the last four
// overlapping the ones before rather than finishing pixel by pixel.
inline void FillRun(Argb* out, std::int32_t length, Argb pixel) {
#ifdef __SSE2__
  if (length >= 4) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (std::int32_t n = 0; n + 4 < length; n += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length - 4), four);
    return;
  }
#endif
  for (std::int32_t n = 0; n < length; ++n) out[n] = pixel;
}

}  // namespace

void DrawNearestOpaque(ArgbView dest, ConstArgbView image, const NearestAxis& columns,
                       const NearestAxis& rows) {
  const std::size_t count = columns.source.size();
  const std::int32_t* column = columns.source.data();
  const std::vector<ColumnRun> runs = LongRuns(columns);
  const Argb* previous = nullptr;
  std::int32_t previous_source_row = -1;
  for (std::size_t k = 0; k < rows.source.size(); ++k) {
    Argb* out = dest.Row(rows.first + static_cast<int>(k)) + columns.first;
    const std::int32_t source_row = rows.source[k];
    if (source_row == previous_source_row) {
      std::memcpy(out, previous, count * sizeof(Argb));
    } else {
      const Argb* in = image.Row(source_row);
      if (runs.empty()) {
        for (std::size_t i = 0; i < count; ++i) out[i] = in[column[i]];
      } else {
        Argb* run_out = out;
        for (const ColumnRun& run : runs) {
          FillRun(run_out, run.length, in[run.source]);
          run_out += run.length;
        }
      }
      previous_source_row = source_row;
    }
    previous = out;
  }
}

void DrawNearestMasked(ArgbView dest, ConstArgbView image, const NearestAxis& columns,
                       const NearestAxis& rows) {
  const std::size_t count = columns.source.size();
  const std::int32_t* column = columns.source.data();
  for (std::size_t k = 0; k < rows.source.size(); ++k) {
    Argb* out = dest.Row(rows.first + static_cast<int>(k)) + columns.first;
    const Argb* in = image.Row(rows.source[k]);
    for (std::size_t i = 0; i < count; ++i) {
      const Argb p = in[column[i]];
      if (AlphaOf(p) >= 128) out[i] = p | kOpaqueBlack;
    }
  }
}

}  // namespace platform
