// Encoding an image into the bytes of a file, chosen by the file's extension.
// Encoders write to memory; the caller puts the bytes on disk in one step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_image.h"
#include "formats/tiff_stream.h"

namespace orvalo::imaging {

// .png, .tif/.tiff, .bmp, .pbm/.pgm/.ppm/.pnm, .jpg/.jpeg, .webp, case folded.
bool EncodeForPath(const PixelImage& image, const std::string& path,
                   std::vector<uint8_t>& out, std::string& error);

bool EncodePng(const PixelImage& image, std::vector<uint8_t>& out, std::string& error);
bool EncodeJpeg(const PixelImage& image, std::vector<uint8_t>& out, std::string& error);
// Lossless, whatever the image came from.
bool EncodeWebp(const PixelImage& image, std::vector<uint8_t>& out, std::string& error);
// Lossy at libwebp's quality (0 to 100).
bool EncodeWebpLossy(const PixelImage& image, float quality, std::vector<uint8_t>& out,
                     std::string& error);
bool EncodeBmp(const PixelImage& image, std::vector<uint8_t>& out, std::string& error);
// `kind` is the magic number's digit: 4 (bitmap), 5 (grey), 6 (colour), or 0
// for the one that fits the image.
bool EncodePnm(const PixelImage& image, int kind, std::vector<uint8_t>& out, std::string& error);
// The pages of one TIFF file written one at a time, so that only the page
// being written is held: into memory, or into a file descriptor open for
// reading and writing (at its start; it stays the caller's). Close fails
// unless exactly the announced number of pages was appended.
class TiffPagesWriter {
 public:
  TiffPagesWriter() = default;
  ~TiffPagesWriter();
  TiffPagesWriter(const TiffPagesWriter&) = delete;
  TiffPagesWriter& operator=(const TiffPagesWriter&) = delete;

  bool Open(std::vector<uint8_t>& out, uint32_t pages, std::string& error);
  bool Open(int descriptor, uint32_t pages, std::string& error);
  bool Append(const PixelImage& page, std::string& error);
  bool Close(std::string& error);

 private:
  bool Start(uint32_t pages, std::string& error);

  TiffStream file_;
  TIFF* tiff_ = nullptr;
  uint32_t pages_ = 0;
  uint32_t written_ = 0;
};

// Every image a page of one TIFF file.
bool EncodeTiffPages(std::span<const PixelImage* const> pages, std::vector<uint8_t>& out,
                     std::string& error);

}  // namespace orvalo::imaging
