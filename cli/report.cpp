// Report lines. JSON is written by hand: the records are flat but for the
// block list, and their texts (names, reasons) are escaped in one place.
#include "report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "json_text.h"

namespace orvalo::cli {
namespace {

// A block as one closed JSON object. Every kind but kText is written as "other", and the edges go
// out as they stand in the report.
std::string JsonBlock(const BlockReport& block) {
  const char* kind = block.kind == BlockKind::kText ? "\"text\"" : "\"other\"";
  return std::string("{\"kind\":") + kind + ",\"left\":" + std::to_string(block.left) +
         ",\"top\":" + std::to_string(block.top) + ",\"right\":" + std::to_string(block.right) +
         ",\"bottom\":" + std::to_string(block.bottom) + "}";
}

// A name as a JSON string, with its bytes in base64 beside it when it is not
// UTF-8.
std::string JsonName(const char* field, const std::string& name) {
  // The field name goes in unescaped, here and in the _base64 key, so it must be a plain literal;
  // only the name passes through JsonString.
  std::string text = std::string("\"") + field + "\":";
  text += JsonString(name);
  if (!IsUtf8(name)) text += ",\"" + std::string(field) + "_base64\":\"" + Base64(name) + "\"";
  return text;
}

// The fields every record starts with.
std::string RecordHead(const FileResult& file, size_t page_index, const char* status,
                       bool written) {
  // SIZE_MAX as page_index means the whole file and gives "page":null; otherwise index 0 is
  // written as page 1. The head ends without a comma or closing brace, so each caller adds its own
  // fields, starting with a comma, and closes the object.
  std::string head =
      "{\"version\":" + std::to_string(JSON_RECORD_VERSION) + "," + JsonName("file", file.input) +
      ",\"page\":" + (page_index == SIZE_MAX ? "null" : std::to_string(page_index + 1)) +
      ",\"pages\":" + std::to_string(file.page_count) + ",\"status\":\"" + status + "\",";
  head += written && !file.output.empty() ? JsonName("output", file.output) : "\"output\":null";
  return head;
}

std::string FailureRecord(const FileResult& file, size_t page_index, const std::string& error) {
  return RecordHead(file, page_index, "failed", false) +
         ",\"turn\":null,\"error\":" + JsonString(error) + "}\n";
}

const char* PageStatus(const PageReport& report) {
  return report.turn != 0 ? "turned" : report.decided ? "kept" : "undecided";
}

// What the engine found, null where it did not run.
std::string EngineFields(const PageReport& report, ReportStyle style) {
  // The same keys appear as in the branch below, so whether the engine ran changes values but not
  // the set of fields; "blocks" depends on the style alone.
  if (!report.engine_ran) {
    return std::string(",\"landscape\":null") + (style.blocks ? ",\"blocks\":null" : "") +
           ",\"deciding_block\":null,\"engine_ms\":null";
  }
  std::string fields = std::string(",\"landscape\":") + (report.landscape ? "true" : "false");
  if (style.blocks) {
    std::string blocks;
    for (const BlockReport& block : report.blocks) {
      // JsonBlock never returns an empty text, so the list is empty only before the first block
      // and no leading comma arises.
      if (!blocks.empty()) blocks += ',';
      blocks += JsonBlock(block);
    }
    fields += ",\"blocks\":[" + blocks + "]";
  }
  char milliseconds[32];
  std::snprintf(milliseconds, sizeof milliseconds, "%.3f", report.engine_ms);
  return fields + ",\"deciding_block\":" +
         (report.deciding_block < 0 ? "null" : std::to_string(report.deciding_block)) +
         ",\"engine_ms\":" + milliseconds;
}

std::string PageRecord(const FileResult& file, size_t page_index, bool written, ReportStyle style) {
  const PageReport& report = file.pages[page_index].page.report;
  const bool four_way = report.decision == Decision::kFourWay;
  char confidence[32];
  std::snprintf(confidence, sizeof confidence, "%.4f", report.confidence);
  // "lossless" says something only about a turned page that reached an output; a page with turn 0
  // gets null even though its report holds the default true.
  const bool wrote_turn = written && !file.output.empty() && report.turn != 0;
  return RecordHead(file, page_index, PageStatus(report), written) +
         ",\"turn\":" + std::to_string(report.turn) + ",\"decision\":\"" +
         (four_way ? "four-way" : "engine") +
         "\",\"confidence\":" + (four_way ? confidence : "null") +
         ",\"lossless\":" + (wrote_turn ? (report.lossless ? "true" : "false") : "null") +
         ",\"width\":" + std::to_string(report.width) +
         ",\"height\":" + std::to_string(report.height) +
         ",\"bits_per_pixel\":" + std::to_string(report.bits_per_pixel) +
         ",\"output_width\":" + std::to_string(report.output_width) +
         ",\"output_height\":" + std::to_string(report.output_height) +
         EngineFields(report, style) + "}\n";
}

// "turned 90", "kept" or "undecided", and a note when a turn lost quality.
std::string PageVerdict(const PageReport& report, bool written) {
  if (report.turn == 0) return report.decided ? "kept" : "undecided";
  std::string verdict = "turned " + std::to_string(report.turn);
  if (written && !report.lossless) verdict += " (not lossless: decoded and encoded again)";
  return verdict;
}

// The file's page count decides, not the number of results: index 0 of a three-page a.tif gives
// "a.tif:1", while a one-page file gives just "a.tif".
std::string PageLabel(const FileResult& file, size_t page_index) {
  return file.page_count > 1 ? file.input + ":" + std::to_string(page_index + 1) : file.input;
}

}  // namespace

// A skip comes before a whole-file failure, and either one ends the report with a single line. The
// tally is added to and never reset, so one tally can run over many files.
std::vector<ReportLine> FileReport(const FileResult& file, ReportStyle style, Tally& tally) {
  if (file.skipped) {
    ++tally.skipped;
    return {{false, style.json ? RecordHead(file, SIZE_MAX, "skipped", true) + ",\"turn\":null}\n"
                               : file.input + ": skipped\n"}};
  }
  if (!file.failure.empty()) {
    ++tally.failed;
    return {{true, style.json ? FailureRecord(file, SIZE_MAX, file.failure)
                              : file.input + ": failed: " + file.failure + "\n"}};
  }
  // One failed page makes this false for the whole file. If page 2 of 3 fails, pages 1 and 3 still
  // report and count their turns, but their JSON records have null for "output" and "lossless".
  const bool written = std::all_of(file.pages.begin(), file.pages.end(),
                                   [](const PageOutcome& page) { return page.error.empty(); });
  std::vector<ReportLine> lines;
  for (size_t k = 0; k < file.pages.size(); ++k) {
    const PageOutcome& page = file.pages[k];
    const PageReport& report = page.page.report;
    if (!page.error.empty()) {
      ++tally.failed;
      lines.push_back({true, style.json ? FailureRecord(file, k, page.error)
                                        : PageLabel(file, k) + ": failed: " + page.error + "\n"});
      continue;
    }
    // The conditional picks the counter itself, which is then raised. Undecided pages with turn 0
    // land in kept; failed pages have already left the loop round, so each page counts once.
    ++(report.turn != 0 ? tally.turned : tally.kept);
    // PageRecord checks for an empty output path itself; PageVerdict never sees the file, so that
    // check is made here.
    lines.push_back({false, style.json
                                ? PageRecord(file, k, written, style)
                                : PageLabel(file, k) + ": " +
                                      PageVerdict(report, written && !file.output.empty()) + "\n"});
  }
  return lines;
}

// Turned and kept count pages, but failed also counts whole files, so the numbers need not add up
// to a page total. Two files with one page turned and two kept give "orvalo: 2 files: 1 page
// turned, 2 kept, 0 failed".
std::string SummaryLine(size_t files, const Tally& tally) {
  std::string line = "orvalo: " + std::to_string(files) + (files == 1 ? " file: " : " files: ") +
                     std::to_string(tally.turned) + (tally.turned == 1 ? " page" : " pages") +
                     " turned, " + std::to_string(tally.kept) + " kept, " +
                     std::to_string(tally.failed) + " failed";
  if (tally.skipped > 0) line += ", " + std::to_string(tally.skipped) + " skipped";
  return line + "\n";
}

}  // namespace orvalo::cli
