// The scanning stage of component extraction.
#pragma once

#include <cstdint>

#include "extraction.h"

namespace orvalo {

// Builds the page's run table from the scan's geometry, labels its
// 8-connected components and hands the table back in the scan (when its
// options keep runs). STATUS_OK; STATUS_NO_MEMORY; STATUS_LABEL_NUMBERING
// when memory runs out in the final numbering; STATUS_MISSING when the scan
// or the page's pixels are missing; STATUS_NOTHING for no ink. On failure
// the scan holds no run table and the component list is empty.
int32_t LabelComponents(PageScan* scan, ComponentList* components);

}  // namespace orvalo
