// The first page read tells the format; a TIFF of more than one page is then
// opened once for the rest.
#include "file_pages.h"

#include "formats/tiff_page_reader.h"
#include "image_formats.h"
#include "operations/decode.h"

namespace orvalo::imaging {

FilePages::FilePages(std::span<const uint8_t> bytes, uint32_t format)
    : bytes_(bytes), format_(format) {}

FilePages::~FilePages() = default;

bool FilePages::Read(uint32_t page, PixelImage& image, std::string& error) {
  if (tiff_ != nullptr) return tiff_->Read(page, image, error);
  if (!DecodeImage(bytes_, format_, page, image, error)) return false;
  format_ = image.format;
  if (image.format == static_cast<uint32_t>(ImageFormat::kTiff) && image.page_count > 1) {
    auto reader = std::make_unique<TiffPageReader>();
    std::string open_error;
    if (reader->Open(bytes_, open_error)) tiff_ = std::move(reader);
  }
  return true;
}

}  // namespace orvalo::imaging
