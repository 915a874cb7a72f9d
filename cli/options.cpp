// Parsing orvalo's command line. Options and inputs may come in any order;
// "--" ends the options. A value option takes the next argument or an attached
// value ("-j4", "--jobs=4"). Every refusal names the argument at fault.
#include "options.h"

#include <charconv>
#include <optional>

namespace orvalo::cli {
namespace {

constexpr std::string_view kUsage =
    R"(Usage: orvalo [OPTION]... INPUT...
Straighten scanned pages that lie on their side.

  orvalo INPUT -o OUTPUT       correct one file into OUTPUT
  orvalo INPUT... -d DIR       correct every file into DIR, under its own name
  orvalo INPUT... --in-place   correct every file over itself
  orvalo INPUT...              only report what would be done

Every page of every input image (all pages of a multi-page TIFF) is reduced
to 1 bit when it has more, and turned upright when it lies on its side. Each page gives a line "FILE[:PAGE]: turned" or
"FILE[:PAGE]: kept" on standard output; a failure gives
"FILE[:PAGE]: failed: REASON" on standard error, and the others go on.

Options:
  -o, --output FILE     write the one input's corrected pages to FILE; its
                        extension gives the format
  -d, --output-dir DIR  write each input's corrected pages into DIR (made if
                        missing), under the input's file name
      --format EXT      with -d: write EXT files (tif, png, bmp, pbm, pnm)
                        instead of the input's own format
      --in-place        allow an output to replace its own input; without -o
                        or -d, replace every input
      --json            print one JSON object per page instead of a line
  -j, --jobs N          correct pages in N worker processes (default: one per
                        processor core)
  -h, --help            print this help and exit
  -V, --version         print the version and exit

Several pages are written as one multi-page TIFF file. An output is written
in full or not at all; a file with a failed page is not written.

Exit status: 0 when every page was corrected, 1 when some page or file failed,
2 when the command line is wrong.
)";

enum class Key { kOutput, kOutputDir, kFormat, kJobs, kInPlace, kJson, kHelp, kVersion };

struct OptionName {
  char short_name;  // 0: none
  std::string_view long_name;
  Key key;
  bool takes_value;
};

constexpr OptionName kOptionNames[] = {
    {'o', "output", Key::kOutput, true},   {'d', "output-dir", Key::kOutputDir, true},
    {0, "format", Key::kFormat, true},     {'j', "jobs", Key::kJobs, true},
    {0, "in-place", Key::kInPlace, false}, {0, "json", Key::kJson, false},
    {'h', "help", Key::kHelp, false},      {'V', "version", Key::kVersion, false},
};

const OptionName* FindLong(std::string_view name) {
  for (const OptionName& option : kOptionNames) {
    if (option.long_name == name) return &option;
  }
  return nullptr;
}

const OptionName* FindShort(char name) {
  for (const OptionName& option : kOptionNames) {
    if (option.short_name != 0 && option.short_name == name) return &option;
  }
  return nullptr;
}

// A whole decimal number from 1 to MAX_JOBS, nothing before or after it.
std::optional<uint32_t> ParseJobs(std::string_view text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1 || value > MAX_JOBS) {
    return std::nullopt;
  }
  return value;
}

// Stores one option's value; an error text when the value is refused.
std::string Apply(const OptionName& option, std::string_view shown, std::string_view value,
                  Options& options) {
  auto set_once = [&](std::string& field) -> std::string {
    if (!field.empty()) return std::string(shown) + " is given twice";
    if (value.empty()) return std::string(shown) + " needs a non-empty value";
    field = value;
    return {};
  };
  switch (option.key) {
    case Key::kOutput:
      return set_once(options.output);
    case Key::kOutputDir:
      return set_once(options.output_dir);
    case Key::kFormat:
      if (value.find_first_of("./") != std::string_view::npos) {
        return std::string(shown) + " takes an extension without a dot, such as tif, not '" +
               std::string(value) + "'";
      }
      return set_once(options.format);
    case Key::kJobs:
      if (const std::optional<uint32_t> jobs = ParseJobs(value)) {
        options.jobs = *jobs;
        return {};
      }
      return std::string(shown) + " takes a whole number from 1 to " + std::to_string(MAX_JOBS) +
             ", not '" + std::string(value) + "'";
    case Key::kInPlace:
      options.in_place = true;
      return {};
    case Key::kJson:
      options.json = true;
      return {};
    case Key::kHelp:
      options.help = true;
      return {};
    case Key::kVersion:
      options.version = true;
      return {};
  }
  return {};
}

// The combinations that cannot be carried out, once every argument is read.
std::string CheckCombination(const Options& options) {
  if (options.inputs.empty()) return "no input files";
  if (!options.output.empty() && !options.output_dir.empty()) {
    return "-o and -d cannot be used together";
  }
  if (!options.output.empty() && options.inputs.size() > 1) {
    return "-o takes exactly one input; use -d DIR for several";
  }
  if (!options.format.empty() && options.output_dir.empty()) {
    return "--format goes with -d (with -o the output's extension gives the format)";
  }
  return {};
}

// Reads the option at arguments[i] (and its value, moving i past it).
// Returns the error text, empty when the option was taken.
std::string ReadOption(std::span<const char* const> arguments, size_t& i, Options& options) {
  const std::string_view argument = arguments[i];
  const bool is_long = argument[1] == '-';
  const size_t equals = is_long ? argument.find('=') : std::string_view::npos;
  const std::string_view name = is_long ? argument.substr(2, equals - 2) : argument.substr(1, 1);
  const OptionName* option = is_long ? FindLong(name) : FindShort(argument[1]);
  const std::string shown = (is_long ? "--" : "-") + std::string(name);
  if (option == nullptr) return "unknown option '" + shown + "'";
  std::optional<std::string_view> value;
  if (equals != std::string_view::npos) {
    value = argument.substr(equals + 1);
  } else if (!is_long && argument.size() > 2) {
    value = argument.substr(2);
  }
  if (!option->takes_value && value) return shown + " takes no value";
  if (option->takes_value && !value) {
    if (i + 1 == arguments.size()) return shown + " needs a value";
    value = arguments[++i];
  }
  return Apply(*option, shown, value.value_or(""), options);
}

}  // namespace

ParsedOptions ParseOptions(std::span<const char* const> arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      options.inputs.emplace_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else {
      parsed.error = ReadOption(arguments, i, options);
      if (!parsed.error.empty() || options.help || options.version) return parsed;
    }
  }
  parsed.error = CheckCombination(options);
  return parsed;
}

std::string_view UsageText() { return kUsage; }

}  // namespace orvalo::cli
