// qpdf parses lazily and throws on what it cannot read; every call into it is
// inside one try block per entry point, and any exception becomes the
// refusal of the whole file. Warnings count as damage: qpdf warns where it
// guessed, and a guessed file is not one to rewrite.
//
// Turning changes the page dictionaries and nothing else: qpdf writes with
// stream decoding off, so every content stream and image keeps its bytes and
// its filters. The new /Rotate is set on the page itself, which overrides one
// inherited through the page tree.
#include "formats/pdf_structure.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace orvalo::imaging {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kDegreesPerTurn = 90;

bool OpenStrictly(const uint8_t* pdf, size_t size, QPDF& document, std::string& error) {
  try {
    document.setSuppressWarnings(true);
    document.setAttemptRecovery(false);
    document.processMemoryFile("PDF", reinterpret_cast<const char*>(pdf), size);
    if (document.isEncrypted()) {
      error = "PDF: the file is encrypted";
      return false;
    }
  } catch (const QPDFExc& e) {
    error = e.getErrorCode() == qpdf_e_password ? "PDF: the file is encrypted"
                                                : std::string("PDF: damaged file: ") + e.what();
    return false;
  } catch (const std::exception& e) {
    error = std::string("PDF: damaged file: ") + e.what();
    return false;
  }
  if (document.anyWarnings()) {
    error = "PDF: damaged file";
    return false;
  }
  return true;
}

uint32_t IntegerKey(QPDFObjectHandle dictionary, const char* key) {
  QPDFObjectHandle value = dictionary.getKey(key);
  if (!value.isInteger()) return 0;
  const long long n = value.getIntValue();
  return n > 0 && n <= INT32_MAX ? static_cast<uint32_t>(n) : 0;
}

bool FactsOf(QPDFPageObjectHelper& page, PdfPageFacts& facts) {
  QPDFObjectHandle box = page.getMediaBox();
  if (!box.isRectangle()) return false;
  const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
  facts.width_points = std::abs(r.urx - r.llx);
  facts.height_points = std::abs(r.ury - r.lly);
  for (auto& [name, image] : page.getImages()) {
    QPDFObjectHandle dictionary = image.getDict();
    const uint32_t width = IntegerKey(dictionary, "/Width");
    const uint32_t height = IntegerKey(dictionary, "/Height");
    if (uint64_t{width} * height > uint64_t{facts.image_width} * facts.image_height) {
      facts.image_width = width;
      facts.image_height = height;
    }
  }
  return facts.width_points >= 1 && facts.height_points >= 1;
}

int CurrentRotation(QPDFPageObjectHelper& page) {
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  return rotate.isInteger() ? static_cast<int>(rotate.getIntValue() % 360) : 0;
}

bool SetRotations(QPDF& document, const int* turns, size_t count, std::string& error) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
  if (pages.size() != count) {
    error = "PDF: " + std::to_string(count) + " turns given for " +
            std::to_string(pages.size()) + " pages";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (turns[i] % 4 == 0) continue;
    const int degrees = CurrentRotation(pages[i]) + turns[i] % 4 * kDegreesPerTurn;
    pages[i].getObjectHandle().replaceKey("/Rotate",
                                          QPDFObjectHandle::newInteger((degrees % 360 + 360) % 360));
  }
  return true;
}

}  // namespace

bool ReadPdfPages(const uint8_t* pdf, size_t size, std::vector<PdfPageFacts>& pages,
                  std::string& error) {
  pages.clear();
  QPDF document;
  if (!OpenStrictly(pdf, size, document, error)) return false;
  try {
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
      PdfPageFacts facts;
      if (!FactsOf(page, facts)) {
        error = "PDF: page " + std::to_string(pages.size() + 1) + " has no usable media box";
        pages.clear();
        return false;
      }
      pages.push_back(facts);
    }
  } catch (const std::exception& e) {
    error = std::string("PDF: damaged file: ") + e.what();
    pages.clear();
    return false;
  }
  if (document.anyWarnings() || pages.empty()) {
    error = pages.empty() ? "PDF: the file has no pages" : "PDF: damaged file";
    pages.clear();
    return false;
  }
  return true;
}

double ScanResolution(const PdfPageFacts& page, double fallback) {
  if (page.image_width == 0 || page.image_height == 0) return fallback;
  // The image may be placed turned on the page; either way its larger side
  // spans the page's larger side.
  const double long_image = std::max(page.image_width, page.image_height);
  const double long_page = std::max(page.width_points, page.height_points);
  return long_image * kPointsPerInch / long_page;
}

bool RewritePdfRotations(const uint8_t* pdf, size_t size, const int* turns_clockwise,
                         size_t turn_count, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  QPDF document;
  if (!OpenStrictly(pdf, size, document, error)) return false;
  try {
    if (!SetRotations(document, turns_clockwise, turn_count, error)) return false;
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
