// A PDF page as an image: qpdf checks the file strictly and finds the page's
// scanned image, poppler renders the page in grey at the resolution that
// shows that image's own pixels (300 dpi when the page has none), with its
// /Rotate applied, as a viewer shows it. The rendered size is checked against
// the kit's limit before poppler allocates anything.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/limits.h"
#include "formats/format_codecs.h"
#include "formats/pdf_page_reader.h"

namespace orvalo::imaging {

namespace {

constexpr double kUnscannedDpi = 300.0;
constexpr double kPointsPerInch = 72.0;
constexpr uint8_t kPdfSignature[] = {'%', 'P', 'D', 'F', '-'};
// Where a file's signature may start: readers accept junk before it.
constexpr size_t kSignatureWindow = 1024;

// Swallows poppler's messages; failures reach the caller through null or invalid results, which
// Open and Read test.
void IgnorePopplerMessage(const std::string&, void*) {}

// poppler prints its complaints unless given somewhere else to send them; the
// kit never prints.
void SilencePoppler() {
  // The error function is one setting for the whole process, so call_once installs it a single
  // time even when several threads open readers at once.
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(IgnorePopplerMessage, nullptr); });
}

// Returning false from here lets a caller set the text and refuse in one return statement.
bool Fail(std::string text, std::string& error) {
  error = std::move(text);
  return false;
}

// Sizes the image from what poppler really rendered, not from the size Read estimated. Rows are
// copied one by one because poppler's row length and the image's own may differ in padding; a row
// length below the width is refused, since memcpy would then read past the row.
bool CopyGreyRows(const poppler::image& rendered, PixelImage& image, std::string& error) {
  if (!AllocatePixels(image, static_cast<uint32_t>(rendered.width()),
                      static_cast<uint32_t>(rendered.height()), 8, error)) {
    return false;
  }
  if (rendered.bytes_per_row() < rendered.width()) return Fail("PDF: render failed", error);
  for (uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(image.Row(y), rendered.const_data() + size_t{y} * rendered.bytes_per_row(),
                image.width);
  }
  image.palette = GreyPalette(256);
  return true;
}

}  // namespace

bool LooksLikePdf(Bytes bytes) {
  // The whole signature must lie within the window; the min keeps first() in range for shorter
  // files.
  const Bytes head = bytes.first(std::min(bytes.size(), kSignatureWindow));
  return std::search(head.begin(), head.end(), std::begin(kPdfSignature),
                     std::end(kPdfSignature)) != head.end();
}

// Constructor and destructor are defined here because the header only forward-declares
// poppler::document, and unique_ptr needs the complete type to delete it.
PdfPageReader::PdfPageReader() = default;

PdfPageReader::~PdfPageReader() = default;

// qpdf's strict check comes first, so poppler never parses a file that qpdf refused. Both members
// are assigned only after the last check, so a failed call leaves an earlier opened document in
// place.
bool PdfPageReader::Open(std::span<const uint8_t> bytes, std::string& error) {
  if (!LooksLikePdf(bytes)) return Fail("PDF: not a PDF file", error);
  // poppler takes the length as an int; this test makes the cast below lossless.
  if (bytes.size() > INT_MAX) return Fail("PDF: file too large", error);
  std::vector<PdfPageFacts> pages;
  if (!ReadPdfPages(bytes.data(), bytes.size(), pages, error)) return false;
  SilencePoppler();
  std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  if (document == nullptr) return Fail("PDF: cannot open the file", error);
  if (document->is_locked() || document->is_encrypted()) {
    return Fail("PDF: the file is encrypted", error);
  }
  // Read uses one index for both pages_ and document_, so the two libraries must agree on the
  // count.
  if (document->pages() != static_cast<int>(pages.size())) {
    return Fail("PDF: damaged file (page count)", error);
  }
  pages_ = std::move(pages);
  document_ = std::move(document);
  return true;
}

bool PdfPageReader::Read(uint32_t page_index, PixelImage& image, std::string& error) const {
  if (document_ == nullptr) return Fail("PDF: the file is not open", error);
  if (page_index >= pages_.size()) {
    return Fail("PDF: page " + std::to_string(page_index + 1) + " not in the file (" +
                    std::to_string(pages_.size()) + " pages)",
                error);
  }
  std::unique_ptr<poppler::page> page(document_->create_page(static_cast<int>(page_index)));
  if (page == nullptr) return Fail("PDF: cannot read the page", error);
  // A 2480 x 3508 scan on a 595 x 842 point page gives 3508 * 72 / 842 = 299.97, rounded to 300.
  // The whole number is used for rendering and stored as the image's resolution, so the two agree.
  const double dpi = std::round(ScanResolution(pages_[page_index], kUnscannedDpi));
  const poppler::rectf box = page->page_rect();
  // At 300 dpi, 595 points become 2479.17 pixels, rounded up to 2480.
  const double width = std::ceil(std::abs(box.width()) * dpi / kPointsPerInch);
  const double height = std::ceil(std::abs(box.height()) * dpi / kPointsPerInch);
  // Computed in double, so a huge page cannot overflow the product; the negated form also refuses
  // NaN, for which each comparison is false.
  if (!(width >= 1 && height >= 1 && width * height <= static_cast<double>(MaxImagePixels()))) {
    return Fail("Image too large: the page at " + std::to_string(static_cast<int>(dpi)) +
                    " dpi is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels, over the limit of " + std::to_string(MaxImagePixels()) + " pixels",
                error);
  }
  poppler::page_renderer renderer;
  // One byte per pixel, as the 8-bit rows in CopyGreyRows expect.
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  const poppler::image rendered = renderer.render_page(page.get(), dpi, dpi);
  if (!rendered.is_valid()) return Fail("PDF: cannot render the page", error);
  if (!CopyGreyRows(rendered, image, error)) return false;
  image.xdpi = image.ydpi = static_cast<int32_t>(dpi);
  image.format = static_cast<uint32_t>(ImageFormat::kPdf);
  image.page_count = static_cast<uint32_t>(pages_.size());
  return true;
}

// Parses the whole document on each call; to read several pages, keep one PdfPageReader open
// instead.
bool DecodePdf(Bytes bytes, uint32_t page_index, PixelImage& image, std::string& error) {
  PdfPageReader reader;
  return reader.Open(bytes, error) && reader.Read(page_index, image, error);
}

}  // namespace orvalo::imaging
