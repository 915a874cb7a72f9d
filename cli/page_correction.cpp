// One page's decision. The four-way library reads the 1-bit rows as they
// are. The engine counts rows from the page's bottom row as displayed (the
// first row of its exchange format), so for it the rows are turned over once
// on the way in and once on the way out, and the block list is read in the
// same pass, turned the same way.
#include "page_correction.h"

#include <cstring>
#include <filesystem>

#include "Orvalo.h"
#include "base/allocation.h"
#include "base/status.h"
#include "core/file_io.h"
#include "core/page_decision.h"
#include "image_formats.h"
#include "layout/page_blocks.h"
#include "orvalo_orientation.h"

namespace orvalo::cli {
namespace {

std::string EngineFailure(int32_t status) {
  const char* meaning = status == STATUS_NO_MEMORY          ? "memory ran short"
                        : status == ORVALO_STATUS_BAD_INPUT ? "not a usable 1-bit page"
                                                            : "unknown status";
  return "engine status " + std::to_string(status) + " (" + meaning + ")";
}

// The engine's record of the rows, bottom row first. ORVALO_STATUS_BAD_INPUT when
// the rows are not whole words or their bytes do not fit the engine's 32-bit
// sizes, as the exchange format refuses them.
int32_t EngineBitmap(const MonoRows& rows, MonoBitmap* bitmap) {
  const int64_t bytes = int64_t{rows.stride} * rows.height;
  if (rows.width > INT32_MAX || rows.height > INT32_MAX || bytes > INT32_MAX ||
      rows.stride != WordAlignedStride(rows.width)) {
    return ORVALO_STATUS_BAD_INPUT;
  }
  const auto height = static_cast<int32_t>(rows.height);
  const int32_t status =
      CreateMonoBitmap(height, static_cast<int32_t>(rows.width), static_cast<int32_t>(rows.stride),
                       rows.ink_is_zero ? 1 : 0, bitmap);
  if (status != STATUS_OK) return status;
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(bitmap->row0 + int64_t{y} * bitmap->stride,
                rows.top + int64_t{height - 1 - y} * rows.stride, rows.stride);
  }
  return STATUS_OK;
}

// The engine's result as rows, top row first.
void TakeRows(const MonoBitmap& bitmap, CorrectedPage& corrected) {
  const auto stride = static_cast<size_t>(bitmap.stride);
  corrected.stride = static_cast<uint32_t>(bitmap.stride);
  corrected.ink_is_zero = bitmap.polarity == 1;
  corrected.rows.resize(stride * static_cast<size_t>(bitmap.height));
  for (int32_t y = 0; y < bitmap.height; ++y) {
    std::memcpy(corrected.rows.data() + stride * static_cast<size_t>(bitmap.height - 1 - y),
                RowAt(bitmap, y), stride);
  }
}

// The engine's blocks with their rows counted from the top as displayed.
std::vector<BlockReport> DisplayedBlocks(const PageBlockList& blocks, int32_t height) {
  std::vector<BlockReport> reports;
  reports.reserve(static_cast<size_t>(blocks.count));
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& block = blocks.items[k];
    const BlockKind kind = block.kind == BLOCK_KIND_TEXT ? BlockKind::kText : BlockKind::kOther;
    reports.push_back(
        {kind, block.left, height - 1 - block.bottom, block.right, height - 1 - block.top});
  }
  return reports;
}

int32_t RunEngine(const MonoRows& rows, CorrectedPage& corrected) {
  OwnedMonoBitmap page;
  int32_t status = EngineBitmap(rows, page.get());
  if (status != STATUS_OK) return status;
  OwnedMonoBitmap result;
  PageRunDetails details{};
  status = CorrectPageOrientation(page.get(), result.get(), &details);
  if (status != STATUS_OK) return status;
  PageReport& report = corrected.report;
  report.blocks = DisplayedBlocks(details.blocks, page.get()->height);
  ReleasePageBlocks(&details.blocks);
  report.deciding_block = details.deciding_block;
  report.landscape = details.landscape;
  report.engine_ms = details.milliseconds;
  report.output_width = static_cast<uint32_t>(result.get()->width);
  report.output_height = static_cast<uint32_t>(result.get()->height);
  TakeRows(*result.get(), corrected);
  return STATUS_OK;
}

// The turn that makes the page upright by the four-way library.
bool DecideFourWay(const MonoRows& rows, double min_confidence, PageReport& report,
                   std::string& error) {
  if (rows.width > INT32_MAX || rows.height > INT32_MAX || rows.stride > INT32_MAX) {
    error = "the page is too large for the four-way decision";
    return false;
  }
  OrvaloOrientationResult result{};
  const int32_t status = orvalo_orientation_detect(
      rows.top, static_cast<int32_t>(rows.width), static_cast<int32_t>(rows.height),
      static_cast<int32_t>(rows.stride), rows.ink_is_zero ? 0 : 1, min_confidence, &result);
  if (status != ORVALO_ORIENTATION_OK) {
    error = std::string("four-way decision: ") + orvalo_orientation_status_text(status);
    return false;
  }
  report.decided = result.decided != 0;
  report.confidence = result.confidence;
  report.turn = report.decided ? result.turn_to_upright : 0;
  return true;
}

