// The scheduler. Every file starts as one task, its first page; reading that
// page tells how many the file has, and the rest are queued at the front, so
// that a multi-page file is spread over the workers and finished before later
// files begin. A file of one page is written by the worker that corrected
// it; a longer file is written once all its pages are decided, page by page
// from the original (the engine's pages, with --engine-page, wait in memory
// until then); its pages' pixels are bounded either way. A file's report
// waits only for the files before it.
#include "batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <new>

#include "image_formats.h"
#include "outcome_codec.h"
#include "output_writing.h"
#include "worker_pool.h"

namespace orvalo::cli {
namespace {

struct FileState {
  FileResult result;
  std::string format;  // the extension that names the format for standard output
  uint32_t pages_done = 0;
  // Of the pages the file expands to when it is written: the engine's pages,
  // or the scan's pages decoded to be turned or converted (a PDF turned in
  // its own format decodes none).
  uint64_t held_pixels = 0;
  bool holds_pages = false;
  bool done = false;
  bool reported = false;
};

// The page turns of a file's outcomes, in page order.
std::vector<int32_t> TurnsOf(const std::vector<PageOutcome>& pages) {
  std::vector<int32_t> turns;
  for (const PageOutcome& page : pages) turns.push_back(page.page.report.turn);
  return turns;
}

// Writes the file's output from its decided pages; the reason when that fails.
std::string WriteFile(const PlannedFile& file, const DecisionSettings& settings,
                      std::vector<PageOutcome>& pages) {
  if (settings.engine_page) {
    std::vector<const CorrectedPage*> corrected;
    for (const PageOutcome& page : pages) corrected.push_back(&page.page);
    return WriteEnginePages(file.output, file.format, corrected);
  }
  bool lossless = true;
  std::string error = WriteScan(file, TurnsOf(pages), lossless);
  for (PageOutcome& page : pages) {
    if (page.page.report.turn != 0) page.page.report.lossless = lossless;
  }
  return error;
}

// Runs in a worker: one page's outcome as bytes, whatever happens. `scan` is
// the worker's own copy of the file it read last.
std::vector<uint8_t> CorrectTask(const std::vector<PlannedFile>& plan,
                                 const DecisionSettings& settings, ScanFile& scan,
                                 const PageTask& task) {
  const PlannedFile& file = plan[task.file];
  try {
    // Checked before and after the read: a file replaced or rewritten
    // meanwhile would mix pages of two files into one output.
    const bool unchanged_before = IsSameFile(file.source, file.identity);
    PageOutcome outcome = CorrectFilePage(scan, file.source, task.page, settings,
                                          settings.engine_page && !file.output.empty());
    if (!unchanged_before || !IsSameFile(file.source, file.identity)) {
      scan = ScanFile{};
      outcome = PageOutcome{};
      outcome.error = "the file changed during the run (replaced or rewritten)";
    }
    if (outcome.error.empty() && outcome.page_count == 1 && !file.output.empty()) {
      std::vector<PageOutcome> pages(1);
      pages[0] = std::move(outcome);
      pages[0].write_error = WriteFile(file, settings, pages);
      pages[0].written = true;
      pages[0].page.rows = {};
      outcome = std::move(pages[0]);
    }
    return EncodeOutcome(outcome);
  } catch (const std::bad_alloc&) {
    scan = ScanFile{};
    PageOutcome outcome;
    outcome.error = "memory ran short";
    return EncodeOutcome(outcome);
  }
}

class Batch {
 public:
  Batch(const std::vector<PlannedFile>& plan, const BatchLimits& limits, BatchObserver& observer)
      : pool_(limits.jobs, limits.page_time_limit_ms,
              [&plan, &limits, this](const PageTask& task) {
                return CorrectTask(plan, limits.settings, worker_scan_, task);
              }),
        plan_(plan),
        settings_(limits.settings),
        observer_(observer),
        file_pixel_limit_(limits.file_pixel_limit) {
    for (const PlannedFile& planned : plan) {
      FileState& file = files_.emplace_back();
      file.result.input = planned.input;
      file.result.output = planned.output;
      file.result.failure = planned.refusal;
      file.result.skipped = planned.skipped;
      file.format = planned.format;
      file.done = !planned.refusal.empty() || planned.skipped;
      if (planned.skipped) ++progress_.files_skipped;
      if (!file.done) queue_.push_back({static_cast<uint32_t>(files_.size() - 1), 0});
    }
    progress_.files_total = queue_.size();
  }

  void Run() {
    for (FileState& file : files_) {
      if (!file.result.failure.empty()) Hand(file);
    }
    Report();
    observer_.Progress(progress_);
    while (!queue_.empty() || pool_.Busy()) {
      Dispatch();
      if (!pool_.Busy()) continue;
      FinishedTask finished = pool_.WaitForOne();
      PageOutcome outcome;
      try {
        if (!finished.failure.empty()) {
          outcome.error = finished.failure;
        } else if (!DecodeOutcome(finished.result, outcome)) {
          outcome = PageOutcome{};
          outcome.error = "a worker process sent a garbled result";
        }
      } catch (const std::bad_alloc&) {
        outcome = PageOutcome{};
        outcome.error = "memory ran short for the corrected page";
      }
      Accept(finished.task, std::move(outcome));
    }
  }

