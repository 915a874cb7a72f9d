// What orvalo says about a finished file: a verdict line or a JSON object per
// page for standard output, a failure line for standard error, and the
// counts that the summary line adds up.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch.h"

namespace orvalo::cli {

struct ReportLine {
  bool failure = false;  // true: standard error
  std::string text;      // ends with a newline
};

struct Tally {
  size_t turned = 0;
  size_t kept = 0;
  size_t failed = 0;  // failure lines, of pages or of whole files
};

// "FILE[:PAGE]: turned", "... kept" or "... failed: REASON" (or JSON objects
// instead of the first two), in page order. A file that failed as a whole
// gives its one failure line; pages are numbered from 1, and only in files of
// several pages.
std::vector<ReportLine> FileReport(const FileResult& file, bool json, Tally& tally);

// One JSON Lines object for a corrected page.
std::string JsonLine(const std::string& file, uint32_t page_number, const PageReport& report);

std::string SummaryLine(size_t files, const Tally& tally);

}  // namespace orvalo::cli
