#pragma once

#include <functional>

namespace platform {

// Work to do when the program ends, run last-registered-first.
void AddExitHandler(std::function<void()> handler);

// Runs and forgets every registered handler. Safe to call more than once.
void RunExitHandlers();

}  // namespace platform
