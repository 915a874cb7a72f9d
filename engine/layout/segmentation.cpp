// Page segmentation: from a page to its list of layout blocks, each marked as
// text or not. The extraction finds the text lines and their clusters; the
// grouping stages cut the lines at wide gaps, join the pieces that belong
// together, stack lines into blocks and merge what still overlaps; each final
// region then becomes a block classified on its own ink. Everything but the
// block list lives only for the call.
#include <cstdint>

#include "base/allocation.h"
#include "base/status.h"
#include "block_list.h"
#include "line_segments.h"
#include "line_stacking.h"
#include "overlap_merging.h"
#include "page_blocks.h"

namespace orvalo {

namespace {

// Components of at most this width and height take part in no line.
constexpr int32_t kMinComponentSize = 5;

// The working separators, released with the call.
struct WorkingSeparators {
  SeparatorBoxList list{};

  WorkingSeparators() = default;
  WorkingSeparators(const WorkingSeparators&) = delete;
  WorkingSeparators& operator=(const WorkingSeparators&) = delete;
  ~WorkingSeparators() { FreeSeparatorBoxList(&list); }
};

}  // namespace

int32_t BuildWorkingSeparators(const SeparatorList& separators, int32_t page_height,
                               SeparatorBoxList* boxes) {
  *boxes = SeparatorBoxList{};
  int32_t count = 0;
  for (int32_t k = 0; k < separators.count; ++k) count += separators.items[k].skip == 0 ? 1 : 0;
  if (count == 0) return STATUS_OK;
  boxes->items = AllocateArray<SeparatorBox>(count);
  if (boxes->items == nullptr) return STATUS_NO_MEMORY;
  for (int32_t k = 0; k < separators.count; ++k) {
    const Separator& s = separators.items[k];
    if (s.skip != 0) continue;
    boxes->items[boxes->count++] = SeparatorBox{s.left, page_height - 1 - s.top_from_bottom,
                                                s.right, page_height - 1 - s.bottom_from_bottom};
  }
  return STATUS_OK;
}

void FreeSeparatorBoxList(SeparatorBoxList* list) {
  if (list == nullptr) return;
  ReleaseMemory(list->items);
  *list = SeparatorBoxList{};
}

int32_t GroupRegions(LineList* lines, const MonoBitmap* page, const SeparatorBoxList* separators,
                     RegionList* regions) {
  *regions = RegionList{};
  SegmentTable table{};
  int32_t status = SplitLines(lines, &table);
  if (status != STATUS_OK) return status;
  RegionList joined{};
  status = JoinSegments(&table, lines, &joined);
  FreeSegmentTable(&table);
  if (status != STATUS_OK) return status;
  RegionList stacked{};
  status = StackLines(&joined, lines, page, separators, &stacked);
  FreeRegionList(&joined);
  if (status != STATUS_OK) return status;
  RegionList merged_once{};
  status = MergeOverlaps(&stacked, lines, &merged_once);
  FreeRegionList(&stacked);
  if (status != STATUS_OK) return status;
  status = MergeOverlaps(&merged_once, lines, regions);
  FreeRegionList(&merged_once);
  return status;
}

int32_t SegmentPage(const MonoBitmap* page, const SeparatorList* separators, int32_t,
                    PageBlockList* blocks) {
  *blocks = PageBlockList{};
  if (page == nullptr) return STATUS_OK;  // nothing to segment: an empty list
  // The statuses the exports hand on are fixed: every failure of the working
  // separators and of the grouping stages leaves this stage as no memory.
  WorkingSeparators working;
  if (separators != nullptr &&
      BuildWorkingSeparators(*separators, page->height, &working.list) != STATUS_OK) {
    return STATUS_NO_MEMORY;
  }
  ExtractedPage extraction;
  int32_t status = ExtractComponents(page, &extraction.lines, kMinComponentSize,
                                     &extraction.components, &extraction.scan);
  if (status == STATUS_NO_MEMORY) return STATUS_NO_MEMORY;
  // Any other failure (nothing to group, labels that could not be numbered)
  // is a page without text, not an error: the stages go on without lines.
  if (status != STATUS_OK) FreeLineList(&extraction.lines);
  RegionList regions{};
  if (GroupRegions(&extraction.lines, page, &working.list, &regions) != STATUS_OK)
    return STATUS_NO_MEMORY;
  status = BuildBlockList(ScanRunTable(extraction.scan), extraction.components, extraction.lines,
                          regions, blocks);
  FreeRegionList(&regions);
  return status;
}

void ReleasePageBlocks(PageBlockList* list) {
  if (list == nullptr) return;
  for (int32_t k = 0; k < list->count; ++k) {
    ReleaseMemory(list->items[k].items);
    list->items[k].items = nullptr;
    list->items[k].item_count = 0;
  }
  ReleaseMemory(list->items);
  *list = PageBlockList{};
}

}  // namespace orvalo
