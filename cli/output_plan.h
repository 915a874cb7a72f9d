// Where each input's corrected pages go, decided before any page is read:
// the output's name, whether the kit can write a page under it, whether
// its folder is there to take it, whether writing it would destroy an input
// or another input's output, and, with --skip-existing, whether it is done
// already. Files are compared by identity (device and inode), so "a.tif",
// "./a.tif" and a link to it are one file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input_list.h"
#include "options.h"

namespace orvalo::cli {

// An input as it was when planned. Its pages are read one by one, by
// different workers, so each read checks that the file is still this one.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file the path names now; none when it is gone.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// False when the path no longer names the file with that identity.
bool IsSameFile(const std::string& path, const FileIdentity& identity);

struct PlannedFile {
  std::string input;     // as reported
  std::string source;    // what a worker opens
  std::string output;    // empty: report only; "-": standard output
  std::string format;    // the extension that names the format for standard output
  std::string refusal;   // why the file is not corrected at all; empty if it is
  bool skipped = false;  // its output is newer than it, and --skip-existing was given
  FileIdentity identity;
};

// Why the imaging kit cannot write a page under this name (the engine's 1-bit
// page, or a scan), judged by its extension; empty when it can.
std::string WriteRefusal(const std::string& output, bool engine_page);

// Makes the folder (and its parents) when missing. False, with the reason,
// when it cannot be made or is not a folder.
bool PrepareOutputFolder(const std::string& folder, std::string& error);

// With -d, an input's output is its path below the deepest folder common to
// the inputs that are read (the folder that holds a named file, or a walked
// folder itself),
// put below the output folder, so equal names in different folders never meet.
std::vector<PlannedFile> PlanOutputs(const Options& options, const std::vector<InputFile>& inputs);

// The kit's code of the format the name's extension says; 0 for none.
uint32_t FormatOfName(const std::string& path);

// True when the name's extension says TIFF, the one format the kit writes
// several pages into.
bool IsTiffName(const std::string& path);

}  // namespace orvalo::cli
