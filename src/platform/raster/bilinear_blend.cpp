/*
 * Blends the listed columns of one window row in two ways that must give the same bits. One is a
 * portable scalar loop built from BlendChannel and RoundBlended; the other is an AVX2 loop that
 * does the same double operations for all four channels at once. On its first call,
 * BestBlendListed asks the processor whether it has AVX2 and keeps the loop it picks. Outside x86
 * builds, both names lead to the portable loop.
 */
#include "platform/raster/bilinear_blend.h"

#include "platform/raster/draw_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MOSAIC_HAVE_AVX2_PATH 1
#endif

namespace platform {

void BlendListedPortable(const BlendRow& row, const std::uint32_t* columns, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint32_t i = columns[n];
    const BilinearTap& x = row.taps[i];
    const Argb a = row.upper[x.i0], b = row.upper[x.i1], c = row.lower[x.i0], d = row.lower[x.i1];
    const auto blend = [&](unsigned (*channel)(Argb)) {
      return RoundBlended(BlendChannel(channel(a), channel(b), channel(c), channel(d), x, row.y));
    };
    // Alpha is blended first, so a pixel that fails the test skips the three colour blends; any
    // pixel that is written is made opaque whatever its blended alpha.
    if (blend(AlphaOf) < 128) continue;
    row.out[i] = PackArgb(0xFF, blend(RedOf), blend(GreenOf), blend(BlueOf));
  }
}

#ifdef MOSAIC_HAVE_AVX2_PATH

namespace {

// The four channels of a pixel as doubles, lane 0 blue up to lane 3 alpha.
__attribute__((target("avx2"))) inline __m256d Channels(Argb p) {
  // The four bytes are zero-extended to 32-bit lanes and then converted to doubles, with lane
  // order following byte order, so blue is the lowest lane.
  return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(p))));
}

}  // namespace

// No fused multiply-add here (the target adds AVX2 only, and the build turns
// contraction off): each product and sum is rounded as BlendChannel's are.
__attribute__((target("avx2"))) void BlendListedAvx2(const BlendRow& row,
                                                    const std::uint32_t* columns,
                                                    std::size_t count) {
  const __m256d y0 = _mm256_set1_pd(row.y.w0), y1 = _mm256_set1_pd(row.y.w1);
  const __m256d half = _mm256_set1_pd(0.5);
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint32_t i = columns[n];
    const BilinearTap& x = row.taps[i];
    const __m256d x0 = _mm256_set1_pd(x.w0), x1 = _mm256_set1_pd(x.w1);
    const __m256d top = _mm256_add_pd(_mm256_mul_pd(Channels(row.upper[x.i0]), x0),
                                      _mm256_mul_pd(Channels(row.upper[x.i1]), x1));
    const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(Channels(row.lower[x.i0]), x0),
                                         _mm256_mul_pd(Channels(row.lower[x.i1]), x1));
    const __m256d blended = _mm256_add_pd(_mm256_mul_pd(top, y0), _mm256_mul_pd(bottom, y1));
    // value + 0.5, truncated: RoundBlended. Channels stay within 0..255.
    __m128i rounded = _mm256_cvttpd_epi32(_mm256_add_pd(blended, half));
    // Two unsigned-saturating packs narrow the four 32-bit results to bytes in lane order,
    // rebuilding the 0xAARRGGBB word.
    rounded = _mm_packus_epi32(rounded, rounded);
    rounded = _mm_packus_epi16(rounded, rounded);
    const auto pixel = static_cast<Argb>(_mm_cvtsi128_si32(rounded));
    // This is the same test as the portable path: alpha of at least 128, then the pixel is forced
    // opaque.
    if (AlphaOf(pixel) >= 128) row.out[i] = pixel | kOpaqueBlack;
  }
}

BlendListedFn BestBlendListed() {
  static const BlendListedFn best =
      __builtin_cpu_supports("avx2") ? BlendListedAvx2 : BlendListedPortable;
  return best;
}

#else

void BlendListedAvx2(const BlendRow& row, const std::uint32_t* columns, std::size_t count) {
  BlendListedPortable(row, columns, count);
}

BlendListedFn BestBlendListed() { return BlendListedPortable; }

#endif

}  // namespace platform
