// Parsing orvalo's command line with getopt_long, so that it behaves as the
// tools it is used beside: bundled short flags ("-hV", "-rj2"), unique
// prefixes of long names ("--rec"), values attached or apart ("-j4",
// "--jobs=4", "-j 4"), options and inputs in any order, "--" ending the
// options and "-" an input. Every refusal names the argument at fault, and an
// unknown option is answered with the nearest known one.
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace orvalo::cli {
namespace {

constexpr size_t kUsageColumns = 80;
constexpr size_t kHelpColumn = 24;  // where the option's description starts

// getopt_long hands back one int for short and long options alike, so no two rows may share a key.
// ShownName, OptionLine and ShortOptions take a key below 256 as a short name.
enum Key : int {
  // Options without a short name get codes past every character.
  kFormat = 256,
  kInPlace,
  kFilesFrom,
  kSkipExisting,
  kJson,
  kBlocks,
  kPageTimeout,
  kFileMegapixels,
  kDecision,
  kMinConfidence,
  kEnginePage,
};

// A new row also needs a case in Apply: LongOptions, ShortOptions and the usage text pick it up
// from the table, but Apply stores nothing for a key it does not switch on.
struct OptionRow {
  int key;  // the short name's character, or a Key
  const char* long_name;
  const char* value;  // the value's name in the help, null for a flag
  const char* help;
};

// The one list of options: the parser, the usage text and the test that
// holds the man page to it all read it.
constexpr OptionRow kOptions[] = {
    {'o', "output", "FILE",
     "write the one input's corrected pages to FILE; its extension gives the format; "
     "- writes to standard output (with --format)"},
    {'d', "output-dir", "DIR",
     "write the outputs into DIR (made if missing), each at its input's path below "
     "the inputs' common folder"},
    {kFormat, "format", "EXT",
     "with -d or -o -: write EXT files (tif, png, bmp, webp, jpg, pnm, pbm, pgm, ppm; pdf "
     "from a PDF) instead of the input's own format"},
    {kInPlace, "in-place", nullptr,
     "allow an output to replace its own input; without -o or -d, replace every input"},
    {'r', "recursive", nullptr,
     "walk the folders among the inputs for images (hidden files only when named)"},
    {kFilesFrom, "files-from", "FILE",
     "read more inputs from FILE, one a line (- for standard input)"},
    {'0', "null", nullptr, "the names in --files-from end with NUL bytes, not newlines"},
    {kSkipExisting, "skip-existing", nullptr,
     "leave an input whose output exists and is newer than it; report it as skipped"},
    {kJson, "json", nullptr, "print one JSON object per page, failure and skip (JSON Lines)"},
    {kBlocks, "blocks", nullptr, "with --json: add the engine's layout blocks to each page"},
    {kDecision, "decision", "RULE",
     "four-way (default): turn each page by the quarter turn that makes it upright; engine: "
     "the engine's rule, a quarter turn clockwise when the page lies on its side"},
    {kMinConfidence, "min-confidence", "X",
     "with the four-way rule: decide only pages whose confidence is at least X (default: "
     "the library's threshold); an undecided page is kept"},
    {kEnginePage, "engine-page", nullptr,
     "write the engine's own 1-bit result page instead of the scan at its own depth; the "
     "engine's rule decides"},
    {'j', "jobs", "N",
     "correct pages in N worker processes (default: one per processor this process may "
     "run on)"},
    {kPageTimeout, "page-timeout", "SECONDS",
     "fail a page that takes longer than SECONDS, and go on (default: 300; 0: no limit)"},
    {kFileMegapixels, "max-file-megapixels", "N",
     "fail a multi-page file whose corrected pages come to more than N million pixels "
     "(default: 4096)"},
    {'h', "help", nullptr, "print this help and exit"},
    {'V', "version", nullptr, "print the version and exit"},
};

constexpr std::string_view kUsageHead =
    R"(Usage: orvalo [OPTION]... INPUT...
Straighten scanned pages: turn each page upright.

  orvalo INPUT -o OUTPUT       correct one file into OUTPUT
  orvalo INPUT... -d DIR       correct every file into DIR
  orvalo INPUT... --in-place   correct every file over itself
  orvalo INPUT...              only report what would be done

Every page of every input (all pages of a multi-page TIFF or PDF) is decided
on a 1-bit copy; what is written is the scan itself. A kept page is copied
byte for byte (with --in-place its file is not touched); a turned page is
turned by an exact quarter turn at its own depth, a JPEG losslessly where its
size allows, a PDF page by its /Rotate. An INPUT of - is an image read from
standard input. Each page gives a line "FILE[:PAGE]: turned 90" (180, 270:
degrees clockwise), "kept" or "undecided" (kept) on standard output (with
-o -, on standard error); a failure gives "FILE[:PAGE]: failed: REASON" on
standard error, and the others go on.

Options:
)";

constexpr std::string_view kUsageTail = R"(
Formats written: TIFF, PNG, BMP, PNM (pbm, pgm, ppm), WebP, JPEG (grey and
colour), and PDF from a PDF. Several pages are written as one file in the
input's own format, or as a TIFF. An output is written in full or not at
all; a file with a failed page is not written.

Exit status: 0 when every page was corrected, 1 when some page or file failed,
2 when the command line is wrong.
)";

