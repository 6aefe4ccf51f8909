/*
 * Prepares and runs the program: changes into the executable's folder, sets the title, picture
 * readers and SDL driver, then runs the main routine inside a catch-all so the exit handlers run
 * afterwards whether it returns or throws.
 */
#include "platform/core/startup.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/exit_handlers.h"
#include "platform/display/sdl/sdl_driver.h"
#include "platform/graphics/graphics.h"
#include "platform/pictures/picture_loader.h"

namespace platform {
namespace {

void ReportUnhandled(const char* text) {
  std::fprintf(stderr, "~>Unhandled Exception:%s\n", text);
  std::fflush(stderr);
}

}  // namespace

void EnterProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink adds no terminator, and a length equal to the buffer size may be truncated, so give
  // up then.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return;
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  // "/usr/bin/demo" becomes "/usr/bin"; "/demo" becomes "/".
  path.resize(slash == 0 ? 1 : slash);  // the root keeps its slash
  if (chdir(path.c_str()) != 0) return;
}

void InitialiseModules() {
  ApplicationTitle = "Quellon Application";
  RegisterDefaultPictureReaders();
  SetGraphicsDriver(std::make_shared<SdlDriver>());
}

int RunProgram(int (*main_routine)()) {
  int exit_code = 0;
  try {
    main_routine();
  } catch (const std::exception& error) {
    ReportUnhandled(error.what());
    exit_code = 1;
  } catch (...) {
    ReportUnhandled("Unknown exception");
    exit_code = 1;
  }
  RunExitHandlers();
  return exit_code;
}

}  // namespace platform
