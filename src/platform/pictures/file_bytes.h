#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The whole content of the regular file at `path`, or nothing when the path
// names anything else (directory, FIFO, device, socket), cannot be opened or
// read, or holds more than `max_bytes` bytes. Never blocks on a FIFO, never
// reads a device without end, writes no message.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::size_t max_bytes);

}  // namespace platform