 private:
  // Hands out queued tasks while workers are free. A task no worker can take
  // waits for a busy one, or fails when there is none.
  void Dispatch() {
    while (!queue_.empty() && pool_.CanTake()) {
      const PageTask task = queue_.front();
      queue_.pop_front();
      std::string error;
      if (pool_.Submit(task, error)) continue;
      if (pool_.Busy()) {
        queue_.push_front(task);
        return;
      }
      PageOutcome outcome;
      outcome.error = error;
      Accept(task, std::move(outcome));
    }
  }

  void Accept(const PageTask& task, PageOutcome outcome) {
    FileState& file = files_[task.file];
    if (task.page == 0) LearnPageCount(task.file, outcome.page_count, outcome.format);
    ++(outcome.error.empty() ? progress_.pages_done : progress_.pages_failed);
    if (task.page < file.result.pages.size()) {
      const PageReport& report = outcome.page.report;
      if (file.holds_pages) {
        file.held_pixels += uint64_t{report.output_width} * report.output_height;
      }
      file.result.pages[task.page] = std::move(outcome);
      if (file.held_pixels > file_pixel_limit_ && file.result.failure.empty()) {
        GiveUp(task.file);
      }
      if (!file.result.failure.empty()) file.result.pages[task.page].page.rows = {};
    }
    if (++file.pages_done == file.result.pages.size()) Finish(file);
    Report();
    observer_.Progress(progress_);
  }

  // A file of several pages is written as one file in its own format (the
  // scan), or as a TIFF file.
  void LearnPageCount(uint32_t index, uint32_t count, uint32_t format) {
    FileState& state = files_[index];
    FileResult& file = state.result;
    file.page_count = count;
    file.pages.resize(1);
    const bool to_stdout = file.output == STANDARD_STREAM;
    const std::string written_as = to_stdout ? "page." + state.format : file.output;
    const uint32_t output_format = FormatOfName(written_as);
    const bool own_format = !settings_.engine_page && output_format == format;
    if (count > 1 && !file.output.empty() && !IsTiffName(written_as) && !own_format) {
      file.failure = "its " + std::to_string(count) +
                     " pages can be written only as one TIFF file or in its own format, not as " +
                     (to_stdout ? state.format : file.output);
      return;
    }
    const bool pdf_turns =
        own_format && format == static_cast<uint32_t>(imaging::ImageFormat::kPdf);
    state.holds_pages = count > 1 && !file.output.empty() && !pdf_turns;
    if (count > 1) file.pages.resize(count);
    for (uint32_t page = count; page-- > 1;) queue_.push_front({index, page});
  }

  // The file's pages come to more pixels than a file may: it fails as a
  // whole, its held pages are let go and its queued pages are not read.
  void GiveUp(uint32_t index) {
    FileState& file = files_[index];
    file.result.failure = "its pages come to more than " +
                          std::to_string(file_pixel_limit_ / 1000000) +
                          " megapixels (--max-file-megapixels)";
    for (PageOutcome& page : file.result.pages) page.page.rows = {};
    const size_t queued = queue_.size();
    std::erase_if(queue_, [index](const PageTask& task) { return task.file == index; });
    file.pages_done += static_cast<uint32_t>(queued - queue_.size());
  }

  void Finish(FileState& file) {
    file.done = true;
    ++progress_.files_done;
    FileResult& result = file.result;
    const bool all_corrected = std::all_of(result.pages.begin(), result.pages.end(),
                                           [](const PageOutcome& p) { return p.error.empty(); });
    if (result.failure.empty() && !result.output.empty() && all_corrected) {
      std::string error = result.pages[0].write_error;
      if (!result.pages[0].written) {
        try {
          error =
              WriteFile(plan_[static_cast<size_t>(&file - files_.data())], settings_, result.pages);
        } catch (const std::bad_alloc&) {
          error = "memory ran short";
        }
      }
      if (!error.empty()) result.failure = "cannot write " + result.output + ": " + error;
    }
    for (PageOutcome& page : result.pages) page.page.rows = {};
  }

  void Hand(FileState& file) {
    observer_.FileDone(file.result);
    file.result.pages = {};
    file.reported = true;
  }

  // Hands every finished file to the observer, in input order.
  void Report() {
    while (next_report_ < files_.size() && files_[next_report_].done) {
      if (!files_[next_report_].reported) Hand(files_[next_report_]);
      ++next_report_;
    }
  }

  // Used only inside the workers, each of which has its own copy.
  ScanFile worker_scan_;
  WorkerPool pool_;
  const std::vector<PlannedFile>& plan_;
  DecisionSettings settings_;
  BatchObserver& observer_;
  std::vector<FileState> files_;
  std::deque<PageTask> queue_;
  size_t next_report_ = 0;
  BatchProgress progress_;
  uint64_t file_pixel_limit_;
};

}  // namespace

void RunBatch(const std::vector<PlannedFile>& plan, const BatchLimits& limits,
              BatchObserver& observer) {
  Batch batch(plan, limits, observer);
  batch.Run();
}

}  // namespace orvalo::cli
