// The scheduler. Every file starts as one task, its first page; reading that
// page tells how many the file has, and the rest are queued at the front, so
// that a multi-page file is spread over the workers and finished before later
// files begin. A file of one page is written by the worker that corrected
// it; the pages of a longer file come back to be written together, and stay
// in memory only until then. A file's report waits only for the files
// before it.
#include "batch.h"

#include <algorithm>
#include <deque>
#include <new>

#include "outcome_codec.h"
#include "worker_pool.h"

namespace orvalo::cli {
namespace {

struct FileState {
  FileResult result;
  uint32_t pages_done = 0;
  bool done = false;
};

// The corrected pages written as one file: the kit's choice of format by
// extension for one page, TIFF for several. The reason when that fails.
std::string WritePages(const std::string& output, const std::vector<const CorrectedPage*>& pages) {
  std::vector<CxImage> images(pages.size());
  std::string error;
  for (size_t k = 0; k < images.size(); ++k) {
    if (!CorrectedImage(*pages[k], images[k], error)) return error;
  }
  if (images.size() == 1) {
    return images[0].Save(output) ? std::string() : images[0].GetLastError();
  }
  std::vector<const CxImage*> pointers;
  for (const CxImage& image : images) pointers.push_back(&image);
  return CxImage::SaveTiffPages(output, pointers, error) ? std::string() : error;
}

// Runs in a worker: one page's outcome as bytes, whatever happens.
std::vector<uint8_t> CorrectTask(const std::vector<PlannedFile>& plan, const PageTask& task) {
  const PlannedFile& file = plan[task.file];
  try {
    PageOutcome outcome = CorrectFilePage(file.input, task.page, !file.output.empty());
    if (outcome.error.empty() && outcome.page_count == 1 && !file.output.empty()) {
      outcome.write_error = WritePages(file.output, {&outcome.page});
      outcome.written = true;
      outcome.page.rows = {};
    }
    return EncodeOutcome(outcome);
  } catch (const std::bad_alloc&) {
    PageOutcome outcome;
    outcome.error = "memory ran short";
    return EncodeOutcome(outcome);
  }
}

class Batch {
 public:
  Batch(const std::vector<PlannedFile>& plan, uint32_t jobs, BatchObserver& observer)
      : pool_(jobs, [&plan](const PageTask& task) { return CorrectTask(plan, task); }),
        observer_(observer) {
    for (const PlannedFile& planned : plan) {
      FileState& file = files_.emplace_back();
      file.result.input = planned.input;
      file.result.output = planned.output;
      file.result.failure = planned.refusal;
      file.done = !planned.refusal.empty();
      if (file.done) {
        ++files_done_;
      } else {
        queue_.push_back({static_cast<uint32_t>(files_.size() - 1), 0});
      }
    }
  }

  void Run() {
    Report();
    while (!queue_.empty() || pool_.Busy()) {
      Dispatch();
      if (!pool_.Busy()) continue;
      FinishedTask finished = pool_.WaitForOne();
      PageOutcome outcome;
      if (!finished.failure.empty()) {
        outcome.error = finished.failure;
      } else if (!DecodeOutcome(finished.result, outcome)) {
        outcome = PageOutcome{};
        outcome.error = "a worker process sent a garbled result";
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
    if (task.page == 0) LearnPageCount(task.file, outcome.page_count);
    if (task.page < file.result.pages.size()) file.result.pages[task.page] = std::move(outcome);
    ++pages_done_;
    if (++file.pages_done == file.result.pages.size()) Finish(file);
    Report();
    observer_.Progress(files_done_, files_.size(), pages_done_);
  }

  void LearnPageCount(uint32_t index, uint32_t count) {
    FileResult& file = files_[index].result;
    file.page_count = count;
    file.pages.resize(1);
    if (count > 1 && !file.output.empty() && !IsTiffName(file.output)) {
      file.failure = "its " + std::to_string(count) +
                     " pages can be written only as one TIFF file, not as " + file.output;
      return;
    }
    if (count > 1) file.pages.resize(count);
    for (uint32_t page = count; page-- > 1;) queue_.push_front({index, page});
  }

  void Finish(FileState& file) {
    file.done = true;
    ++files_done_;
    FileResult& result = file.result;
    const bool all_corrected = std::all_of(result.pages.begin(), result.pages.end(),
                                           [](const PageOutcome& p) { return p.error.empty(); });
    if (result.failure.empty() && !result.output.empty() && all_corrected) {
      std::string error = result.pages[0].write_error;
      if (!result.pages[0].written) {
        std::vector<const CorrectedPage*> pages;
        for (const PageOutcome& page : result.pages) pages.push_back(&page.page);
        error = WritePages(result.output, pages);
      }
      if (!error.empty()) result.failure = "cannot write " + result.output + ": " + error;
    }
    for (PageOutcome& page : result.pages) page.page.rows = {};
  }

  // Hands every finished file to the observer, in input order.
  void Report() {
    while (next_report_ < files_.size() && files_[next_report_].done) {
      observer_.FileDone(files_[next_report_].result);
      files_[next_report_].result.pages = {};
      ++next_report_;
    }
  }

  WorkerPool pool_;
  BatchObserver& observer_;
  std::vector<FileState> files_;
  std::deque<PageTask> queue_;
  size_t next_report_ = 0;
  size_t files_done_ = 0;
  size_t pages_done_ = 0;
};

}  // namespace

void RunBatch(const std::vector<PlannedFile>& plan, uint32_t jobs, BatchObserver& observer) {
  Batch batch(plan, jobs, observer);
  batch.Run();
}

}  // namespace orvalo::cli
