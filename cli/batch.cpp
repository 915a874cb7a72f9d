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

#include "file_correction.h"
#include "outcome_codec.h"
#include "worker_pool.h"

namespace orvalo::cli {
namespace {

struct FileState {
  FileResult result;
  uint32_t pages_done = 0;
  // Of the pages to be held at once when the file is written: the engine's
  // pages, or the scan's pages decoded to be turned or converted (a PDF
  // turned in its own format holds none).
  uint64_t held_pixels = 0;
  bool holds_pages = false;
  bool done = false;
  bool reported = false;
};

// Runs in a worker: one page's outcome as bytes, whatever happens. `scan` is
// the worker's own copy of the file it read last.
std::vector<uint8_t> CorrectTask(const std::vector<PlannedFile>& plan,
                                 const DecisionSettings& settings, ScanFile& scan,
                                 const PageTask& task) {
  const PlannedFile& file = plan[task.file];
  try {
    PageOutcome outcome = CorrectPlannedPage(file, task.page, settings, scan);
    if (outcome.error.empty() && outcome.page_count == 1 && !file.output.empty()) {
      std::vector<PageOutcome> pages(1);
      pages[0] = std::move(outcome);
      pages[0].write_error = WriteDecidedFile(file, settings, pages);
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

  void LearnPageCount(uint32_t index, uint32_t count, uint32_t format) {
    FileState& state = files_[index];
    FileResult& file = state.result;
    file.page_count = count;
    file.pages.resize(1);
    const OutputFit fit = FitOutput(plan_[index], count, format, settings_.engine_page);
    if (!fit.refusal.empty()) {
      file.failure = fit.refusal;
      return;
    }
    state.holds_pages = fit.holds_pages;
    if (count > 1) file.pages.resize(count);
    for (uint32_t page = count; page-- > 1;) queue_.push_front({index, page});
  }

  // The file's pages come to more pixels than a file may: it fails as a
  // whole, its held pages are let go and its queued pages are not read.
  void GiveUp(uint32_t index) {
    FileState& file = files_[index];
    file.result.failure = PixelLimitFailure(file_pixel_limit_);
    for (PageOutcome& page : file.result.pages) page.page.rows = {};
    const size_t queued = queue_.size();
    std::erase_if(queue_, [index](const PageTask& task) { return task.file == index; });
    file.pages_done += static_cast<uint32_t>(queued - queue_.size());
  }

  void Finish(FileState& file) {
    file.done = true;
    ++progress_.files_done;
    FinishFile(plan_[static_cast<size_t>(&file - files_.data())], settings_, file.result);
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
