// The command line of orvalo: one record of options, one usage text, and a
// parser that accepts nothing it cannot interpret exactly. The parser only
// returns what it found or why it refused; main decides what to print.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalo::cli {

// Exit statuses, as the usage text and the man page document them.
constexpr int EXIT_ALL_DONE = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// -j accepts 1 to this many worker processes.
constexpr uint32_t MAX_JOBS = 256;

struct Options {
  std::vector<std::string> inputs;
  std::string output;      // -o: the one output file
  std::string output_dir;  // -d: the folder for every output
  std::string format;      // --format: output extension for -d, without the dot
  bool in_place = false;   // an output may replace its own input
  bool json = false;       // JSON Lines instead of "FILE: turned" lines
  uint32_t jobs = 0;       // 0: one worker process per core
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParsedOptions ParseOptions(std::span<const char* const> arguments);

std::string_view UsageText();

}  // namespace orvalo::cli
