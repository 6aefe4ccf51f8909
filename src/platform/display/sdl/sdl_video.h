#pragma once

namespace platform {

// Starts SDL's video subsystem for one window, with the settings this
// platform relies on. Throws DisplayError with SDL's reason on failure.
void StartSdlVideo();
void StopSdlVideo();

}  // namespace platform
