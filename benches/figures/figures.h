#pragma once

namespace bench {

// Each registers its benchmarks and the comparisons they are read by.
void RegisterDrawFigures();    // magnified and reduced draws, memcpy, pixman
void RegisterSetUpFigure();    // the demo's whole set-up, in a fresh process each time
void RegisterWindowFigures();  // one pass into an X window, and a bare SDL present

}  // namespace bench
