// Component extraction runs the scanning stage and then the line-building
// stage, and hands out what they built as three records that refer to one
// another: the kept run table (each run names its component), the component
// list (each component names its line and cluster) and the line list.
// Whichever stage fails, everything that stage built is released first, so
// the caller owns exactly what the statuses promise.
#include "extraction.h"

#include <algorithm>

#include "base/allocation.h"
#include "base/status.h"
#include "labelling.h"
#include "line_building.h"

namespace orvalo {

namespace {

// Size thresholds below this behave as this: a component must be at least
// three pixels wide or high to take part in a line.
constexpr int32_t kSmallestMinSize = 2;

}  // namespace

int32_t ExtractComponents(const MonoBitmap* page, LineList* lines, int32_t min_size,
                          ComponentList* components, PageScan* scan) {
  if (page == nullptr || lines == nullptr || components == nullptr || scan == nullptr) {
    return STATUS_MISSING;
  }
  *scan = PageScan{page->height, page->width, page->stride, EXTRACT_OPTIONS,
                   page->polarity, page->row0, 0, nullptr};
  *lines = LineList{0, nullptr};
  *components = ComponentList{0, nullptr};
  // A page without rows or columns holds no ink. Said before anything is
  // sized from it: a packed bitmap of width 0 may claim two billion rows.
  if (page->width <= 0 || page->height <= 0) return STATUS_NOTHING;
  if (page->width > PAGE_SIDE_LIMIT || page->height > PAGE_SIDE_LIMIT) return STATUS_NO_MEMORY;

  const int32_t labelled = LabelComponents(scan, components);
  if (labelled != STATUS_OK) return labelled;
  return BuildTextLines(scan, components, std::max(min_size, kSmallestMinSize), lines);
}

void FreeComponentList(ComponentList* list) {
  if (list == nullptr) return;
  ReleaseMemory(list->items);
  *list = ComponentList{0, nullptr};
}

void FreeLineList(LineList* list) {
  if (list == nullptr) return;
  for (int32_t i = 0; i < list->count; ++i) ReleaseMemory(list->items[i].clusters);
  ReleaseMemory(list->items);
  *list = LineList{0, nullptr};
}

}  // namespace orvalo
