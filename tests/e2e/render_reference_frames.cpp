// Renders the frames the demo must show for a picture, headless: the routine
// runs with the recording driver and a scripted clock (so it never sleeps),
// and Escape arrives after the first 18 passes, which hold every distinct
// frame: blank, copy 1, and one whole cycle.
//
// Usage: render_reference_frames PICTURE OUTPUT_FOLDER
// Writes frame-NN.png (RGB, one per distinct frame, in order of first
// appearance) and passes.txt: for each pass 1..18, "PASS FILE".
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demo/zorvin.h"
#include "platform/core/startup.h"
#include "platform/display/recording/recording_driver.h"
#include "platform/graphics/graphics.h"
#include "platform/input/key_codes.h"
#include "platform/timing/clock.h"
#include "support/png_writer.h"
#include "support/program_folder.h"

namespace {

using platform::Canvas;

constexpr int kPasses = 18;
constexpr int kOpeningFrames = 2;  // Graphics shows black twice before set-up

bool SameFrame(const Canvas& a, const Canvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

void WriteFrame(const std::filesystem::path& path, const Canvas& frame) {
  testing_support::PngSpec spec;
  spec.width = frame.Width();
  spec.height = frame.Height();
  spec.colour = testing_support::PngColour::kRgb;
  spec.samples.reserve(static_cast<std::size_t>(spec.width) * spec.height * 3);
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      const platform::Argb p = frame.At(x, y);
      spec.samples.push_back(static_cast<std::uint16_t>((p >> 16) & 0xFF));
      spec.samples.push_back(static_cast<std::uint16_t>((p >> 8) & 0xFF));
      spec.samples.push_back(static_cast<std::uint16_t>(p & 0xFF));
    }
  testing_support::WritePngFile(path, spec);
}

// Runs the routine on the picture and writes its frames; 0 on success.
int Render(const char* picture_arg, const char* output_arg) {
  const std::filesystem::path picture = std::filesystem::absolute(picture_arg);
  const std::filesystem::path output = std::filesystem::absolute(output_arg);
  std::filesystem::create_directories(output);

  std::vector<Canvas> passes;
  {
    // The routine loads its picture relative to the working directory.
    testing_support::ProgramFolder folder;
    folder.PlacePicture(picture);

    platform::InitialiseModules();
    auto driver = std::make_shared<platform::RecordingDriver>();
    driver->keep_frames = false;
    int presents = 0;
    driver->on_present = [&](const Canvas& frame) {
      if (++presents > kOpeningFrames) passes.push_back(frame);
    };
    // Pump 1 opens the window; pump n + 1 is the loop test before pass n + 1.
    driver->after_pump = [d = driver.get()](int pump) {
      if (pump == kPasses + 1) {
        d->Post(platform::RecordingDriver::KeyDown{platform::KEY_ESCAPE});
        d->Post(platform::RecordingDriver::KeyUp{platform::KEY_ESCAPE});
      }
    };
    platform::SetGraphicsDriver(driver);
    auto now = std::make_shared<std::int32_t>(0);
    platform::SetTimeSource({[now] { return *now; }, [now](std::int32_t ms) { *now += ms; }});

    const int code = platform::RunProgram(zorvin);
    if (code != 0 || static_cast<int>(passes.size()) != kPasses) {
      std::fprintf(stderr, "render_reference_frames: the routine ended with %d after %zu passes\n", code,
                   passes.size());
      return 1;
    }
  }

  std::vector<const Canvas*> distinct;
  std::ofstream index(output / "passes.txt");
  for (int pass = 1; pass <= kPasses; ++pass) {
    const Canvas& frame = passes[static_cast<std::size_t>(pass - 1)];
    std::size_t k = 0;
    while (k < distinct.size() && !SameFrame(*distinct[k], frame)) ++k;
    if (k == distinct.size()) distinct.push_back(&frame);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02zu.png", k);
    if (k + 1 == distinct.size() && distinct.back() == &frame) WriteFrame(output / name, frame);
    index << pass << ' ' << name << '\n';
  }
  return index ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PICTURE OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    return Render(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_reference_frames: %s\n", error.what());
    return 1;
  }
}
