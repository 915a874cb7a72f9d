// Gathering the inputs. A walk follows symbolic links (an archive is often a
// tree of links) and refuses one that leads back to a folder above it;
// entries are taken in byte order of their names, so that two runs over the
// same tree list the same files in the same order, which resuming relies on.
// Hidden entries are left out of a walk, as shells leave them out of globs,
// but are read when named. Only regular files are opened: a FIFO would block
// the run and a device never ends.
#include "input_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "image_formats.h"

namespace orvalo::cli {
namespace {

namespace fs = std::filesystem;

// Enough of a file's start for every format's signature test.
constexpr size_t kSignatureBytes = 4096;
// Standard input is copied whole before the work starts; the imaging kit
// reads no larger file.
constexpr uint64_t kMaxStandardInputBytes = uint64_t{1} << 30;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

struct DirectoryClose {
  void operator()(DIR* directory) const { closedir(directory); }
};

struct FileClose {
  void operator()(std::FILE* file) const {
    if (file != stdin) std::fclose(file);
  }
};

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string ParentOf(const std::string& name) {
  const fs::path parent = fs::path(name).parent_path();
  return parent.empty() ? "." : parent.string();
}

// An image by its extension, or else by the signature of its first bytes.
bool LooksLikeImage(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  if (!extension.empty() && imaging::FormatCodeForExtension(extension.substr(1)) != 0) return true;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<uint8_t, kSignatureBytes> head{};
  const ssize_t got = read(fd, head.data(), head.size());
  close(fd);
  return got > 0 && imaging::FormatCodeForContents({head.data(), static_cast<size_t>(got)}) != 0;
}

// The names of a folder's entries, hidden ones left out, in byte order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error) {
  const std::unique_ptr<DIR, DirectoryClose> directory(opendir(folder.c_str()));
  if (!directory) {
    error = SystemError("cannot read the folder");
    return false;
  }
  errno = 0;
  while (const dirent* entry = readdir(directory.get())) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  if (errno != 0) {
    error = SystemError("cannot read the folder");
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace

InputList::~InputList() {
  if (standard_input_copy_ >= 0) close(standard_input_copy_);
}

void InputList::Walk(const std::string& folder, const std::string& anchor, FolderChain& above) {
  std::vector<std::string> names;
  std::string error;
  if (!ListFolder(folder, names, error)) {
    files_.push_back({folder, folder, anchor, error});
    return;
  }
  for (const std::string& name : names) {
    const std::string path = Joined(folder, name);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
      // A broken link or a file gone meanwhile matters only if it was a page.
      if (LooksLikeImage(path)) files_.push_back({path, path, anchor, SystemError("cannot open")});
      continue;
    }
    if (S_ISDIR(status.st_mode)) {
      const std::pair<dev_t, ino_t> identity{status.st_dev, status.st_ino};
      if (std::find(above.begin(), above.end(), identity) != above.end()) {
        files_.push_back(
            {path, path, anchor, "a symbolic link loop: the folder leads back to one above it"});
        continue;
      }
      above.push_back(identity);
      Walk(path, anchor, above);
      above.pop_back();
    } else if (S_ISREG(status.st_mode) && LooksLikeImage(path)) {
      files_.push_back({path, path, anchor, {}});
    }
  }
}

void InputList::Add(const std::string& name, bool recursive) {
  InputFile file{name, name, ParentOf(name), {}};
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) {
    file.refusal = SystemError("cannot open");
  } else if (S_ISDIR(status.st_mode)) {
    if (recursive) {
      FolderChain above{{status.st_dev, status.st_ino}};
      Walk(name, name, above);
      return;
    }
    file.refusal = "it is a folder (-r walks folders)";
  } else if (!S_ISREG(status.st_mode)) {
    file.refusal = "not a regular file";
  }
  files_.push_back(std::move(file));
}

bool InputList::CopyStandardInput(std::string& error) {
  standard_input_copy_ = memfd_create("orvalo-standard-input", MFD_CLOEXEC);
  if (standard_input_copy_ < 0) {
    error = SystemError("cannot keep standard input");
    return false;
  }
  std::vector<uint8_t> chunk(1 << 16);
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = SystemError("cannot read standard input");
      return false;
    }
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    if (total > kMaxStandardInputBytes) {
      error = "standard input holds more than " + std::to_string(kMaxStandardInputBytes) +
              " bytes, more than an image may";
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put =
          write(standard_input_copy_, chunk.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        error = SystemError("cannot keep standard input");
        return false;
      }
      done += put;
    }
  }
  // Workers are forks: the name reaches the same open file in each of them.
  files_.push_back(
      {STANDARD_STREAM, "/proc/self/fd/" + std::to_string(standard_input_copy_), ".", {}});
  return true;
}

bool InputList::Gather(const Options& options, std::string& error) {
  for (const std::string& name : options.inputs) {
    if (name == STANDARD_STREAM) {
      if (!CopyStandardInput(error)) return false;
    } else {
      Add(name, options.recursive);
    }
  }
  if (options.files_from.empty()) return true;
  const bool from_stdin = options.files_from == STANDARD_STREAM;
  const std::unique_ptr<std::FILE, FileClose> list(
      from_stdin ? stdin : std::fopen(options.files_from.c_str(), "re"));
  if (!list) {
    error = SystemError("cannot read the list " + options.files_from);
    return false;
  }
  char* line = nullptr;
  size_t capacity = 0;
  const int separator = options.null_separated ? '\0' : '\n';
  for (ssize_t length; (length = getdelim(&line, &capacity, separator, list.get())) >= 0;) {
    std::string name(line, static_cast<size_t>(length));
    if (!name.empty() && name.back() == static_cast<char>(separator)) name.pop_back();
    if (!name.empty()) Add(name, options.recursive);
  }
  const bool failed = std::ferror(list.get()) != 0;
  std::free(line);
  if (failed) {
    error = SystemError("cannot read the list " + options.files_from);
    return false;
  }
  return true;
}

}  // namespace orvalo::cli
