// qpdf parses lazily and throws on what it cannot read; every call into it is
// inside one try block per entry point, and any exception becomes the
// refusal of the whole file. Warnings count as damage: qpdf warns where it
// guessed, and a guessed file is not one to rewrite.
#include "codecs/pdf_structure.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <exception>

namespace orvalo::imaging {

namespace {

constexpr double kPointsPerInch = 72.0;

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

}  // namespace

bool OpenPdfStrictly(std::span<const uint8_t> pdf, QPDF& document, std::string& error) {
  try {
    document.setSuppressWarnings(true);
    document.setAttemptRecovery(false);
    document.processMemoryFile("PDF", reinterpret_cast<const char*>(pdf.data()), pdf.size());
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

bool ReadPdfPages(std::span<const uint8_t> pdf, std::vector<PdfPageFacts>& pages,
                  std::string& error) {
  pages.clear();
  QPDF document;
  if (!OpenPdfStrictly(pdf, document, error)) return false;
  try {
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
      PdfPageFacts facts;
      if (!FactsOf(page, facts)) {
        error = "PDF: page " + std::to_string(pages.size() + 1) + " has no usable media box";
        return false;
      }
      pages.push_back(facts);
    }
  } catch (const std::exception& e) {
    error = std::string("PDF: damaged file: ") + e.what();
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

}  // namespace orvalo::imaging
