// The batch's rules for one file, kept in one place so that a file corrected
// by the tool's workers and one corrected whole in another process (a Dask
// worker) are written and reported alike.
#include "file_correction.h"

#include <algorithm>
#include <new>

#include "image_formats.h"
#include "output_writing.h"

namespace orvalo::cli {
namespace {

// Takes one planned file from its pages to its output. Page 0 is corrected first, because its page
// count and format let FitOutput decide whether the output can hold the file and whether its pages
// count against the pixel limit. Once the pages are in, FinishFile writes them through
// WriteDecidedFile, either as the engine's pages or as the scan with one turn per page, in page
// order. Errors travel as text, where an empty string means success: a page's error stays in its
// outcome, while a refusal, a passed limit or a failed write becomes the failure of the whole
// file.
std::vector<int32_t> TurnsOf(const std::vector<PageOutcome>& pages) {
  std::vector<int32_t> turns;
  for (const PageOutcome& page : pages) turns.push_back(page.page.report.turn);
  return turns;
}

}  // namespace

PageOutcome CorrectPlannedPage(const PlannedFile& file, uint32_t page,
                               const DecisionSettings& settings, ScanFile& scan) {
  // Checked before and after the read: a file replaced or rewritten
  // meanwhile would mix pages of two files into one output.
  const bool unchanged_before = IsSameFile(file.source, file.identity);
  // The last argument is true only when the engine's pages are wanted and there is an output to
  // put them in.
  PageOutcome outcome = CorrectFilePage(scan, file.source, page, settings,
                                        settings.engine_page && !file.output.empty());
  if (!unchanged_before || !IsSameFile(file.source, file.identity)) {
    // Drops what was kept of the changed file, so that a later page is not taken from it.
    scan = ScanFile{};
    outcome = PageOutcome{};
    outcome.error = "the file changed during the run (replaced or rewritten)";
  }
  return outcome;
}

// Expects every page to be free of errors; both this file's FinishFile and the batch's worker
// check that first.
std::string WriteDecidedFile(const PlannedFile& file, const DecisionSettings& settings,
                             std::vector<PageOutcome>& pages) {
  if (settings.engine_page) {
    // Holds pointers into `pages`, which must not be resized before the write returns.
    std::vector<const CorrectedPage*> corrected;
    for (const PageOutcome& page : pages) corrected.push_back(&page.page);
    return WriteEnginePages(file.output, file.format, corrected);
  }
  bool lossless = true;
  std::string error = WriteScan(file, TurnsOf(pages), lossless);
  // The write gives one answer for the whole file; it is copied to the turned pages, and pages
  // with turn 0 keep their own value.
  for (PageOutcome& page : pages) {
    if (page.page.report.turn != 0) page.page.report.lossless = lossless;
  }
  return error;
}

// A file of several pages is written as one file in its own format (the
// scan), or as a TIFF file.
OutputFit FitOutput(const PlannedFile& file, uint32_t page_count, uint32_t format,
                    bool engine_page) {
  const bool to_stdout = file.output == STANDARD_STREAM;
  // Standard output has no extension to judge by, so a name is made up from the planned format for
  // the tests below.
  const std::string written_as = to_stdout ? "page." + file.format : file.output;
  const bool own_format = !engine_page && FormatOfName(written_as) == format;
  OutputFit fit;
  // A single page is never refused here. Three pages of a PDF may go to a .pdf or a .tif name but
  // not to a .png; with the engine's pages only the TIFF name remains.
  if (page_count > 1 && !file.output.empty() && !IsTiffName(written_as) && !own_format) {
    fit.refusal = "its " + std::to_string(page_count) +
                  " pages can be written only as one TIFF file or in its own format, not as " +
                  (to_stdout ? file.format : file.output);
    return fit;
  }
  const bool pdf_turns = own_format && format == static_cast<uint32_t>(imaging::ImageFormat::kPdf);
  fit.holds_pages = page_count > 1 && !file.output.empty() && !pdf_turns;
  return fit;
}

// The division rounds down: a limit of 2,500,000 pixels is reported as 2 megapixels.
std::string PixelLimitFailure(uint64_t pixel_limit) {
  return "its pages come to more than " + std::to_string(pixel_limit / 1000000) +
         " megapixels (--max-file-megapixels)";
}

// Needs at least one entry in `pages` when there is an output and no failure, since page 0 is read
// for the worker's result.
void FinishFile(const PlannedFile& file, const DecisionSettings& settings, FileResult& result) {
  const bool all_corrected = std::all_of(result.pages.begin(), result.pages.end(),
                                         [](const PageOutcome& p) { return p.error.empty(); });
  if (result.failure.empty() && !result.output.empty() && all_corrected) {
    std::string error = result.pages[0].write_error;
    // A one-page file may have been written by its worker already; then only the worker's error is
    // taken over and nothing is written twice.
    if (!result.pages[0].written) {
      try {
        error = WriteDecidedFile(file, settings, result.pages);
      } catch (const std::bad_alloc&) {
        error = "memory ran short";
      }
    }
    if (!error.empty()) result.failure = "cannot write " + result.output + ": " + error;
  }
  for (PageOutcome& page : result.pages) page.page.rows = {};
}

FileResult CorrectFileHere(const PlannedFile& file, const DecisionSettings& settings,
                           uint64_t file_pixel_limit) {
  FileResult result{file.input, file.output, 0, {}, file.refusal, file.skipped};
  if (!result.failure.empty() || result.skipped) return result;
  ScanFile scan;
  result.pages.resize(1);
  result.pages[0] = CorrectPlannedPage(file, 0, settings, scan);
  // Refers into `pages`, so it is read only before the resize below, which may move the elements.
  const PageOutcome& first = result.pages[0];
  result.page_count = first.page_count;
  const OutputFit fit = FitOutput(file, first.page_count, first.format, settings.engine_page);
  result.failure = fit.refusal;
  if (result.page_count > 1 && result.failure.empty()) result.pages.resize(result.page_count);
  uint64_t held_pixels = 0;
  // Page 0 is already in and is only counted. A page with an error does not end the loop: the
  // other pages are still corrected and reported, but FinishFile then writes nothing.
  for (uint32_t k = 0; k < result.pages.size() && result.failure.empty(); ++k) {
    if (k > 0) result.pages[k] = CorrectPlannedPage(file, k, settings, scan);
    const PageReport& report = result.pages[k].page.report;
    if (fit.holds_pages) held_pixels += uint64_t{report.output_width} * report.output_height;
    // Checked after each page, so the page that passes the limit has been corrected too. With
    // 100,000,000 pixels allowed and pages of 2480 x 3508, eleven come to 95,698,240 and the
    // twelfth fails the file.
    if (held_pixels > file_pixel_limit) result.failure = PixelLimitFailure(file_pixel_limit);
  }
  FinishFile(file, settings, result);
  return result;
}

}  // namespace orvalo::cli
