// Page orientation decision. One block decides for the whole page: the first
// text block, in list order, of the largest area. Blocks of other kinds and
// empty blocks never decide; an undecided verdict keeps the page as it is.
#include "page_decision.h"

#include <chrono>

#include "base/status.h"
#include "block_orientation.h"
#include "rotation.h"

namespace orvalo {

bool VotePageOrientation(const MonoBitmap* page, const PageBlockList* blocks, int32_t* deciding) {
  int64_t best = 0;  // 64 bits: a block of a large page can exceed 2^31 pixels
  bool landscape = false;
  if (deciding != nullptr) *deciding = -1;
  for (int32_t k = 0; k < blocks->count; ++k) {
    const PageBlock& block = blocks->items[k];
    if (block.kind != BLOCK_KIND_TEXT) continue;
    const int32_t width = block.right - block.left;
    const int32_t height = block.bottom - block.top + 1;
    const int64_t area = static_cast<int64_t>(width) * height;
    // A failed test leaves the verdict undecided; every text block is tested.
    int32_t verdict = ORIENT_UNDECIDED;
    TestBlockOrientation(page, block.left, block.top, width, height, &verdict);
    if (area > best) {
      best = area;
      landscape = verdict == ORIENT_LANDSCAPE;
      if (deciding != nullptr) *deciding = k;
    }
  }
  return landscape;
}

int32_t TurnOrCopyPage(const MonoBitmap* page, bool landscape, MonoBitmap* result) {
  if (!landscape) return CopyMonoBitmap(page, result);
  int32_t new_width = 0;
  int32_t new_height = 0;
  RotatedSize(page->width, page->height, &new_width, &new_height, LANDSCAPE_ANGLE);
  const int64_t stride = WordAlignedStride(new_width);
  if (stride > INT32_MAX) return STATUS_NO_MEMORY;
  const int32_t status =
      CreateMonoBitmap(new_height, new_width, static_cast<int32_t>(stride), page->polarity, result);
  if (status != STATUS_OK) return status;
  const int32_t rotated =
      RotateMonoBitmap(page->height, page->width, page->stride, page->row0, result->height,
                       result->width, result->stride, result->row0, LANDSCAPE_ANGLE,
                       1 - result->polarity);
  if (rotated != STATUS_OK) {
    ReleaseMonoBitmap(result);
    return rotated;
  }
  return STATUS_OK;
}

int32_t CorrectPageOrientation(const MonoBitmap* page, MonoBitmap* result,
                               PageRunDetails* details) {
  const auto start = std::chrono::steady_clock::now();
  PageBlockList blocks{};
  int32_t status = SegmentPage(page, nullptr, 0, &blocks);
  if (status != STATUS_OK) return status;
  int32_t deciding = -1;
  const bool landscape = VotePageOrientation(page, &blocks, &deciding);
  status = TurnOrCopyPage(page, landscape, result);
  if (details == nullptr || status != STATUS_OK) {
    ReleasePageBlocks(&blocks);
    return status;
  }
  details->blocks = blocks;
  details->deciding_block = deciding;
  details->landscape = landscape;
  details->milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return STATUS_OK;
}

}  // namespace orvalo
