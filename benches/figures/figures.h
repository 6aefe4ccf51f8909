#pragma once

namespace bench {

// Each registers its benchmarks and the comparisons they are read by.
void RegisterDrawFigures();    // magnified and reduced draws, memcpy, pixman
void RegisterSetUpFigure();    // the demo's whole set-up, in a fresh process each time
void RegisterWindowFigures();  // one pass into an X window, and a bare SDL present

// The set-up figure times each run in a fresh copy of this program, which
// finds itself started for that and runs SetUpRunMain() instead.
bool IsSetUpRun();
int SetUpRunMain();

}  // namespace bench
