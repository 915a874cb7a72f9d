// The scanning stage of component extraction.
#pragma once

#include <cstdint>

#include "extraction.h"

namespace orvalo {

// Builds the page's run table from the scan's geometry, labels its
// 8-connected components and hands the table back in the scan (when its
// options keep runs). Status 0; 1 memory; 2 memory in the final numbering;
// 3 the scan or the page's pixels are missing; 4 no ink at all. On failure
// the scan holds no run table and the component list is empty.
int32_t LabelComponents(PageScan* scan, ComponentList* components);

}  // namespace orvalo
