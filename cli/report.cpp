// Report lines. JSON is written by hand: the records are flat but for the
// block list, and their texts (names, reasons) are escaped in one place.
#include "report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "json_text.h"

namespace orvalo::cli {
namespace {

// The engine turns a page that lies on its side a quarter turn clockwise:
// 270 degrees counter-clockwise, the direction the record counts in.
constexpr int kEngineTurnDegrees = 270;

std::string JsonBlock(const BlockReport& block) {
  const char* kind = block.kind == BlockKind::kText ? "\"text\"" : "\"other\"";
  return std::string("{\"kind\":") + kind + ",\"left\":" + std::to_string(block.left) +
         ",\"top\":" + std::to_string(block.top) + ",\"right\":" + std::to_string(block.right) +
         ",\"bottom\":" + std::to_string(block.bottom) + "}";
}

// A name as a JSON string, with its bytes in base64 beside it when it is not
// UTF-8.
std::string JsonName(const char* field, const std::string& name) {
  std::string text = "\"" + std::string(field) + "\":" + JsonString(name);
  if (!IsUtf8(name)) text += ",\"" + std::string(field) + "_base64\":\"" + Base64(name) + "\"";
  return text;
}

// The fields every record starts with.
std::string RecordHead(const FileResult& file, size_t page_index, const char* status,
                       bool written) {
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

std::string PageRecord(const FileResult& file, size_t page_index, bool written, ReportStyle style) {
  const PageReport& report = file.pages[page_index].page.report;
  std::string record = RecordHead(file, page_index, report.landscape ? "turned" : "kept", written) +
                       ",\"turn\":" + std::to_string(report.landscape ? kEngineTurnDegrees : 0);
  record += ",\"width\":" + std::to_string(report.width) +
            ",\"height\":" + std::to_string(report.height) +
            ",\"bits_per_pixel\":" + std::to_string(report.bits_per_pixel) +
            ",\"landscape\":" + (report.landscape ? "true" : "false") +
            ",\"output_width\":" + std::to_string(report.output_width) +
            ",\"output_height\":" + std::to_string(report.output_height);
  if (style.blocks) {
    std::string blocks;
    for (const BlockReport& block : report.blocks) {
      blocks += (blocks.empty() ? "" : ",") + JsonBlock(block);
    }
    record += ",\"blocks\":[" + blocks + "]";
  }
  char milliseconds[32];
  std::snprintf(milliseconds, sizeof milliseconds, "%.3f", report.engine_ms);
  return record + ",\"deciding_block\":" +
         (report.deciding_block < 0 ? "null" : std::to_string(report.deciding_block)) +
         ",\"engine_ms\":" + milliseconds + "}\n";
}

std::string PageLabel(const FileResult& file, size_t page_index) {
  return file.page_count > 1 ? file.input + ":" + std::to_string(page_index + 1) : file.input;
}

}  // namespace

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
    ++(report.landscape ? tally.turned : tally.kept);
    lines.push_back(
        {false, style.json ? PageRecord(file, k, written, style)
                           : PageLabel(file, k) + (report.landscape ? ": turned\n" : ": kept\n")});
  }
  return lines;
}

std::string SummaryLine(size_t files, const Tally& tally) {
  std::string line = "orvalo: " + std::to_string(files) + (files == 1 ? " file: " : " files: ") +
                     std::to_string(tally.turned) + (tally.turned == 1 ? " page" : " pages") +
                     " turned, " + std::to_string(tally.kept) + " kept, " +
                     std::to_string(tally.failed) + " failed";
  if (tally.skipped > 0) line += ", " + std::to_string(tally.skipped) + " skipped";
  return line + "\n";
}

}  // namespace orvalo::cli
