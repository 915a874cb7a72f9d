// File access with POSIX calls, because a safe replace needs what streams do
// not give: a unique temporary name in the same folder (so the rename stays on
// one file system and is atomic), an fsync before the rename, and errno texts.
#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/limits.h"

namespace orvalo::imaging {

namespace {

constexpr mode_t kNewFileMode = 0644;

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor when the scope ends, whatever path leaves it.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// mkstemp makes the file private: a replaced file keeps its permissions, a
// new one gets the usual read-for-all.
mode_t ReplacementMode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  return kNewFileMode;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  FileDescriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0) {
    error = SystemError("Cannot open", path);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Not a regular file: " + path;
    return false;
  }
  if (!CheckAllocation(static_cast<uint64_t>(info.st_size), error)) return false;
  bytes.assign(static_cast<size_t>(info.st_size), 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = SystemError("Cannot read", path);
      return false;
    }
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error) {
  std::string temporary = path + ".XXXXXX";
  FileDescriptor file{mkstemp(temporary.data())};
  if (file.fd < 0) {
    error = SystemError("Cannot create a file beside", path);
    return false;
  }
  bool ok = fchmod(file.fd, ReplacementMode(path)) == 0 && WriteAll(file.fd, bytes) &&
            fsync(file.fd) == 0;
  if (!ok) error = SystemError("Cannot write", temporary);
  const int closed = close(file.fd);
  file.fd = -1;
  if (ok && closed != 0) {
    error = SystemError("Cannot write", temporary);
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError("Cannot replace", path);
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace orvalo::imaging
