// Turning PDF pages: the kit's interface over the rewrite of /Rotate entries,
// which lives with the rest of the qpdf work.
#include "formats/pdf_structure.h"
#include "file_turns.h"

namespace orvalo::imaging {

bool TurnPdfPages(std::span<const uint8_t> pdf, std::span<const int> turns_clockwise,
                  std::vector<uint8_t>& out, std::string& error) {
  return RewritePdfRotations(pdf.data(), pdf.size(), turns_clockwise.data(),
                             turns_clockwise.size(), out, error);
}

}  // namespace orvalo::imaging
