// The scanning stage of component extraction.
#pragma once

#include <cstdint>

#include "extraction.h"

namespace orvalo {

// Status 0; 1 memory; 2 memory in the final numbering; 4 no ink at all.
int32_t LabelComponents(PageScan* scan, ComponentList* components);

}  // namespace orvalo
