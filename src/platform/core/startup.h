#pragma once

namespace platform {

// Makes the program's own folder the working directory, so that relative
// paths name files beside the program. Stays where it started when the
// program's path cannot be found or entered.
void EnterProgramFolder();

// Sets the application title, registers the picture readers and chooses the
// window driver: everything that must stand before the main routine runs.
void InitialiseModules();

// Runs the main routine, then the exit handlers, and gives the exit code: 0
// when the routine returns. An error that escapes the routine is reported on
// standard error as "~>Unhandled Exception:" and its text, and ends the
// program with code 1 after the exit handlers have closed the window.
int RunProgram(int (*main_routine)());

}  // namespace platform
