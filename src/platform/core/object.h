#pragma once

namespace platform {

// Root of every runtime object that the handle table can name.
class Object {
 public:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
  virtual ~Object() = default;
};

}  // namespace platform