// The kit's 1-bit page as the rows the decisions read, borrowed from it.
MonoRows RowsOf(const imaging::PixelImage& mono) {
  const auto& palette = mono.palette;
  MonoRows rows;
  rows.width = mono.width;
  rows.height = mono.height;
  rows.stride = static_cast<uint32_t>(mono.stride);
  rows.ink_is_zero =
      !palette.empty() && palette[0].red == 0 && palette[0].green == 0 && palette[0].blue == 0;
  rows.top = mono.pixels.data();
  return rows;
}

}  // namespace

DecisionSettings SettingsOf(const Options& options) {
  DecisionSettings settings;
  // The engine's page is its own decision's result.
  settings.decision = options.engine_page ? Decision::kEngine : options.decision;
  settings.min_confidence = options.min_confidence;
  settings.engine_page = options.engine_page;
  settings.run_engine =
      options.blocks || options.engine_page || options.decision == Decision::kEngine;
  return settings;
}

bool CorrectPage(const imaging::PixelImage& mono, uint32_t source_bpp,
                 const DecisionSettings& settings, CorrectedPage& corrected, std::string& error) {
  PageReport& report = corrected.report;
  report.width = mono.width;
  report.height = mono.height;
  report.bits_per_pixel = source_bpp;
  report.decision = settings.decision;
  report.engine_ran = settings.run_engine;
  const MonoRows rows = RowsOf(mono);
  if (settings.decision == Decision::kFourWay &&
      !DecideFourWay(rows, settings.min_confidence, report, error)) {
    return false;
  }
  if (settings.run_engine) {
    const int32_t status = RunEngine(rows, corrected);
    if (status != STATUS_OK) {
      error = EngineFailure(status);
      return false;
    }
    if (!settings.engine_page) corrected.rows = {};
  }
  if (settings.decision == Decision::kEngine) report.turn = report.landscape ? 90 : 0;
  const bool swapped = settings.engine_page ? report.landscape : report.turn % 180 != 0;
  if (!settings.engine_page) {
    report.output_width = swapped ? report.height : report.width;
    report.output_height = swapped ? report.width : report.height;
  }
  corrected.xdpi = mono.xdpi;
  corrected.ydpi = mono.ydpi;
  if (swapped) std::swap(corrected.xdpi, corrected.ydpi);
  return true;
}

PageOutcome CorrectFilePage(ScanFile& scan, const std::string& path, uint32_t page_index,
                            const DecisionSettings& settings, bool keep_pixels) {
  PageOutcome outcome;
  if (scan.pages == nullptr || scan.path != path) {
    scan = ScanFile{};
    if (!imaging::ReadFileBytes(path, scan.bytes, outcome.error)) return outcome;
    const std::string extension = std::filesystem::path(path).extension().string();
    const uint32_t format =
        imaging::FormatCodeForExtension(extension.empty() ? extension : extension.substr(1));
    scan.pages = std::make_unique<imaging::FilePages>(scan.bytes, format);
    scan.path = path;
  }
  // Only the 1-bit page is needed: the output is written from the file.
  imaging::PixelImage mono;
  uint32_t source_bpp = 0;
  if (!scan.pages->ReadMono(page_index, mono, source_bpp, outcome.error)) return outcome;
  outcome.page_count = mono.format == 0 ? 0 : mono.page_count;
  outcome.format = mono.format;
  if (CorrectPage(mono, source_bpp, settings, outcome.page, outcome.error) && !keep_pixels) {
    outcome.page.rows.clear();
    outcome.page.rows.shrink_to_fit();
  }
  return outcome;
}

bool CorrectedImage(const CorrectedPage& page, CxImage& image, std::string& error) {
  const PageReport& report = page.report;
  if (!image.Create(report.output_width, report.output_height, 1)) {
    error = image.GetLastError();
    return false;
  }
  if (image.GetStride() != page.stride ||
      page.rows.size() != size_t{page.stride} * report.output_height) {
    error = "the corrected page's rows do not match its size";
    return false;
  }
  std::memcpy(image.GetPixels(), page.rows.data(), page.rows.size());
  const CxImage::ImageColour black{0, 0, 0, 255};
  const CxImage::ImageColour white{255, 255, 255, 255};
  image.SetPaletteColor(0, page.ink_is_zero ? black : white);
  image.SetPaletteColor(1, page.ink_is_zero ? white : black);
  image.SetXDPI(page.xdpi);
  image.SetYDPI(page.ydpi);
  return true;
}

}  // namespace orvalo::cli
