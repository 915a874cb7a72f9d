// Writing a file's outputs once its pages are decided: the scan itself, kept
// byte for byte or turned at its own depth in its own format (or converted to
// the format the output's name asks for), or, on request, the engine's own
// 1-bit result pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "output_plan.h"
#include "page_correction.h"

namespace orvalo::cli {

// Writes the input's pages, page i turned by turns_degrees[i] clockwise, to
// the planned output ("-": standard output, in the planned format). The
// reason when that fails; `lossless` false when a turned page had to be
// decoded and encoded again in a lossy format. A kept file in its own format
// is copied byte for byte, and not touched at all when it is its own output.
std::string WriteScan(const PlannedFile& file, std::span<const int32_t> turns_degrees,
                      bool& lossless);

// The engine's corrected pages written as one file (or to standard output):
// the kit's choice of format by extension for one page, TIFF for several.
std::string WriteEnginePages(const std::string& output, const std::string& format,
                             const std::vector<const CorrectedPage*>& pages);

}  // namespace orvalo::cli
