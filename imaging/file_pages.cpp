// The first page read tells the format; a TIFF or PDF of more than one page is
// then opened once for the rest.
#include "file_pages.h"

#include "formats/format_codecs.h"
#include "formats/pdf_page_reader.h"
#include "formats/tiff_page_reader.h"
#include "image_formats.h"
#include "operations/decode.h"
#include "operations/mono_reading.h"
#include "operations/operations.h"

namespace orvalo::imaging {

FilePages::FilePages(std::span<const uint8_t> bytes, uint32_t format)
    : bytes_(bytes), format_(format) {}

FilePages::~FilePages() = default;

bool FilePages::Read(uint32_t page, PixelImage& image, std::string& error) {
  if (tiff_ != nullptr) return tiff_->Read(page, image, error);
  if (pdf_ != nullptr) return pdf_->Read(page, image, error);
  if (!DecodeImage(bytes_, format_, page, image, error)) return false;
  format_ = image.format;
  if (image.page_count <= 1) return true;
  // Should opening fail after all, every page is still decoded on its own.
  std::string open_error;
  if (image.format == static_cast<uint32_t>(ImageFormat::kTiff)) {
    auto reader = std::make_unique<TiffPageReader>();
    if (reader->Open(bytes_, open_error)) tiff_ = std::move(reader);
  } else if (image.format == static_cast<uint32_t>(ImageFormat::kPdf)) {
    auto reader = std::make_unique<PdfPageReader>();
    if (reader->Open(bytes_, open_error)) pdf_ = std::move(reader);
  }
  return true;
}

bool FilePages::ReadMono(uint32_t page, PixelImage& mono, uint32_t& source_bpp,
                         std::string& error) {
  // A JPEG is what Read would try first here; when it fails, Read tries the
  // other formats and gives the reason.
  const auto jpeg = static_cast<uint32_t>(ImageFormat::kJpeg);
  if (tiff_ == nullptr && page == 0 &&
      (format_ == jpeg || (format_ == 0 && LooksLikeJpeg(bytes_))) &&
      DecodeJpegMono(bytes_, mono, source_bpp, error)) {
    format_ = jpeg;
    return true;
  }
  PixelImage image;
  if (!Read(page, image, error)) return false;
  source_bpp = image.bpp;
  if (image.bpp == 1) {
    mono = std::move(image);
    return true;
  }
  return ReduceToMono(image, mono, error);
}

}  // namespace orvalo::imaging
