/*
 * Enters the program's folder, initialises the platform, then runs zorvin through RunProgram.
 */
#include "demo/zorvin.h"
#include "platform/core/startup.h"

int main() {
  platform::EnterProgramFolder();
  platform::InitialiseModules();
  return platform::RunProgram(zorvin);
}
