/*
 * Keeps a process-wide two-way table between objects and integer handles: a vector of owning
 * pointers indexed by handle minus one, and a map from object address to handle so repeat requests
 * get the same number.
 */
#include "platform/core/handles.h"

#include <unordered_map>
#include <vector>

namespace platform {
namespace {

struct HandleTable {
  std::vector<std::shared_ptr<Object>> objects;  // handle h names objects[h - 1]
  std::unordered_map<const Object*, std::int32_t> handles;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

std::int32_t HandleFromObject(const std::shared_ptr<Object>& object) {
  if (!object) return 0;
  HandleTable& table = Table();
  // try_emplace with a 0 placeholder looks up and reserves in one step; the third new object
  // becomes 3 after push_back.
  auto [it, inserted] = table.handles.try_emplace(object.get(), 0);
  if (inserted) {
    table.objects.push_back(object);
    it->second = static_cast<std::int32_t>(table.objects.size());
  }
  return it->second;
}

std::shared_ptr<Object> HandleToObject(std::int32_t handle) {
  const HandleTable& table = Table();
  if (handle <= 0 || static_cast<std::size_t>(handle) > table.objects.size()) return nullptr;
  return table.objects[static_cast<std::size_t>(handle) - 1];
}

void ResetHandleTable() {
  HandleTable& table = Table();
  table.objects.clear();
  table.handles.clear();
}

}  // namespace platform
