#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Where one axis of a draw lands: window pixel c (from `first` on) covers the
// image point s(c) = (c + 0.5 - origin) / scale + handle, measured in image
// pixels, and is drawn when 0 <= s(c) < size. Everything is computed in double
// from the exact 32-bit scale, once per draw, so every pixel of a column or
// row agrees and no error builds up along the axis.
struct AxisPlacement {
  double origin;  // window coordinate where the image's handle point lands
  float scale;
  float handle;   // in image pixels
  int size;       // image pixels along this axis
};

double SamplePoint(const AxisPlacement& axis, int window_pixel);

// Nearest sampling: window pixel first + k shows image pixel source[k].
struct NearestAxis {
  int first = 0;
  std::vector<std::int32_t> source;
  int End() const { return first + static_cast<int>(source.size()); }
};
NearestAxis MakeNearestAxis(const AxisPlacement& axis, int clip_begin, int clip_end);

// Bilinear sampling: window pixel first + k blends image pixels i0 and i1 with
// weights w0 and w1 = 1 - w0; pixels beyond the edge repeat the outermost one.
struct BilinearTap {
  std::int32_t i0, i1;
  double w0, w1;
};
struct BilinearAxis {
  int first = 0;
  std::vector<BilinearTap> taps;
  int End() const { return first + static_cast<int>(taps.size()); }
};
BilinearTap MakeBilinearTap(double sample_point, int size);
BilinearAxis MakeBilinearAxis(const AxisPlacement& axis, int clip_begin, int clip_end);

}  // namespace platform
