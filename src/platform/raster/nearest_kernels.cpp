#include <cstring>

#include "platform/raster/draw_kernels.h"

namespace platform {

void DrawNearestOpaque(ArgbView dest, ConstArgbView image, const NearestAxis& columns,
                       const NearestAxis& rows) {
  const std::size_t count = columns.source.size();
  const std::int32_t* column = columns.source.data();
  const Argb* previous = nullptr;
  std::int32_t previous_source_row = -1;
  for (std::size_t k = 0; k < rows.source.size(); ++k) {
    Argb* out = dest.Row(rows.first + static_cast<int>(k)) + columns.first;
    const std::int32_t source_row = rows.source[k];
    if (source_row == previous_source_row) {
      std::memcpy(out, previous, count * sizeof(Argb));
    } else {
      const Argb* in = image.Row(source_row);
      for (std::size_t i = 0; i < count; ++i) out[i] = in[column[i]];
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
