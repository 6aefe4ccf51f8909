// One pass of the demo's loop into a real window (key poll, draw, present,
// clear) against the bare present of a 1024 × 768 window surface. Both need
// an X display; scripts/bench starts Xvfb for them.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "figures/demo_data.h"
#include "figures/figures.h"
#include "figures/ratio_table.h"
#include "platform/display/sdl/sdl_driver.h"
#include "platform/graphics/graphics.h"
#include "platform/input/key_codes.h"
#include "platform/input/keyboard.h"
#include "support/reference_renderer.h"

namespace bench {
namespace {

using namespace platform;

bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("needs an X display (scripts/bench starts Xvfb)");
  return false;
}

// The copies made by the demo's own commands on the window's graphics.
std::vector<std::shared_ptr<TImage>> MakeCopies() {
  const auto picture = LoadImage("sprite/tavo120.png", -1);
  std::vector<std::shared_ptr<TImage>> copies;
  Cls();
  DrawImage(picture, 0, 0, 0);
  for (const float f : kReductions) {
    SetScale(f, f);
    DrawImage(picture, 0, 0, 0);
    copies.push_back(CreateImage(640, 480, 1, DYNAMICIMAGE));
    GrabImage(copies.back(), 0, 0, 0);
    Cls();
  }
  return copies;
}

void Pass(std::size_t i, const std::vector<std::shared_ptr<TImage>>& copies) {
  KeyHit(KEY_ESCAPE);
  SetScale(kMagnifications[i], kMagnifications[i]);
  DrawImage(copies[i], 0, 0, 0);
  // Flip(-1) would wait for the 60 Hz pacer, which the demo's own 150 ms
  // sleep always satisfies: present without it.
  Flip(0);
  Cls();
}

void WindowPass(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  PrepareHeadlessRun();  // the program's folder and picture readers
  SetGraphicsDriver(std::make_shared<SdlDriver>());
  if (!Graphics(1024, 768, 0, 60, 0)) {
    state.SkipWithError("no window");
    return;
  }
  const auto copies = MakeCopies();
  // Each copy as the pass draws it, against the reference renderer.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SetScale(kMagnifications[i], kMagnifications[i]);
    DrawImage(copies[i], 0, 0, 0);
    Canvas expected(1024, 768);
    const float k = kMagnifications[i];
    testing_support::ReferenceDraw(expected, expected.Bounds(), *copies[i]->Drawable(0, 0),
                                   {0, 0, k, k, 0, 0}, Sampling::Nearest);
    const Canvas& drawn = CurrentGraphics()->BackBuffer();
    for (int y = 0; y < 768; ++y)
      if (!std::equal(drawn.View().Row(y), drawn.View().Row(y) + 1024, expected.View().Row(y))) {
        state.SkipWithError("a pass draws differently from the reference renderer");
        EndHeadlessRun();
        return;
      }
    Cls();
  }
  std::size_t pass = 0;
  for (auto _ : state) Pass(pass++ % copies.size(), copies);
  EndHeadlessRun();
}

void BarePresent(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bare present", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);  // the first present faults the buffer in
    for (auto _ : state) SDL_UpdateWindowSurface(window);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

void RegisterWindowFigures() {
  benchmark::RegisterBenchmark("window/pass", WindowPass)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("window/bare_present", BarePresent)->Unit(benchmark::kMicrosecond);
  Compare("window/pass", "window/bare_present");
}

}  // namespace bench
