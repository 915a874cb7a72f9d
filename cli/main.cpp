// orvalo: straightens scanned pages from the command line, many files at a
// time. main reads the options, gathers the inputs, prepares the output
// folder, plans the outputs and runs the batch; it alone prints, and it alone
// decides the exit status. The results go to standard output, one line or
// JSON record per page and in input order, so that scripts can read them;
// failures (unless the report is JSON), the progress bar and the summary go
// to standard error. When the corrected image itself goes to standard output
// (-o -), every line goes to standard error.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "input_list.h"
#include "options.h"
#include "output_plan.h"
#include "progress.h"
#include "report.h"

namespace {

using orvalo::cli::BatchObserver;
using orvalo::cli::FileResult;

// Prints each finished file's lines and keeps the progress bar out of them.
class Printer final : public BatchObserver {
 public:
  Printer(orvalo::cli::ReportStyle style, std::FILE* results, bool progress)
      : style_(style), results_(results), progress_(stderr, progress) {}

  void FileDone(const FileResult& file) override {
    progress_.Clear();
    for (const orvalo::cli::ReportLine& line : orvalo::cli::FileReport(file, style_, tally_)) {
      // Flushed line by line: the two streams keep their order on a terminal,
      // and a reader at the end of a pipe gets each result when it is ready.
      std::FILE* stream = line.failure && !style_.json ? stderr : results_;
      std::fputs(line.text.c_str(), stream);
      std::fflush(stream);
    }
  }

  void Progress(const orvalo::cli::BatchProgress& progress) override { progress_.Show(progress); }

  const orvalo::cli::Tally& Finish() {
    progress_.Clear();
    return tally_;
  }

 private:
  orvalo::cli::ReportStyle style_;
  std::FILE* results_;
  orvalo::cli::ProgressBar progress_;
  orvalo::cli::Tally tally_;
};

int UsageError(const std::string& error) {
  std::fprintf(stderr, "orvalo: %s\nTry 'orvalo --help' for more information.\n", error.c_str());
  return orvalo::cli::EXIT_USAGE;
}

// One worker per processor this process may run on (taskset, cgroups'
// cpusets), not per processor in the machine.
uint32_t DefaultJobs() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int count = sched_getaffinity(0, sizeof usable, &usable) == 0
                        ? CPU_COUNT(&usable)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp<uint32_t>(static_cast<uint32_t>(std::max(count, 1)), 1, orvalo::cli::MAX_JOBS);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = orvalo::cli;
  cli::ParsedOptions parsed = cli::ParseOptions(argc, argv);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  cli::Options& options = parsed.options;
  if (options.help) {
    const std::string usage = cli::UsageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return cli::EXIT_ALL_DONE;
  }
  if (options.version) {
    std::printf("orvalo %s\n", ORVALO_VERSION);
    return cli::EXIT_ALL_DONE;
  }
  const bool to_stdout = options.output == cli::STANDARD_STREAM;
  const std::string named_output =
      !options.format.empty() ? "output." + options.format : options.output;
  if (const std::string refusal =
          named_output.empty() ? "" : cli::WriteRefusal(named_output, options.engine_page);
      !refusal.empty()) {
    return UsageError(refusal);
  }
  std::string error;
  if (!options.output_dir.empty() && !cli::PrepareOutputFolder(options.output_dir, error)) {
    std::fprintf(stderr, "orvalo: %s\n", error.c_str());
    return cli::EXIT_SOME_FAILED;
  }
  cli::InputList inputs;
  if (!inputs.Gather(options, error)) {
    std::fprintf(stderr, "orvalo: %s\n", error.c_str());
    return cli::EXIT_SOME_FAILED;
  }
  if (!options.output.empty() && inputs.files().size() != 1) {
    return UsageError("-o takes exactly one input; " + std::to_string(inputs.files().size()) +
                      " were found");
  }
  const bool batch = inputs.files().size() > 1 || !options.output_dir.empty();
  Printer printer({options.json, options.blocks}, to_stdout ? stderr : stdout,
                  batch && isatty(STDERR_FILENO));
  const cli::BatchLimits limits{
      options.jobs == 0 ? DefaultJobs() : options.jobs, options.page_timeout_seconds * 1000,
      uint64_t{options.file_megapixels} * 1000000, cli::SettingsOf(options)};
  cli::RunBatch(cli::PlanOutputs(options, inputs.files()), limits, printer);
  const cli::Tally& tally = printer.Finish();
  if (batch) std::fputs(cli::SummaryLine(inputs.files().size(), tally).c_str(), stderr);
  return tally.failed == 0 ? cli::EXIT_ALL_DONE : cli::EXIT_SOME_FAILED;
}
