#pragma once

#include <exception>

namespace platform {

// Raised when a command is given no object where it needs one: a handle of 0,
// a handle that names no image, or a drawing command with no graphics open.
class TNullObjectException : public std::exception {
 public:
  const char* what() const noexcept override {
    return "Attempt to access field or method of Null object";
  }
};

}  // namespace platform