// Null for a key that no row has. ParseOptions tests for that; Apply does not, and relies on its
// key having come from the table by way of getopt_long.
const OptionRow* FindKey(int key) {
  for (const OptionRow& option : kOptions) {
    if (option.key == key) return &option;
  }
  return nullptr;
}

std::string ShownName(const OptionRow& option) {
  return option.key < 256 ? std::string("-") + static_cast<char>(option.key)
                          : std::string("--") + option.long_name;
}

// Words of `text` wrapped to fit between `indent` and the usage width.
std::string Wrapped(std::string_view text, size_t first_column, size_t indent) {
  std::string out;
  size_t column = first_column;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the space before the word: at column 70 a word of 9 letters ends at 80 and stays,
    // one of 10 moves down. While column equals indent the line is still empty, so an overlong
    // word overruns rather than leave a blank line.
    if (column > indent && column + 1 + word.size() > kUsageColumns) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (column > indent) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out + "\n";
}

std::string OptionLine(const OptionRow& option) {
  std::string names = option.key < 256 ? std::string("  -") + static_cast<char>(option.key) + ", "
                                       : std::string("      ");
  names += std::string("--") + option.long_name;
  if (option.value != nullptr) names += std::string(" ") + option.value;
  // At least two spaces must part the names from the description. "-d, --output-dir DIR" comes to
  // 22 with its margin and just fits before column 24; --files-from FILE comes to 23, so its
  // description starts on the next line.
  if (names.size() + 2 > kHelpColumn)
    return names + "\n" + std::string(kHelpColumn, ' ') +
           Wrapped(option.help, kHelpColumn, kHelpColumn);
  return names + std::string(kHelpColumn - names.size(), ' ') +
         Wrapped(option.help, kHelpColumn, kHelpColumn);
}

// Edits (insertions, deletions, substitutions) that turn a into b.
size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the table is enough: row[j] is the cost of turning the letters of a read so far
  // into the first j of b. Before any are read, that is j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous row's value at j - 1, which the loop overwrites before the next step
    // needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The choices are to drop a letter of a, to add one of b, and to replace or keep one.
      // Swapped letters cost two: jsno to json is 2.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "unknown option '--jsno'; did you mean '--json'?" or an ambiguous prefix's
// candidates.
std::string UnknownLongOption(std::string_view argument) {
  // The argument must start with two dashes. For --json=1 the '=' is at 6, so 4 letters are taken;
  // without an '=' the count is huge and substr stops at the end.
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string matches;
  for (const OptionRow& option : kOptions) {
    if (std::string_view(option.long_name).starts_with(name)) {
      matches += (matches.empty() ? "" : ", ") + std::string("--") + option.long_name;
    }
  }
  // No option name contains a comma, so one here means two or more matches: --f gives "--format,
  // --files-from".
  if (matches.find(',') != std::string::npos) {
    return "option '--" + std::string(name) + "' is ambiguous: " + matches;
  }
  // getopt_long accepts a unique prefix by itself, so a single match here means that the name was
  // good and what it refused is a value attached to a flag, as in --json=1.
  if (!matches.empty()) return matches + " takes no value";
  const OptionRow* nearest = nullptr;
  // For jsno the limit is 4 / 2 + 1 = 3, so json at distance 2 is offered. Each better match
  // lowers the limit, and on a tie the earlier row stays.
  size_t best = name.size() / 2 + 1;  // further than this is no suggestion
  for (const OptionRow& option : kOptions) {
    const size_t distance = EditDistance(name, option.long_name);
    if (distance < best) {
      best = distance;
      nearest = &option;
    }
  }
  std::string error = "unknown option '--" + std::string(name) + "'";
  if (nearest != nullptr) error += "; did you mean '--" + std::string(nearest->long_name) + "'?";
  return error;
}

