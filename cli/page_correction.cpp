// One page through the engine. The engine's stage functions are called in
// the order of its Run export (convert the block, segment, vote, turn or copy,
// pack the result), so the page that comes out is the one the export gives;
// the block list is read between the vote and its release.
#include "page_correction.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/allocation.h"
#include "core/exchange_format.h"
#include "core/page_decision.h"
#include "image_formats.h"
#include "layout/page_blocks.h"

namespace orvalo::cli {
namespace {

struct BlockFree {
  void operator()(void* block) const { GlobalFree(block); }
};
using OwnedBlock = std::unique_ptr<void, BlockFree>;

struct MonoBitmapFree {
  void operator()(MonoBitmap* bitmap) const {
    ReleaseMonoBitmap(bitmap);
    ReleaseMemory(bitmap);
  }
};

struct BlockListRelease {
  void operator()(PageBlockList* list) const { ReleasePageBlocks(list); }
};

std::string EngineFailure(int32_t status) {
  const char* meaning = status == 1   ? "memory ran short"
                        : status == 2 ? "not a usable 1-bit page"
                                      : "unknown status";
  return "engine status " + std::to_string(status) + " (" + meaning + ")";
}

// The engine's blocks with their rows counted from the top as displayed: the
// packed bitmap's first row is the page's bottom row.
std::vector<BlockReport> DisplayedBlocks(const PageBlockList& blocks, int32_t height) {
  std::vector<BlockReport> reports;
  reports.reserve(static_cast<size_t>(blocks.count));
  for (int32_t k = 0; k < blocks.count; ++k) {
    const PageBlock& block = blocks.items[k];
    reports.push_back(
        {block.kind, block.left, height - 1 - block.bottom, block.right, height - 1 - block.top});
  }
  return reports;
}

// Orvalo_Run and Orvalo_GetPortretImage on the block, step by step. Status 0
// with the packed result in `result`, or the status the export would return.
int32_t RunEngine(HGLOBAL input, PageReport& report, OwnedBlock& result) {
  const std::unique_ptr<MonoBitmap, MonoBitmapFree> page(DibToMonoBitmap(input));
  if (!page) return 2;
  bool landscape = false;
  {
    PageBlockList blocks{};
    const std::unique_ptr<PageBlockList, BlockListRelease> release(&blocks);
    const int32_t status = SegmentPage(page.get(), nullptr, 0, &blocks);
    if (status != 0) return status;
    landscape = VotePageOrientation(page.get(), &blocks, &report.deciding_block);
    report.blocks = DisplayedBlocks(blocks, page->height);
  }
  MonoBitmap corrected{};
  const std::unique_ptr<MonoBitmap, decltype(&ReleaseMonoBitmap)> release(&corrected,
                                                                          ReleaseMonoBitmap);
  const int32_t status = TurnOrCopyPage(page.get(), landscape, &corrected);
  if (status != 0) return status;
  result.reset(MonoBitmapToDib(&corrected));
  if (!result) return 1;
  report.landscape = landscape;
  report.output_width = static_cast<uint32_t>(corrected.width);
  report.output_height = static_cast<uint32_t>(corrected.height);
  return 0;
}

std::vector<uint8_t> BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> copy;
  if (bytes != nullptr) copy.assign(bytes, bytes + GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

}  // namespace

bool CorrectPage(CxImage& page, CorrectedPage& corrected, std::string& error) {
  PageReport& report = corrected.report;
  report.width = page.GetWidth();
  report.height = page.GetHeight();
  report.bits_per_pixel = page.GetBpp();
  if (page.GetBpp() != 1 && !page.DecreaseBpp(1, false, nullptr, 0)) {
    error = page.GetLastError();
    return false;
  }
  const OwnedBlock input(page.CopyToHandle());
  if (!input) {
    error = "no memory for the page's packed bitmap";
    return false;
  }
  OwnedBlock result;
  const auto start = std::chrono::steady_clock::now();
  const int32_t status = RunEngine(input.get(), report, result);
  report.engine_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) {
    error = EngineFailure(status);
    return false;
  }
  corrected.dib = BlockBytes(result.get());
  corrected.xdpi = page.Pixels().xdpi;
  corrected.ydpi = page.Pixels().ydpi;
  if (report.landscape) std::swap(corrected.xdpi, corrected.ydpi);
  return true;
}

PageOutcome CorrectFilePage(const std::string& path, uint32_t page_index, bool keep_pixels) {
  PageOutcome outcome;
  const std::string extension = std::filesystem::path(path).extension().string();
  const uint32_t format =
      imaging::FormatCodeForExtension(extension.empty() ? extension : extension.substr(1));
  CxImage image;
  if (!image.Load(path, format, page_index)) {
    outcome.error = image.GetLastError();
    return outcome;
  }
  outcome.page_count = image.GetNumPages();
  if (CorrectPage(image, outcome.page, outcome.error) && !keep_pixels) {
    outcome.page.dib.clear();
    outcome.page.dib.shrink_to_fit();
  }
  return outcome;
}

bool CorrectedImage(const CorrectedPage& page, CxImage& image, std::string& error) {
  const OwnedBlock block(GlobalAlloc(GMEM_MOVEABLE, page.dib.size()));
  void* bytes = block ? GlobalLock(block.get()) : nullptr;
  if (bytes == nullptr) {
    error = "no memory for the corrected page";
    return false;
  }
  std::memcpy(bytes, page.dib.data(), page.dib.size());
  GlobalUnlock(block.get());
  if (!image.CreateFromHANDLE(block.get())) {
    error = image.GetLastError();
    return false;
  }
  image.SetXDPI(page.xdpi);
  image.SetYDPI(page.ydpi);
  return true;
}

}  // namespace orvalo::cli
