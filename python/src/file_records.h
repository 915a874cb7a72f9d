// Files corrected by the command-line tool's own rules (cli/file_correction.h):
// outputs planned as the tool plans them, and each file corrected, written
// and reported as the tool does it, its records the tool's JSON lines. The
// plan is made once for all files; the files go to Dask's workers, each
// corrected whole where it lands.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace orvalo::python {

// What a worker needs of an input the plan accepted or refused.
struct FileJob {
  std::string input;    // as named, as the records give it
  std::string source;   // what is opened
  std::string output;   // empty: report only
  std::string format;   // --format
  std::string refusal;  // why it is not corrected; empty when it is
};

// The plan of `orvalo [-o OUTPUT | -d OUTPUT_DIR] [--format F] PATHS...`
// (options.inputs and those three), the output folder made when missing.
// False with the reason when the run cannot start at all.
bool PlanFiles(const cli::Options& options, std::vector<FileJob>& jobs, std::string& error);

// The file corrected and written; the tool's JSON records of it, one a line
// (options: decision, min_confidence, blocks, engine_page). The identity the
// file is checked against during the work is the one it has on arrival.
std::vector<std::string> CorrectFileRecords(const FileJob& job, const cli::Options& options);

}  // namespace orvalo::python
