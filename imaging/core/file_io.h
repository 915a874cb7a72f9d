// Whole-file reads bounded by the size limit, and writes that replace a file
// only once the new contents are complete on disk.
#pragma once

#include <signal.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::imaging {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes `bytes` to a new file in the target's folder and renames it over
// `path`. On any failure the new file is removed and `path` is untouched.
// A new file that takes the place of a path only when committed: written
// without a name where the file system allows it, else under a short
// temporary name beside the target with the polite signals held until that
// name is renamed or removed. Unless committed it is removed when the object
// ends, and the path is untouched. A symbolic link is written through.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool Open(const std::string& path, std::string& error);
  // Open for reading and writing, at its start; -1 when not open.
  int Descriptor() const { return file_; }
  // Puts the contents on disk and renames them over the path.
  bool Commit(std::string& error);

 private:
  void Discard();
  void ReleaseSignals();
  // Gives the file a temporary name in the target's folder.
  bool Name();

  std::string path_;
  std::string target_;
  int directory_ = -1;
  int file_ = -1;
  std::string temporary_;  // empty while the file has no name
  sigset_t previous_signals_{};
  bool signals_held_ = false;
};

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error);

}  // namespace orvalo::imaging
