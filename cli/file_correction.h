// One file's work by the tool's rules, in pieces the batch calls from its
// worker processes and its scheduler, and whole in the calling process: the
// road of the Python package, whose files Dask spreads over its workers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch.h"

namespace orvalo::cli {

// Page `page` (0 first) of the planned input, corrected; an error when the
// file is no longer the one planned, before or after the read. `scan` keeps
// the file read last (see CorrectFilePage) and is let go when it changed.
PageOutcome CorrectPlannedPage(const PlannedFile& file, uint32_t page,
                               const DecisionSettings& settings, ScanFile& scan);

// Writes the file's output from its decided pages (the scan or the engine's
// pages); the reason when that fails. Marks turned pages lossless or not.
std::string WriteDecidedFile(const PlannedFile& file, const DecisionSettings& settings,
                             std::vector<PageOutcome>& pages);

// What a file of `page_count` pages, read in the kit's `format`, means for its
// output: why it cannot be written there (empty when it can), and whether its
// pages must be held until it is written (not so for a PDF turned by /Rotate).
struct OutputFit {
  std::string refusal;
  bool holds_pages = false;
};
OutputFit FitOutput(const PlannedFile& file, uint32_t page_count, uint32_t format,
                    bool engine_page);

// The failure of a file whose pages come to more than `pixel_limit`.
std::string PixelLimitFailure(uint64_t pixel_limit);

// Writes a file whose pages are all in, unless it failed, has no output, one
// of its pages failed or a worker wrote it already; a write that fails makes
// the file fail. Lets the pages' pixels go.
void FinishFile(const PlannedFile& file, const DecisionSettings& settings, FileResult& result);

// The whole file in this process, page by page, as the batch would do it.
FileResult CorrectFileHere(const PlannedFile& file, const DecisionSettings& settings,
                           uint64_t file_pixel_limit);

}  // namespace orvalo::cli
