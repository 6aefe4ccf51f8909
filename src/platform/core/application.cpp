/*
 * Holds the window caption, which InitialiseModules sets before the main routine.
 */
#include "platform/core/application.h"

namespace platform {

std::string ApplicationTitle;

}  // namespace platform
