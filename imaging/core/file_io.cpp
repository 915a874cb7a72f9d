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
#include <vector>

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

// The signals that end a process politely (Ctrl-C, kill, a closed
// terminal), held while a temporary file has a name, so that the name is gone
// or renamed before they take effect. SIGKILL cannot be held; the window where
// it could leave a name is two system calls long for a file written unnamed.
sigset_t HoldSignals() {
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  return previous;
}

// Creates a new file under a temporary name in the folder; -1 on failure.
int CreateNamed(int directory, std::string& temporary) {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temporary = TemporaryName();
    const int fd =
        openat(directory, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Copies everything written to `from` into `to`.
bool CopyContents(int from, int to) {
  std::vector<uint8_t> block(size_t{1} << 16);
  for (off_t at = 0;;) {
    const ssize_t n = pread(from, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, {block.data(), static_cast<size_t>(n)})) return false;
    at += n;
  }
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

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  if (file_ >= 0) close(file_);
  file_ = -1;
  if (!temporary_.empty()) unlinkat(directory_, temporary_.c_str(), 0);
  temporary_.clear();
  if (directory_ >= 0) close(directory_);
  directory_ = -1;
  ReleaseSignals();
}

void ReplacingFile::ReleaseSignals() {
  if (signals_held_) pthread_sigmask(SIG_SETMASK, &previous_signals_, nullptr);
  signals_held_ = false;
}

bool ReplacingFile::Open(const std::string& path, std::string& error) {
  Discard();
  path_ = path;
  target_ = ReplacedFile(path);
  directory_ = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) {
    error = SystemError("Cannot create a file beside", path);
    return false;
  }
  file_ = openat(directory_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
  if (file_ < 0) {
    previous_signals_ = HoldSignals();
    signals_held_ = true;
    file_ = CreateNamed(directory_, temporary_);
  }
  if (file_ < 0 || fchmod(file_, ReplacementMode(target_)) != 0) {
    error = SystemError("Cannot create a file beside", path);
    Discard();
    return false;
  }
  return true;
}

bool ReplacingFile::Name() {
  if (!temporary_.empty()) return true;
  previous_signals_ = HoldSignals();
  signals_held_ = true;
  const std::string self = "/proc/self/fd/" + std::to_string(file_);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const std::string name = TemporaryName();
    if (linkat(AT_FDCWD, self.c_str(), directory_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  // No way to name the unnamed file here: its contents go to a named one.
  std::string name;
  const int named = CreateNamed(directory_, name);
  if (named < 0) return false;
  temporary_ = name;
  const bool copied = fchmod(named, ReplacementMode(target_)) == 0 && CopyContents(file_, named) &&
                      fsync(named) == 0;
  close(file_);
  file_ = named;
  return copied;
}

bool ReplacingFile::Commit(std::string& error) {
  if (file_ < 0) {
    error = "Cannot write " + path_ + ": not open";
    return false;
  }
  if (fsync(file_) != 0 || !Name()) {
    error = SystemError("Cannot write", target_);
    Discard();
    return false;
  }
  const int closed = close(file_);
  file_ = -1;
  if (closed != 0) {
    error = SystemError("Cannot write", target_);
    Discard();
    return false;
  }
  if (renameat(directory_, temporary_.c_str(), AT_FDCWD, target_.c_str()) != 0) {
    error = SystemError("Cannot replace", target_);
    Discard();
    return false;
  }
  temporary_.clear();
  Discard();
  return true;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error) {
  ReplacingFile file;
  if (!file.Open(path, error)) return false;
  if (!WriteAll(file.Descriptor(), bytes)) {
    error = SystemError("Cannot write", path);
    return false;
  }
  return file.Commit(error);
}

}  // namespace orvalo::imaging
