// Report lines. JSON is written by hand: the objects are flat but for the
// block list, and the only text in them, the file name, is escaped here.
#include "report.h"

#include <cstdio>

namespace orvalo::cli {
namespace {

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string JsonBlock(const BlockReport& block) {
  const char* kind = block.kind == BlockKind::kText ? "\"text\"" : "\"other\"";
  return std::string("{\"kind\":") + kind + ",\"left\":" + std::to_string(block.left) +
         ",\"top\":" + std::to_string(block.top) + ",\"right\":" + std::to_string(block.right) +
         ",\"bottom\":" + std::to_string(block.bottom) + "}";
}

std::string PageLabel(const FileResult& file, size_t page_index) {
  return file.page_count > 1 ? file.input + ":" + std::to_string(page_index + 1) : file.input;
}

}  // namespace

std::string JsonLine(const std::string& file, uint32_t page_number, const PageReport& report) {
  std::string blocks;
  for (const BlockReport& block : report.blocks) {
    blocks += (blocks.empty() ? "" : ",") + JsonBlock(block);
  }
  char milliseconds[32];
  std::snprintf(milliseconds, sizeof milliseconds, "%.3f", report.engine_ms);
  return "{\"file\":" + JsonString(file) + ",\"page\":" + std::to_string(page_number) +
         ",\"width\":" + std::to_string(report.width) +
         ",\"height\":" + std::to_string(report.height) +
         ",\"bits_per_pixel\":" + std::to_string(report.bits_per_pixel) +
         ",\"landscape\":" + (report.landscape ? "true" : "false") +
         ",\"output_width\":" + std::to_string(report.output_width) +
         ",\"output_height\":" + std::to_string(report.output_height) + ",\"blocks\":[" + blocks +
         "],\"deciding_block\":" +
         (report.deciding_block < 0 ? "null" : std::to_string(report.deciding_block)) +
         ",\"engine_ms\":" + milliseconds + "}\n";
}

std::vector<ReportLine> FileReport(const FileResult& file, bool json, Tally& tally) {
  if (!file.failure.empty()) {
    ++tally.failed;
    return {{true, file.input + ": failed: " + file.failure + "\n"}};
  }
  std::vector<ReportLine> lines;
  for (size_t k = 0; k < file.pages.size(); ++k) {
    const PageOutcome& page = file.pages[k];
    const PageReport& report = page.page.report;
    if (!page.error.empty()) {
      ++tally.failed;
      lines.push_back({true, PageLabel(file, k) + ": failed: " + page.error + "\n"});
      continue;
    }
    ++(report.landscape ? tally.turned : tally.kept);
    lines.push_back(
        {false, json ? JsonLine(file.input, static_cast<uint32_t>(k + 1), report)
                     : PageLabel(file, k) + (report.landscape ? ": turned\n" : ": kept\n")});
  }
  return lines;
}

std::string SummaryLine(size_t files, const Tally& tally) {
  return "orvalo: " + std::to_string(files) + (files == 1 ? " file: " : " files: ") +
         std::to_string(tally.turned) + (tally.turned == 1 ? " page" : " pages") + " turned, " +
         std::to_string(tally.kept) + " kept, " + std::to_string(tally.failed) + " failed\n";
}

}  // namespace orvalo::cli
