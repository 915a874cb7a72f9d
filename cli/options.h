// The command line of orvalo: one record of options, one table of option
// names from which the usage text is made, and a parser (getopt_long) that
// accepts nothing it cannot interpret exactly. The parser only returns what
// it found or why it refused; main decides what to print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalo::cli {

// Exit statuses, as the usage text and the man page document them.
constexpr int EXIT_ALL_DONE = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// -j accepts 1 to this many worker processes.
constexpr uint32_t MAX_JOBS = 256;

// A page's time limit: the default, and the largest accepted (a day).
constexpr uint32_t DEFAULT_PAGE_TIMEOUT_SECONDS = 300;
constexpr uint32_t MAX_PAGE_TIMEOUT_SECONDS = 86400;

// The pixels the corrected pages of one file may come to, in millions: 4096
// megapixels are 512 MiB of 1-bit pages, held until the file is written.
constexpr uint32_t DEFAULT_FILE_MEGAPIXELS = 4096;
constexpr uint32_t MAX_FILE_MEGAPIXELS = 1u << 20;

// The name that stands for standard input (as INPUT, --files-from) or
// standard output (as -o).
inline constexpr const char* STANDARD_STREAM = "-";

// Which rule decides a page's turn: the four-way library's (which quarter
// turn makes it upright) or the engine's own (a quarter turn clockwise when
// the page lies on its side).
enum class Decision : uint8_t { kFourWay, kEngine };

struct Options {
  std::vector<std::string> inputs;  // as named on the command line
  std::string files_from;           // --files-from: a list of inputs, "-" for standard input
  bool null_separated = false;      // -0: that list's names end with NUL
  bool recursive = false;           // -r: folders among the inputs are walked
  std::string output;               // -o: the one output file, "-" for standard output
  std::string output_dir;           // -d: the folder for every output
  std::string format;               // --format: output extension, without the dot
  bool in_place = false;            // an output may replace its own input
  bool skip_existing = false;       // an output newer than its input is not redone
  bool json = false;                // JSON Lines instead of "FILE: turned" lines
  bool blocks = false;              // --blocks: the block list in each JSON record
  Decision decision = Decision::kFourWay;
  double min_confidence = -1;  // the four-way threshold; negative: the library's own
  bool engine_page = false;    // write the engine's 1-bit result page, not the scan
  uint32_t jobs = 0;           // 0: one worker process per usable processor
  uint32_t page_timeout_seconds = DEFAULT_PAGE_TIMEOUT_SECONDS;  // 0: no limit
  uint32_t file_megapixels = DEFAULT_FILE_MEGAPIXELS;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood
};

// Reads argv as getopt_long does (it may reorder argv's pointers).
ParsedOptions ParseOptions(int argc, char** argv);

// The usage text, its option lines made from the option table and wrapped
// to 80 columns.
std::string UsageText();

}  // namespace orvalo::cli
