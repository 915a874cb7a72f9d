// Temporary stand-in until component extraction lands: every page is blank.
#include "extraction.h"

namespace orvalo {

int32_t ExtractComponents(const MonoBitmap* page, LineList* lines, int32_t, ComponentList* components,
                          PageScan* scan) {
  if (page == nullptr || lines == nullptr) return 3;
  *lines = LineList{};
  *components = ComponentList{};
  *scan = PageScan{};
  return 4;
}

void FreeComponentList(ComponentList* list) { *list = ComponentList{}; }
void FreeLineList(LineList* list) {
  if (list != nullptr) *list = LineList{};
}

}  // namespace orvalo