// A whole decimal number from `low` to `high`, nothing before or after it.
std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign and no leading space, and reports a number past 32 bits as an error
  // instead of wrapping it. On 4x it stops at the x, which is why stop must equal end.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Stores one option's value; an error text when the value is refused.
std::string Apply(int key, std::string_view value, Options& options) {
  const OptionRow* option = FindKey(key);
  const std::string shown = ShownName(*option);
  // An empty field stands for "not given", so an empty value must be refused: once stored, it
  // could not be told from a missing option. The numeric options have no such test, and the last
  // one given counts.
  auto set_once = [&](std::string& field) -> std::string {
    if (!field.empty()) return shown + " is given twice";
    if (value.empty()) return shown + " needs a non-empty value";
    field = value;
    return {};
  };
  switch (key) {
    case 'o':
      return set_once(options.output);
    case 'd':
      return set_once(options.output_dir);
    case kFilesFrom:
      return set_once(options.files_from);
    case kFormat:
      if (value.find_first_of("./") != std::string_view::npos) {
        return shown + " takes an extension without a dot, such as tif, not '" +
               std::string(value) + "'";
      }
      return set_once(options.format);
    case 'j':
    case kPageTimeout:
    case kFileMegapixels: {
      // Zero is a real value only for the page timeout. main reads 0 jobs as no number given and
      // picks its own count, so -j 0 is refused here rather than quietly meaning the default.
      const uint32_t low = key == kPageTimeout ? 0 : 1;
      const uint32_t high = key == 'j'            ? MAX_JOBS
                            : key == kPageTimeout ? MAX_PAGE_TIMEOUT_SECONDS
                                                  : MAX_FILE_MEGAPIXELS;
      const std::optional<uint32_t> number = ParseNumber(value, low, high);
      if (!number) {
        return shown + " takes a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not '" + std::string(value) + "'";
      }
      (key == 'j'            ? options.jobs
       : key == kPageTimeout ? options.page_timeout_seconds
                             : options.file_megapixels) = *number;
      return {};
    }
    case kInPlace:
      options.in_place = true;
      return {};
    case 'r':
      options.recursive = true;
      return {};
    case '0':
      options.null_separated = true;
      return {};
    case kSkipExisting:
      options.skip_existing = true;
      return {};
    case kJson:
      options.json = true;
      return {};
    case kBlocks:
      options.blocks = true;
      return {};
    case kEnginePage:
      options.engine_page = true;
      return {};
    case kDecision:
      if (value == "four-way") {
        options.decision = Decision::kFourWay;
      } else if (value == "engine") {
        options.decision = Decision::kEngine;
      } else {
        return shown + " takes four-way or engine, not '" + std::string(value) + "'";
      }
      return {};
    case kMinConfidence: {
      const std::string text(value);
      char* end = nullptr;
      const double number = text.empty() ? NAN : std::strtod(text.c_str(), &end);
      // The whole text must be used up, so 0.5x is refused, and the finite test turns away inf,
      // nan and 1e999. Negative numbers are kept out because CheckCombination takes 0 or more as
      // the sign that the option was given.
      if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number) ||
          number < 0) {
        return shown + " takes a number of 0 or more, not '" + text + "'";
      }
      options.min_confidence = number;
      return {};
    }
    case 'h':
      options.help = true;
      return {};
    case 'V':
      options.version = true;
      return {};
  }
  return {};
}

