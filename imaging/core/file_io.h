// Whole-file reads bounded by the size limit, and writes that replace a file
// only once the new contents are complete on disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::imaging {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes `bytes` to a new file in the target's folder and renames it over
// `path`. On any failure the new file is removed and `path` is untouched.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string& error);

}  // namespace orvalo::imaging
