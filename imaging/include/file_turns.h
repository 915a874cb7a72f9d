// Turning a page inside its own file format, where that can be done without
// decoding the pixels: a JPEG is turned in the compressed domain, a PDF page
// gets a new /Rotate. Other formats are turned by reading the page, turning
// it with CxImage::RotateQuarter and saving it in the same format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalo::imaging {

struct TurnedFile {
  std::vector<uint8_t> bytes;
  // False when the file had to be decoded and encoded again, which costs
  // some quality.
  bool lossless = false;
};

// The JPEG file turned by quarter turns clockwise as it is displayed: its
// EXIF orientation combined with the turn, the tag reset to 1, every other
// marker kept. Lossless when the image's edge blocks allow the transform;
// otherwise decoded, turned exactly and encoded at the file's estimated
// quality with the same header segments. False with a text for a file that is
// not a readable JPEG or too large for the kit's size limit.
bool TurnJpegFile(std::span<const uint8_t> jpeg, int turns_clockwise, TurnedFile& turned,
                  std::string& error);

// The PNG file turned by quarter turns clockwise at its own colour type and
// bit depth (grey with alpha, 16-bit samples, palette transparency kept), every
// chunk kept and the resolution swapped; always lossless. False with a text
// for a file that is not a readable PNG or too large for the kit's limits.
bool TurnPngFile(std::span<const uint8_t> png, int turns_clockwise, std::vector<uint8_t>& out,
                 std::string& error);

// The file with page i turned by turns_clockwise[i] quarter turns (one entry
// per page), written in its own format: a JPEG, a PNG and a PDF as above; TIFF,
// BMP, portable anymap and WebP pages decoded, turned exactly and encoded
// again without loss, keeping what the format carries (a TIFF's other pages
// too). When no page turns, the bytes come back unchanged. False with a text
// for an unreadable file, a format the kit cannot write, or a turn count that
// is not the page count.
bool TurnFilePages(std::span<const uint8_t> file, std::span<const int> turns_clockwise,
                   TurnedFile& turned, std::string& error);

// The file's pages (read as `format` first, as DecodeImage does), page i
// turned by turns_clockwise[i] quarter turns, written as the pages of one
// TIFF file one at a time, so that a single decoded page is held whatever the
// page count: into `out`, or into the file at `path`, which is replaced only
// once every page is written (a failure leaves it untouched and nothing
// beside it). False with a text when a page cannot be read or written or the
// turn count is not the page count.
bool TurnPagesToTiffBytes(std::span<const uint8_t> file, uint32_t format,
                          std::span<const int> turns_clockwise, std::vector<uint8_t>& out,
                          std::string& error);
bool TurnPagesToTiffFile(std::span<const uint8_t> file, uint32_t format,
                         std::span<const int> turns_clockwise, const std::string& path,
                         std::string& error);

// The PDF file with each page's /Rotate increased by 90 degrees times its
// entry in `turns_clockwise` (one entry per page, modulo 360); content streams
// and images are copied unchanged. False with a text, and `out` empty, for an
// encrypted or damaged file or a page count that does not match.
bool TurnPdfPages(std::span<const uint8_t> pdf, std::span<const int> turns_clockwise,
                  std::vector<uint8_t>& out, std::string& error);

}  // namespace orvalo::imaging
