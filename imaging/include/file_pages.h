// The pages of one file read one after another from its bytes, read once. A
// multi-page TIFF or PDF stays open between pages, so that all its pages
// together cost time in proportion to their number, not to its square; other
// formats decode each page from the bytes as DecodeImage does.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/pixel_image.h"

namespace orvalo::imaging {

class PdfPageReader;
class TiffPageReader;

class FilePages {
 public:
  // The bytes must outlive the object. `format` is the code to try first, as
  // for DecodeImage (0: recognise from the contents).
  FilePages(std::span<const uint8_t> bytes, uint32_t format);
  ~FilePages();
  FilePages(const FilePages&) = delete;
  FilePages& operator=(const FilePages&) = delete;

  // Page `page` (0 first), in any order; its page_count tells the file's.
  bool Read(uint32_t page, PixelImage& image, std::string& error);
  // The page reduced to 1 bit as CxImage::DecreaseBpp does (a 1-bit page as
  // it is), with `source_bpp` the depth Read gives it; a JPEG is reduced as
  // it is decoded, without the page at full depth.
  bool ReadMono(uint32_t page, PixelImage& mono, uint32_t& source_bpp, std::string& error);

 private:
  std::span<const uint8_t> bytes_;
  uint32_t format_;
  std::unique_ptr<TiffPageReader> tiff_;  // once a page showed a multi-page TIFF
  std::unique_ptr<PdfPageReader> pdf_;    // once a page showed a multi-page PDF
};

}  // namespace orvalo::imaging
