/*
 * Plans a whole run's outputs in one pass, then corrects planned files one at a time and returns
 * their report as text lines. FileJob carries the plan's result between the two steps, so
 * correction repeats no planning.
 */
#include "file_records.h"

#include "file_correction.h"
#include "input_list.h"
#include "output_plan.h"
#include "report.h"

namespace orvalo::python {

bool PlanFiles(const cli::Options& options, std::vector<FileJob>& jobs, std::string& error) {
  if (!options.output_dir.empty() && !cli::PrepareOutputFolder(options.output_dir, error)) {
    return false;
  }
  cli::InputList inputs;
  if (!inputs.Gather(options, error)) return false;
  for (const cli::PlannedFile& file : cli::PlanOutputs(options, inputs.files())) {
    // Refused inputs are queued too, with their reason, so they still reach the report.
    jobs.push_back({file.input, file.source, file.output, file.format, file.refusal});
  }
  return true;
}

std::vector<std::string> CorrectFileRecords(const FileJob& job, const cli::Options& options) {
  cli::PlannedFile file{job.input, job.source, job.output, job.format, job.refusal, false, {}};
  // A file gone since the plan fails its first page as a changed file.
  if (const std::optional<cli::FileIdentity> identity = cli::IdentityOf(job.source)) {
    file.identity = *identity;
  }
  // Widened before multiplying: 5000 megapixels is 5,000,000,000 pixels, past 32 bits.
  const cli::FileResult result = cli::CorrectFileHere(file, cli::SettingsOf(options),
                                                      uint64_t{options.file_megapixels} * 1000000);
  cli::Tally tally;
  std::vector<std::string> records;
  for (cli::ReportLine& line : cli::FileReport(result, {true, options.blocks}, tally)) {
    records.push_back(std::move(line.text));
  }
  return records;
}

}  // namespace orvalo::python
