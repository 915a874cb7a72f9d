// Turning a whole file in its own format: the dispatch from the format a file
// was recognised as to the way that format turns. JPEG and PDF turn without
// decoding; the formats the kit writes losslessly are decoded page by page,
// placed exactly and encoded again; the others cannot be written back as
// themselves and are refused, so a caller never gets another format under
// the old name.
#include "file_turns.h"

#include <algorithm>

#include "operations/decode.h"
#include "operations/orientation.h"
#include "image_formats.h"
#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

bool EncodeAs(uint32_t format, std::span<const PixelImage* const> pages, std::vector<uint8_t>& out,
              std::string& error) {
  switch (static_cast<ImageFormat>(format)) {
    case ImageFormat::kTiff: return EncodeTiffPages(pages, out, error);
    case ImageFormat::kPng: return EncodePng(*pages[0], out, error);
    case ImageFormat::kBmp: return EncodeBmp(*pages[0], out, error);
    case ImageFormat::kPnm: return EncodePnm(*pages[0], 0, out, error);
    case ImageFormat::kWebp: return EncodeWebp(*pages[0], out, error);
    default:
      error = "Turn: cannot write " + std::string(FormatName(format)) +
              " files; save the page in another format";
      return false;
  }
}

bool TurnDecodedPages(std::span<const uint8_t> file, const PixelImage& first,
                      std::span<const int> turns, std::vector<uint8_t>& out, std::string& error) {
  std::vector<PixelImage> pages(turns.size());
  for (size_t i = 0; i < turns.size(); ++i) {
    PixelImage page;
    if (i == 0) page = first;
    else if (!DecodeImage(file, first.format, static_cast<uint32_t>(i), page, error)) return false;
    if (!PlacePixels(page, QuarterTurnPlacement(turns[i]), pages[i], error)) return false;
  }
  std::vector<const PixelImage*> pointers;
  for (const PixelImage& page : pages) pointers.push_back(&page);
  return EncodeAs(first.format, pointers, out, error);
}

}  // namespace

bool TurnFilePages(std::span<const uint8_t> file, std::span<const int> turns_clockwise,
                   TurnedFile& turned, std::string& error) {
  turned = TurnedFile{};
  // A PDF is recognised without rendering a page; qpdf checks the page count.
  if (file.size() >= 5 && std::equal(file.begin(), file.begin() + 5, "%PDF-")) {
    turned.lossless = TurnPdfPages(file, turns_clockwise, turned.bytes, error);
    return turned.lossless;
  }
  PixelImage first;
  if (!DecodeImage(file, 0, 0, first, error)) return false;
  if (turns_clockwise.size() != first.page_count) {
    error = "Turn: " + std::to_string(turns_clockwise.size()) + " turns given for " +
            std::to_string(first.page_count) + " pages";
    return false;
  }
  if (std::all_of(turns_clockwise.begin(), turns_clockwise.end(), [](int t) { return t % 4 == 0; })) {
    turned.bytes.assign(file.begin(), file.end());
    turned.lossless = true;
    return true;
  }
  switch (static_cast<ImageFormat>(first.format)) {
    case ImageFormat::kJpeg: return TurnJpegFile(file, turns_clockwise[0], turned, error);
    case ImageFormat::kPdf:
      turned.lossless = TurnPdfPages(file, turns_clockwise, turned.bytes, error);
      return turned.lossless;
    default:
      turned.lossless = TurnDecodedPages(file, first, turns_clockwise, turned.bytes, error);
      return turned.lossless;
  }
}

}  // namespace orvalo::imaging
