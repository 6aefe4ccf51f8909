// The draws of a pass and of the set-up, each against its floor and pixman.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "figures/demo_data.h"
#include "figures/figures.h"
#include "figures/pixman_peer.h"
#include "figures/ratio_table.h"
#include "platform/raster/canvas.h"
#include "platform/raster/draw_texture.h"
#include "support/reference_renderer.h"

namespace bench {
namespace {

using namespace platform;

constexpr int kWidth = 1024, kHeight = 768;

std::string Scale(float f) {
  char text[16];
  std::snprintf(text, sizeof text, "x%g", static_cast<double>(f));
  return text;
}

long DifferingPixels(const Canvas& a, const Canvas& b) {
  long count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) count += a.At(x, y) != b.At(x, y);
  return count;
}

Canvas Reference(const Texture& texture, float scale, Sampling sampling) {
  Canvas canvas(kWidth, kHeight);
  testing_support::ReferenceDraw(canvas, canvas.Bounds(), texture, {0, 0, scale, scale, 0, 0},
                                 sampling);
  return canvas;
}

void FrameMemcpy(benchmark::State& state) {
  std::vector<Argb> from(kWidth * kHeight, 0xFF336699u), to(kWidth * kHeight, kOpaqueBlack);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(Argb));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// One draw of `texture` at `scale` onto a black back buffer, as a pass or the
// set-up makes it; checked against the reference renderer before timing.
void MosaicDraw(benchmark::State& state, const Texture& texture, float scale, Sampling sampling) {
  Canvas canvas(kWidth, kHeight);
  const TexturePlacement at{0, 0, scale, scale, 0, 0};
  DrawTexture(canvas.View(), canvas.Bounds(), texture, at, sampling);
  if (const long off = DifferingPixels(canvas, Reference(texture, scale, sampling)); off != 0) {
    state.SkipWithError(("differs from the reference in " + std::to_string(off) + " pixels").c_str());
    return;
  }
  for (auto _ : state) {
    DrawTexture(canvas.View(), canvas.Bounds(), texture, at, sampling);
    benchmark::ClobberMemory();
  }
}

// pixman's composite of the same, the nearest one with SRC (the copies are
// opaque), the smoothed one with OVER on premultiplied pixels. It is not held
// to our pixels; how many differ is reported beside its time.
void PixmanDraw(benchmark::State& state, const Texture& texture, float scale, Sampling sampling) {
  Canvas canvas(kWidth, kHeight);
  PixmanImage dest(PIXMAN_x8r8g8b8, canvas.View());
  const bool nearest = sampling == Sampling::Nearest;
  PixmanImage source = nearest ? PixmanImage(PIXMAN_x8r8g8b8, texture.View())
                               : PixmanImage::Premultiplied(texture.View());
  source.SetScaling(scale, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                    nearest ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);
  const pixman_op_t op = nearest ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  // The part of the window the picture covers, as our draw covers it.
  const int width = std::min(kWidth, static_cast<int>(std::ceil(texture.Width() * scale)));
  const int height = std::min(kHeight, static_cast<int>(std::ceil(texture.Height() * scale)));
  const auto composite = [&] {
    pixman_image_composite32(op, source.get(), nullptr, dest.get(), 0, 0, 0, 0, 0, 0, width, height);
  };
  composite();
  state.counters["pixels_off"] = static_cast<double>(DifferingPixels(canvas, Reference(texture, scale, sampling)));
  for (auto _ : state) {
    composite();
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterDrawFigures() {
  benchmark::RegisterBenchmark("frame_memcpy", FrameMemcpy)->Unit(benchmark::kMicrosecond);
  for (int i = 0; i < 9; ++i) {
    const float k = kMagnifications[i];
    const std::string name = "nearest/" + Scale(k);
    benchmark::RegisterBenchmark((name + "/mosaic").c_str(), [i, k](benchmark::State& state) {
      MosaicDraw(state, *Pictures().copies[i], k, Sampling::Nearest);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/pixman").c_str(), [i, k](benchmark::State& state) {
      PixmanDraw(state, *Pictures().copies[i], k, Sampling::Nearest);
    })->Unit(benchmark::kMicrosecond);
    Compare(name + "/mosaic", "frame_memcpy");
    Compare(name + "/mosaic", name + "/pixman");
  }
  for (const float f : {0.9f, 0.5f, 0.1f}) {
    const std::string name = "bilinear/" + Scale(f);
    benchmark::RegisterBenchmark((name + "/mosaic").c_str(), [f](benchmark::State& state) {
      MosaicDraw(state, *Pictures().sprite, f, Sampling::Bilinear);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/pixman").c_str(), [f](benchmark::State& state) {
      PixmanDraw(state, *Pictures().sprite, f, Sampling::Bilinear);
    })->Unit(benchmark::kMicrosecond);
    Compare(name + "/mosaic", name + "/pixman");
  }
}

}  // namespace bench
