#pragma once

#include <array>
#include <memory>

#include "platform/raster/texture.h"

namespace bench {

// The demo's factors: copy i is made at kReductions[i] and shown at
// kMagnifications[i].
inline constexpr std::array<float, 9> kReductions = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f,
                                                     0.4f, 0.3f, 0.2f, 0.1f};
inline constexpr std::array<float, 9> kMagnifications = {8.888f, 10.0f,   11.424f, 13.328f, 16.0f,
                                                         20.0f,  26.664f, 40.0f,   80.0f};

// What the demo draws, made by the demo's own set-up run once headless: the
// sprite as drawn, and the nine 640 × 480 copies.
struct DemoPictures {
  std::shared_ptr<const platform::Texture> sprite;
  std::array<std::shared_ptr<const platform::Texture>, 9> copies;
};
const DemoPictures& Pictures();

// Runs the demo's routine with its window in memory and Escape pressed as the
// window opens, so it returns at its first loop test: exactly the set-up. The
// picture, the back buffer and the copies stay alive until the next call or
// EndHeadlessRun().
void RunSetUpHeadless();
void EndHeadlessRun();
// Everything RunSetUpHeadless() does before it calls the routine.
void PrepareHeadlessRun();

// Whether the copies the last RunSetUpHeadless() made match what the
// straightforward renderer makes from the picture.
bool CopiesMatchReference();

}  // namespace bench
