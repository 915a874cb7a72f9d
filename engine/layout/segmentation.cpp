// Temporary stand-in until page segmentation lands: no blocks on any page.
#include "page_blocks.h"

namespace orvalo {

int32_t SegmentPage(const MonoBitmap*, const SeparatorList*, int32_t, PageBlockList* blocks) {
  *blocks = PageBlockList{};
  return 0;
}

void ReleasePageBlocks(PageBlockList* list) {
  if (list != nullptr) *list = PageBlockList{};
}

}  // namespace orvalo
