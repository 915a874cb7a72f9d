// The inputs of a run, gathered before any page is read: the names on the
// command line, the names read from --files-from, the images found by walking
// folders with -r, and an image on standard input. An input that cannot be
// read at all (missing, a folder without -r, a FIFO or device, a symbolic
// link loop, an unreadable folder) is kept with its reason, so that it is
// reported before the work starts and the others go on.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "options.h"

namespace orvalo::cli {

struct InputFile {
  std::string name;     // as reported: as named, or as found under a walked folder
  std::string source;   // what a worker opens: the name, or the copy of standard input
  std::string anchor;   // the folder its path counts from when outputs mirror the inputs
  std::string refusal;  // why it is not read at all; empty if it is
};

class InputList {
 public:
  InputList() = default;
  ~InputList();  // closes the copy of standard input
  InputList(const InputList&) = delete;
  InputList& operator=(const InputList&) = delete;

  // False, with the reason, when a list of names or standard input cannot be
  // read; an input that cannot be read is a refused entry, not an error.
  bool Gather(const Options& options, std::string& error);

  const std::vector<InputFile>& files() const { return files_; }

 private:
  void Add(const std::string& name, bool recursive);
  // The folders from the walked one up to its root, by identity, to tell a
  // symbolic link that leads back up from a folder met twice by two ways.
  using FolderChain = std::vector<std::pair<dev_t, ino_t>>;
  void Walk(const std::string& folder, const std::string& anchor, FolderChain& above);
  bool CopyStandardInput(std::string& error);

  std::vector<InputFile> files_;
  int standard_input_copy_ = -1;  // an anonymous file the workers inherit
};

}  // namespace orvalo::cli
