// Turning PDF pages by their /Rotate entry alone: the page dictionaries
// change, nothing else. qpdf writes with stream decoding off, so every
// content stream and image keeps its bytes and its filters. The inherited
// /Rotate is read through the page tree, and the new value is set on the page
// itself.
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "codecs/pdf_structure.h"
#include "file_turns.h"

namespace orvalo::imaging {

namespace {

constexpr int kDegreesPerTurn = 90;

int CurrentRotation(QPDFPageObjectHelper& page) {
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  return rotate.isInteger() ? static_cast<int>(rotate.getIntValue() % 360) : 0;
}

bool SetRotations(QPDF& document, std::span<const int> turns, std::string& error) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
  if (pages.size() != turns.size()) {
    error = "PDF: " + std::to_string(turns.size()) + " turns given for " +
            std::to_string(pages.size()) + " pages";
    return false;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    if (turns[i] % 4 == 0) continue;
    const int degrees = ((CurrentRotation(pages[i]) + turns[i] % 4 * kDegreesPerTurn) % 360 + 360) % 360;
    pages[i].getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(degrees));
  }
  return true;
}

}  // namespace

bool TurnPdfPages(std::span<const uint8_t> pdf, std::span<const int> turns_clockwise,
                  std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  QPDF document;
  if (!OpenPdfStrictly(pdf, document, error)) return false;
  try {
    if (!SetRotations(document, turns_clockwise, error)) return false;
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    if (document.anyWarnings()) {
      error = "PDF: damaged file";
      return false;
    }
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    out.assign(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const std::exception& e) {
    out.clear();
    error = std::string("PDF: damaged file: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace orvalo::imaging
