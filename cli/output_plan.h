// Where each input's corrected pages go, decided before any page is read:
// the output's name, whether the kit can write a 1-bit page under it, and
// whether writing it would destroy an input or another input's output.
// Files are compared by identity (device and inode), so "a.tif", "./a.tif"
// and a link to it are one file.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace orvalo::cli {

struct PlannedFile {
  std::string input;
  std::string output;   // empty: report only
  std::string refusal;  // why the file is not corrected at all; empty if it is
};

// Why the imaging kit cannot write a corrected (1-bit) page under this name,
// judged by its extension; empty when it can.
std::string WriteRefusal(const std::string& output);

// Makes the folder (and its parents) when missing. False, with the reason,
// when it cannot be made or is not a folder.
bool PrepareOutputFolder(const std::string& folder, std::string& error);

std::vector<PlannedFile> PlanOutputs(const Options& options);

// True when the name's extension says TIFF, the one format that holds pages.
bool IsTiffName(const std::string& path);

}  // namespace orvalo::cli
