#include "platform/core/exit_handlers.h"

#include <vector>

namespace platform {
namespace {

std::vector<std::function<void()>>& Handlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

}  // namespace

void AddExitHandler(std::function<void()> handler) { Handlers().push_back(std::move(handler)); }

void RunExitHandlers() {
  auto& handlers = Handlers();
  // A handler may register another; take each off the list before running it.
  while (!handlers.empty()) {
    auto handler = std::move(handlers.back());
    handlers.pop_back();
    handler();
  }
}

}  // namespace platform
