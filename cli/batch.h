// A run over many files: page tasks go to the worker processes, results come
// back in whatever order the workers finish, each file is written once all
// its pages are decided, and files are handed to the observer in input
// order, but for the files refused before any page is read, which are all
// handed over first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "output_plan.h"
#include "page_correction.h"

namespace orvalo::cli {

struct FileResult {
  std::string input;
  std::string output;              // empty: nothing is written; "-": standard output
  uint32_t page_count = 0;         // 0 when the file could not be read
  std::vector<PageOutcome> pages;  // in page order, without their pixels
  std::string failure;             // the file as a whole failed: refused or not written
  bool skipped = false;            // its output was up to date; nothing was read
};

// Counts for the progress bar. Files refused or skipped before the work are
// not among the files to do.
struct BatchProgress {
  size_t files_total = 0;  // files to correct
  size_t files_done = 0;
  size_t pages_done = 0;  // corrected
  size_t pages_failed = 0;
  size_t files_skipped = 0;
};

class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // Called once per input when the file is finished: first every file
  // refused before the work, then the others in input order.
  virtual void FileDone(const FileResult& file) = 0;
  virtual void Progress(const BatchProgress& progress) = 0;
};

struct BatchLimits {
  uint32_t jobs = 1;                // worker processes
  uint32_t page_time_limit_ms = 0;  // a page that takes longer fails; 0: no limit
  // A multi-page file whose pages come to more pixels than this fails as a
  // whole (with --engine-page its pages are held until it is written).
  uint64_t file_pixel_limit = 0;
  DecisionSettings settings;
};

void RunBatch(const std::vector<PlannedFile>& plan, const BatchLimits& limits,
              BatchObserver& observer);

}  // namespace orvalo::cli
