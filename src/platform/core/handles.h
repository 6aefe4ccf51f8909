#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/object.h"

namespace platform {

// Turns objects into 32-bit integer handles and back. Handles are handed out
// 1, 2, 3, ... in order of first use, the same object always keeps its handle,
// and no object becomes 0. A handle keeps its object alive.
std::int32_t HandleFromObject(const std::shared_ptr<Object>& object);

// The object a handle names, or nullptr for 0 or a handle never handed out.
std::shared_ptr<Object> HandleToObject(std::int32_t handle);

// The object a handle names when it is of type T; nullptr otherwise.
template <typename T>
std::shared_ptr<T> HandleToObjectOf(std::int32_t handle) {
  return std::dynamic_pointer_cast<T>(HandleToObject(handle));
}

// Forgets every handle. Only tests use it, to start from handle 1 again.
void ResetHandleTable();

}  // namespace platform
