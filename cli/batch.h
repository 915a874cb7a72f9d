// A run over many files: page tasks go to the worker processes, results come
// back in whatever order the workers finish, each file is written once all
// its pages are corrected, and files are handed to the observer in input
// order.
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
  std::string output;              // empty: nothing is written
  uint32_t page_count = 0;         // 0 when the file could not be read
  std::vector<PageOutcome> pages;  // in page order, without their pixels
  std::string failure;             // the file as a whole failed: refused or not written
};

class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // Called once per input, in input order, when the file is finished.
  virtual void FileDone(const FileResult& file) = 0;
  virtual void Progress(size_t files_done, size_t files_total, size_t pages_done) = 0;
};

// Corrects every planned file with up to `jobs` worker processes.
void RunBatch(const std::vector<PlannedFile>& plan, uint32_t jobs, BatchObserver& observer);

}  // namespace orvalo::cli
