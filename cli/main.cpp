// orvalo: straightens scanned pages from the command line, many files at a
// time. main reads the options, prepares the output folder, plans the
// outputs and runs the batch; it alone prints, and it alone decides the exit
// status. The results go to standard output, one line or JSON object per
// page and in input order, so that scripts can read them; failures, the
// progress bar and the summary go to standard error.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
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
  Printer(bool json, bool progress) : json_(json), progress_(stderr, progress) {}

  void FileDone(const FileResult& file) override {
    progress_.Clear();
    for (const orvalo::cli::ReportLine& line : orvalo::cli::FileReport(file, json_, tally_)) {
      // Flushed line by line: the two streams keep their order on a terminal,
      // and a reader at the end of a pipe gets each result when it is ready.
      std::FILE* stream = line.failure ? stderr : stdout;
      std::fputs(line.text.c_str(), stream);
      std::fflush(stream);
    }
  }

  void Progress(size_t files_done, size_t files_total, size_t pages_done) override {
    progress_.Show(files_done, files_total, pages_done);
  }

  const orvalo::cli::Tally& Finish() {
    progress_.Clear();
    return tally_;
  }

 private:
  bool json_;
  orvalo::cli::ProgressBar progress_;
  orvalo::cli::Tally tally_;
};

int UsageError(const std::string& error) {
  std::fprintf(stderr, "orvalo: %s\nTry 'orvalo --help' for more information.\n", error.c_str());
  return orvalo::cli::EXIT_USAGE;
}

uint32_t DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : std::min<uint32_t>(cores, orvalo::cli::MAX_JOBS);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = orvalo::cli;
  const std::vector<const char*> arguments(argv + 1, argv + argc);
  cli::ParsedOptions parsed = cli::ParseOptions(arguments);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  cli::Options& options = parsed.options;
  if (options.help) {
    std::fwrite(cli::UsageText().data(), 1, cli::UsageText().size(), stdout);
    return cli::EXIT_ALL_DONE;
  }
  if (options.version) {
    std::printf("orvalo %s\n", ORVALO_VERSION);
    return cli::EXIT_ALL_DONE;
  }
  const std::string named_output =
      !options.format.empty() ? "output." + options.format : options.output;
  if (const std::string refusal = named_output.empty() ? "" : cli::WriteRefusal(named_output);
      !refusal.empty()) {
    return UsageError(refusal);
  }
  std::string error;
  if (!options.output_dir.empty() && !cli::PrepareOutputFolder(options.output_dir, error)) {
    std::fprintf(stderr, "orvalo: %s\n", error.c_str());
    return cli::EXIT_SOME_FAILED;
  }
  const bool batch = options.inputs.size() > 1 || !options.output_dir.empty();
  Printer printer(options.json, batch && isatty(STDERR_FILENO));
  cli::RunBatch(cli::PlanOutputs(options), options.jobs == 0 ? DefaultJobs() : options.jobs,
                printer);
  const cli::Tally& tally = printer.Finish();
  if (batch) std::fputs(cli::SummaryLine(options.inputs.size(), tally).c_str(), stderr);
  return tally.failed == 0 ? cli::EXIT_ALL_DONE : cli::EXIT_SOME_FAILED;
}
