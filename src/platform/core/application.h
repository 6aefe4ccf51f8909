#pragma once

#include <string>

namespace platform {

// The caption of the program's window.
extern std::string ApplicationTitle;

}  // namespace platform
