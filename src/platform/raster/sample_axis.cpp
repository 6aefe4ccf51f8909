#include "platform/raster/sample_axis.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The covered window pixels within [clip_begin, clip_end): a contiguous run,
// since the sample point moves monotonically along the axis.
template <typename PerPixel>
int ForCovered(const AxisPlacement& axis, int clip_begin, int clip_end, PerPixel&& per_pixel) {
  int first = clip_end;
  for (int c = clip_begin; c < clip_end; ++c) {
    const double s = SamplePoint(axis, c);
    if (!(s >= 0.0 && s < axis.size)) {
      if (first != clip_end) break;  // past the end of the run
      continue;
    }
    if (first == clip_end) first = c;
    per_pixel(s);
  }
  return first;
}

}  // namespace

double SamplePoint(const AxisPlacement& axis, int window_pixel) {
  return (window_pixel + 0.5 - axis.origin) / static_cast<double>(axis.scale) +
         static_cast<double>(axis.handle);
}

NearestAxis MakeNearestAxis(const AxisPlacement& axis, int clip_begin, int clip_end) {
  NearestAxis result;
  const auto last = static_cast<std::int32_t>(axis.size - 1);
  result.first = ForCovered(axis, clip_begin, clip_end, [&](double s) {
    result.source.push_back(std::min(static_cast<std::int32_t>(s), last));
  });
  return result;
}

BilinearTap MakeBilinearTap(double sample_point, int size) {
  // Pixel centres sit at i + 0.5: find the two around the sample point.
  const double t = sample_point - 0.5;
  const double below = std::floor(t);
  const double w1 = t - below;
  const auto clamp = [size](double i) {
    return static_cast<std::int32_t>(std::clamp(i, 0.0, static_cast<double>(size - 1)));
  };
  return {clamp(below), clamp(below + 1.0), 1.0 - w1, w1};
}

BilinearAxis MakeBilinearAxis(const AxisPlacement& axis, int clip_begin, int clip_end) {
  BilinearAxis result;
  result.first = ForCovered(axis, clip_begin, clip_end, [&](double s) {
    result.taps.push_back(MakeBilinearTap(s, axis.size));
  });
  return result;
}

}  // namespace platform
