// The scheduler. Every file starts as one task, its first page; reading that
// page tells how many the file has, and the rest are queued at the front, so
// that a multi-page file is spread over the workers and finished before later
// files begin. A file of one page is written by the worker that corrected
// it; the pages of a longer file come back to be written together, and stay
// in memory only until then, up to a bound on their pixels. A file's report
// waits only for the files before it.
#include "batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <new>

#include "outcome_codec.h"
#include "worker_pool.h"

namespace orvalo::cli {
namespace {

struct FileState {
  FileResult result;
  std::string format;  // the extension that names the format for standard output
  uint32_t pages_done = 0;
  uint64_t held_pixels = 0;  // of the corrected pages waiting to be written
  bool done = false;
  bool reported = false;
};

std::string WriteToStandardOutput(const std::vector<uint8_t>& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return std::strerror(errno);
    done += static_cast<size_t>(written);
  }
  return {};
}

// The corrected pages written as one file (or to standard output when the
// output is "-"): the kit's choice of format by extension for one page, TIFF
// for several. The reason when that fails.
std::string WritePages(const std::string& output, const std::string& format,
                       const std::vector<const CorrectedPage*>& pages) {
  std::vector<CxImage> images(pages.size());
  std::string error;
  for (size_t k = 0; k < images.size(); ++k) {
    if (!CorrectedImage(*pages[k], images[k], error)) return error;
  }
  std::vector<const CxImage*> pointers;
  for (const CxImage& image : images) pointers.push_back(&image);
  if (output == STANDARD_STREAM) {
    std::vector<uint8_t> bytes;
    const bool encoded = images.size() == 1 ? images[0].Encode("page." + format, bytes)
                                            : CxImage::EncodeTiffPages(pointers, bytes, error);
    if (!encoded) return images.size() == 1 ? images[0].GetLastError() : error;
    return WriteToStandardOutput(bytes);
  }
  if (images.size() == 1) {
    return images[0].Save(output) ? std::string() : images[0].GetLastError();
  }
  return CxImage::SaveTiffPages(output, pointers, error) ? std::string() : error;
}

// Runs in a worker: one page's outcome as bytes, whatever happens.
std::vector<uint8_t> CorrectTask(const std::vector<PlannedFile>& plan, const PageTask& task) {
  const PlannedFile& file = plan[task.file];
  try {
    // Checked before and after the read: a file replaced or rewritten
    // meanwhile would mix pages of two files into one output.
    const bool unchanged_before = IsSameFile(file.source, file.identity);
    PageOutcome outcome = CorrectFilePage(file.source, task.page, !file.output.empty());
    if (!unchanged_before || !IsSameFile(file.source, file.identity)) {
      outcome = PageOutcome{};
      outcome.error = "the file changed during the run (replaced or rewritten)";
    }
    if (outcome.error.empty() && outcome.page_count == 1 && !file.output.empty()) {
      outcome.write_error = WritePages(file.output, file.format, {&outcome.page});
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
  Batch(const std::vector<PlannedFile>& plan, const BatchLimits& limits, BatchObserver& observer)
      : pool_(limits.jobs, limits.page_time_limit_ms,
              [&plan](const PageTask& task) { return CorrectTask(plan, task); }),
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
    if (task.page == 0) LearnPageCount(task.file, outcome.page_count);
    ++(outcome.error.empty() ? progress_.pages_done : progress_.pages_failed);
    if (task.page < file.result.pages.size()) {
      const PageReport& report = outcome.page.report;
      if (!outcome.page.rows.empty()) {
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

  void LearnPageCount(uint32_t index, uint32_t count) {
    FileResult& file = files_[index].result;
    file.page_count = count;
    file.pages.resize(1);
    const bool to_stdout = file.output == STANDARD_STREAM;
    const std::string written_as = to_stdout ? "page." + files_[index].format : file.output;
    if (count > 1 && !file.output.empty() && !IsTiffName(written_as)) {
      file.failure = "its " + std::to_string(count) +
                     " pages can be written only as one TIFF file, not as " +
                     (to_stdout ? files_[index].format : file.output);
      return;
    }
    if (count > 1) file.pages.resize(count);
    for (uint32_t page = count; page-- > 1;) queue_.push_front({index, page});
  }

  // The file's pages would take more memory than a file may: it fails as a
  // whole, its held pages are let go and its queued pages are not read.
  void GiveUp(uint32_t index) {
    FileState& file = files_[index];
    file.result.failure = "its pages come to more than " +
                          std::to_string(file_pixel_limit_ / 1000000) +
                          " megapixels (--max-file-megapixels), too many to hold until it is "
                          "written";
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
        std::vector<const CorrectedPage*> pages;
        for (const PageOutcome& page : result.pages) pages.push_back(&page.page);
        try {
          error = WritePages(result.output, file.format, pages);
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

  WorkerPool pool_;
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
