#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/argb_view.h"
#include "platform/raster/sample_axis.h"

namespace platform {

// The full blend of the pixels of one window row that the bilinear kernel
// could not settle by a shortcut: for each listed column i, the four pixels
// upper[x.i0], upper[x.i1], lower[x.i0], lower[x.i1] (x = taps[i]) blended
// per channel exactly as BlendChannel and RoundBlended do, and written to
// out[i], made opaque, when the blended alpha is at least 128.
struct BlendRow {
  const Argb* upper;
  const Argb* lower;
  const BilinearTap* taps;
  BilinearTap y;
  Argb* out;
};
using BlendListedFn = void (*)(const BlendRow& row, const std::uint32_t* columns, std::size_t count);

// One channel at a time in scalar double arithmetic; runs anywhere.
void BlendListedPortable(const BlendRow& row, const std::uint32_t* columns, std::size_t count);
// All four channels of a pixel at once in AVX2 registers: the same double
// operations in the same order, so the same bits. Only where the processor
// has AVX2 (see BestBlendListed).
void BlendListedAvx2(const BlendRow& row, const std::uint32_t* columns, std::size_t count);

// The fastest of the above that this processor runs.
BlendListedFn BestBlendListed();

}  // namespace platform
