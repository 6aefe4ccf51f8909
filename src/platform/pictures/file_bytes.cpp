#include "platform/pictures/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr std::size_t kFirstChunk = std::size_t{64} << 10;

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return std::nullopt;

  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > max_bytes) return std::nullopt;

  // The size is only a hint: the file can grow (or shrink) while it is read,
  // so the loop stops on its own one byte past the cap.
  const std::size_t hard_stop = max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1;
  std::vector<std::uint8_t> bytes;
  std::size_t filled = 0;
  std::size_t capacity = std::min(hard_stop, std::max(static_cast<std::size_t>(info.st_size) + 1,
                                                      std::min(hard_stop, kFirstChunk)));
  bytes.resize(capacity);
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= hard_stop) break;
      bytes.resize(std::min(hard_stop, bytes.size() * 2));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > max_bytes) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

}  // namespace platform
