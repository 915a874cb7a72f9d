// File access with POSIX calls, because a safe replace needs what streams do
// not give: a file in the same folder (so the rename stays on one file system
// and is atomic), unnamed until complete where the file system allows it, an
// fsync before the rename, and errno texts.
#include "core/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// A replaced file keeps its permissions, a new one gets the usual
// read-for-all.
mode_t ReplacementMode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  return kNewFileMode;
}

// Temporary files are named short, so that a target whose own name is near
// the file system's limit can still be written beside it.
constexpr char kTemporaryPrefix[] = ".orvalo-";
constexpr size_t kTemporaryRandomChars = 6;
constexpr int kTemporaryNameTries = 64;

// Holds the signals that end a process politely (Ctrl-C, kill, a closed
// terminal) while a temporary file has a name, so that the name is gone or
// renamed before they take effect. SIGKILL cannot be held; the window where
// it could leave a name is two system calls long.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// A symbolic link is written through: its target is replaced, the link stays.
std::string ReplacedFile(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint8_t random[kTemporaryRandomChars] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    for (size_t k = 0; k < sizeof random; ++k) {
      random[k] = static_cast<uint8_t>(static_cast<unsigned>(getpid()) >> (k * 4));
    }
  }
  std::string name = kTemporaryPrefix;
  for (const uint8_t byte : random) name += kChars[byte % (sizeof kChars - 1)];
  return name;
}

enum class Written { kDone, kFailed, kUnsupported };

// Moves the temporary over the target, or removes it; signals are held.
bool Install(int directory, const std::string& temporary, const std::string& target,
             std::string& error) {
  if (renameat(directory, temporary.c_str(), AT_FDCWD, target.c_str()) == 0) return true;
  error = SystemError("Cannot replace", target);
  unlinkat(directory, temporary.c_str(), 0);
  return false;
}

// The file written without a name (O_TMPFILE), then linked under a temporary
// name and renamed over the target. kUnsupported when the file system cannot
// do it, before anything is left behind.
Written WriteUnnamed(int directory, const std::string& target, std::span<const uint8_t> bytes,
                     std::string& error) {
  FileDescriptor file{openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode)};
  if (file.fd < 0) return Written::kUnsupported;
  if (fchmod(file.fd, ReplacementMode(target)) != 0 || !WriteAll(file.fd, bytes) ||
      fsync(file.fd) != 0) {
    error = SystemError("Cannot write", target);
    return Written::kFailed;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  const SignalsHeld held;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const std::string temporary = TemporaryName();
    if (linkat(AT_FDCWD, self.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return Install(directory, temporary, target, error) ? Written::kDone : Written::kFailed;
    }
    if (errno != EEXIST) return Written::kUnsupported;
  }
  return Written::kUnsupported;
}

// The portable way: a named temporary file beside the target, with the
// signals held from its creation to its rename.
bool WriteNamed(int directory, const std::string& target, std::span<const uint8_t> bytes,
                std::string& error) {
  const SignalsHeld held;
  std::string temporary;
  FileDescriptor file;
  for (int attempt = 0; attempt < kTemporaryNameTries && file.fd < 0; ++attempt) {
    temporary = TemporaryName();
    file.fd = openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.fd < 0 && errno != EEXIST) break;
  }
  if (file.fd < 0) {
    error = SystemError("Cannot create a file beside", target);
    return false;
  }
  bool ok = fchmod(file.fd, ReplacementMode(target)) == 0 && WriteAll(file.fd, bytes) &&
            fsync(file.fd) == 0;
  const int closed = close(file.fd);
  file.fd = -1;
  if (!ok || closed != 0) {
    error = SystemError("Cannot write", target);
    unlinkat(directory, temporary.c_str(), 0);
    return false;
  }
  return Install(directory, temporary, target, error);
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
  const std::string target = ReplacedFile(path);
  const std::string folder = FolderOf(target);
  const FileDescriptor directory{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (directory.fd < 0) {
    error = SystemError("Cannot create a file beside", path);
    return false;
  }
  const Written unnamed = WriteUnnamed(directory.fd, target, bytes, error);
  if (unnamed != Written::kUnsupported) return unnamed == Written::kDone;
  return WriteNamed(directory.fd, target, bytes, error);
}

}  // namespace orvalo::imaging
