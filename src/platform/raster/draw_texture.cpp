/*
 * Draws a texture into a destination view. It first clips the clip rectangle to the view, then
 * builds per-axis sampling tables from the placement. It hands these to a kernel chosen by
 * sampling mode and, for nearest sampling, by whether the texture is opaque.
 */
#include "platform/raster/draw_texture.h"

#include "platform/raster/draw_kernels.h"

namespace platform {
namespace {

using NearestKernel = void (*)(ArgbView, ConstArgbView, const NearestAxis&, const NearestAxis&);

// Indexed by whether the texture is opaque everywhere.
constexpr NearestKernel kNearestKernels[2] = {DrawNearestMasked, DrawNearestOpaque};

}  // namespace

void DrawTexture(ArgbView dest, const Rect& clip, const Texture& texture,
                 const TexturePlacement& at, Sampling sampling) {
  const Rect area = Intersect(clip, Rect{0, 0, dest.width, dest.height});
  if (area.Empty() || texture.Width() <= 0 || texture.Height() <= 0) return;

  const AxisPlacement x_axis{at.x, at.scale_x, at.handle_x, texture.Width()};
  const AxisPlacement y_axis{at.y, at.scale_y, at.handle_y, texture.Height()};

  if (sampling == Sampling::Nearest) {
    const NearestAxis columns = MakeNearestAxis(x_axis, area.x0, area.x1);
    // When no destination column samples the texture, the row table is never built; the bilinear
    // path does the same.
    if (columns.source.empty()) return;
    const NearestAxis rows = MakeNearestAxis(y_axis, area.y0, area.y1);
    // Opaque() indexes the table: true picks the opaque kernel and false picks the masked one.
    kNearestKernels[texture.Opaque()](dest, texture.View(), columns, rows);
    return;
  }
  const BilinearAxis columns = MakeBilinearAxis(x_axis, area.x0, area.x1);
  if (columns.taps.empty()) return;
  const BilinearAxis rows = MakeBilinearAxis(y_axis, area.y0, area.y1);
  DrawBilinearMasked(dest, texture.View(), columns, rows);
}

}  // namespace platform