// The combinations that cannot be carried out, once every argument is read.
std::string CheckCombination(const Options& options) {
  // Only the first failed check is reported. A file of names counts as input here although it has
  // not been read yet and may be empty.
  if (options.inputs.empty() && options.files_from.empty()) return "no input files";
  if (!options.output.empty() && !options.output_dir.empty()) {
    return "-o and -d cannot be used together";
  }
  // Counts names only: a single folder passes here and may still hold many images, so main counts
  // again after Gather. --files-from is refused even if its list has one name.
  if (!options.output.empty() && (options.inputs.size() > 1 || !options.files_from.empty())) {
    return "-o takes exactly one input; use -d DIR for several";
  }
  const bool to_stdout = options.output == STANDARD_STREAM;
  if (!options.format.empty() && options.output_dir.empty() && !to_stdout) {
    return "--format goes with -d or -o - (with -o FILE the file's extension gives the format)";
  }
  if (to_stdout && options.format.empty()) {
    return "-o - needs --format to say what to write to standard output";
  }
  if (options.null_separated && options.files_from.empty()) return "-0 goes with --files-from";
  if (options.blocks && !options.json) return "--blocks goes with --json";
  // Covers both ways to choose the engine's rule, --decision engine and --engine-page. An explicit
  // threshold of 0 counts as given too.
  if (options.min_confidence >= 0 &&
      (options.decision != Decision::kFourWay || options.engine_page)) {
    return "--min-confidence goes with the four-way decision";
  }
  const auto stdin_inputs =
      std::count(options.inputs.begin(), options.inputs.end(), std::string(STANDARD_STREAM));
  // The list of names and an image would compete for one stream: "orvalo - --files-from -" comes
  // to 1 + 1 and is refused, as is "-" named twice.
  if (stdin_inputs + (options.files_from == STANDARD_STREAM ? 1 : 0) > 1) {
    return "standard input can be read only once";
  }
  if (stdin_inputs > 0 && !options.output_dir.empty()) {
    return "an image from standard input has no name to write under -d; use -o";
  }
  if (stdin_inputs > 0 && options.in_place && options.output.empty()) {
    return "an image from standard input cannot be replaced in place; use -o";
  }
  return {};
}

std::vector<option> LongOptions() {
  std::vector<option> longs;
  for (const OptionRow& row : kOptions) {
    // With a null flag pointer getopt_long returns the row's key, so --jobs and -j reach the same
    // case in Apply.
    longs.push_back({row.long_name, row.value != nullptr ? required_argument : no_argument,
                     nullptr, row.key});
  }
  // getopt_long is given no length and reads rows until this one of zeros.
  longs.push_back({nullptr, 0, nullptr, 0});
  return longs;
}

std::string ShortOptions() {
  std::string shorts = ":";  // ':' first: a missing value is told from an unknown option
  for (const OptionRow& row : kOptions) {
    if (row.key >= 256) continue;
    shorts += static_cast<char>(row.key);
    // A colon after a letter asks for a value; the whole table gives ":o:d:r0j:hV".
    if (row.value != nullptr) shorts += ':';
  }
  return shorts;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  const std::vector<option> longs = LongOptions();
  const std::string shorts = ShortOptions();
  opterr = 0;  // the errors are ours to word
  optind = 0;  // 0, not 1: getopt_long starts afresh
  for (;;) {
    const int key = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
    if (key == -1) break;
    if (key == '?' || key == ':') {
      // A long option is the argument getopt_long has just stepped past; a
      // short one may sit inside a bundle, so only its letter is known.
      const std::string_view argument = argv[std::max(optind - 1, 1)];
      const bool is_long = optopt == 0 || argument.starts_with("--");
      if (key == ':') {
        const OptionRow* option = FindKey(optopt);
        parsed.error =
            (option != nullptr ? ShownName(*option) : std::string(argument)) + " needs a value";
      } else if (is_long) {
        parsed.error = UnknownLongOption(argument);
      } else {
        parsed.error = "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
      }
      return parsed;
    }
    // A flag has a null optarg and gets an empty value, which its case ignores. An empty value
    // attached to an option, as in --output=, looks the same here and is left to Apply to refuse.
    parsed.error = Apply(key, optarg != nullptr ? optarg : "", options);
    if (!parsed.error.empty()) return parsed;
  }
  // getopt_long has by now moved the options it read ahead of the inputs, so what is left from
  // optind on is inputs in the order given, with a lone "-" and whatever followed "--" among them.
  for (int i = optind; i < argc; ++i) options.inputs.emplace_back(argv[i]);
  // --help and --version must work alone, so missing inputs are no error with them; an option
  // refused in the loop above still is.
  if (!options.help && !options.version) parsed.error = CheckCombination(options);
  return parsed;
}

std::string UsageText() {
  std::string text(kUsageHead);
  // OptionLine ends each entry with its own line break, so nothing is needed between the pieces.
  for (const OptionRow& option : kOptions) text += OptionLine(option);
  return text + std::string(kUsageTail);
}

}  // namespace orvalo::cli
