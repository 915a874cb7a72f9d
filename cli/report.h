// What orvalo says about a finished file: a verdict line or a JSON record per
// page, a failure line or record, a skip, and the counts that the summary
// line adds up.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch.h"

namespace orvalo::cli {

// The version of the JSON record's fields; raised when a field changes its
// meaning or goes away, not when one is added.
constexpr int JSON_RECORD_VERSION = 2;

struct ReportLine {
  bool failure = false;  // true: standard error, unless the report is JSON
  std::string text;      // ends with a newline
};

struct Tally {
  size_t turned = 0;
  size_t kept = 0;    // undecided pages among them
  size_t failed = 0;  // failures of pages or of whole files
  size_t skipped = 0;
};

struct ReportStyle {
  bool json = false;
  bool blocks = false;  // the block list in each JSON page record
};

// "FILE[:PAGE]: turned 90" (180, 270), "... kept", "... undecided", "FILE:
// skipped" or "... failed: REASON"
// (or JSON records instead), in page order. A file that failed as a whole
// gives its one failure; pages are numbered from 1, and in lines only in
// files of several pages.
std::vector<ReportLine> FileReport(const FileResult& file, ReportStyle style, Tally& tally);

std::string SummaryLine(size_t files, const Tally& tally);

}  // namespace orvalo::cli
