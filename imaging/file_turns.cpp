// Turning a whole file in its own format: the dispatch from the format a file
// was recognised as to the way that format turns. JPEG and PDF turn without
// decoding; the formats the kit writes losslessly are decoded page by page,
// placed exactly and encoded again; the others cannot be written back as
// themselves and are refused, so a caller never gets another format under
// the old name.
#include "file_turns.h"

#include <algorithm>

#include "core/file_io.h"
#include "file_pages.h"
#include "operations/decode.h"
#include "operations/orientation.h"
#include "image_formats.h"
#include "formats/image_writers.h"

namespace orvalo::imaging {

namespace {

bool EncodeAs(uint32_t format, const PixelImage& page, std::vector<uint8_t>& out,
              std::string& error) {
  switch (static_cast<ImageFormat>(format)) {
    case ImageFormat::kBmp: return EncodeBmp(page, out, error);
    case ImageFormat::kPnm: return EncodePnm(page, 0, out, error);
    case ImageFormat::kWebp: return EncodeWebp(page, out, error);
    default:
      error = "Turn: cannot write " + std::string(FormatName(format)) +
              " files; save the page in another format";
      return false;
  }
}

// Every page read in turn, turned and appended, so that one page is held.
bool TurnPagesInto(std::span<const uint8_t> file, uint32_t format, std::span<const int> turns,
                   TiffPagesWriter& writer, std::string& error) {
  FilePages pages(file, format);
  for (size_t i = 0; i < turns.size(); ++i) {
    PixelImage page;
    PixelImage turned;
    if (!pages.Read(static_cast<uint32_t>(i), page, error)) return false;
    if (page.page_count != turns.size()) {
      error = "Turn: " + std::to_string(turns.size()) + " turns given for " +
              std::to_string(page.page_count) + " pages";
      return false;
    }
    if (!PlacePixels(page, QuarterTurnPlacement(turns[i]), turned, error) ||
        !writer.Append(turned, error)) {
      return false;
    }
  }
  return writer.Close(error);
}

// A page from a lossy WebP is written lossy again: libwebp gives no estimate
// of the quality a file was made at, so the quality is the highest (found by
// halving, from 50 up) whose file is no larger than the original; below that,
// 50.
bool EncodeLikeLossyWebp(const PixelImage& page, size_t original_size, std::vector<uint8_t>& out,
                         std::string& error) {
  int low = 50;
  int high = 100;
  bool fitted = false;
  std::vector<uint8_t> candidate;
  while (low <= high) {
    const int quality = (low + high) / 2;
    if (!EncodeWebpLossy(page, static_cast<float>(quality), candidate, error)) return false;
    const bool fits = candidate.size() <= original_size;
    if (fits || !fitted) out.swap(candidate);
    fitted = fitted || fits;
    if (fits) {
      low = quality + 1;
    } else {
      high = quality - 1;
    }
  }
  return true;
}

bool TurnDecodedPages(std::span<const uint8_t> file, const PixelImage& first,
                      std::span<const int> turns, TurnedFile& turned, std::string& error) {
  turned.lossless = true;
  PixelImage page;
  if (!PlacePixels(first, QuarterTurnPlacement(turns[0]), page, error)) return false;
  if (first.format == static_cast<uint32_t>(ImageFormat::kWebp) && first.metadata.lossy) {
    turned.lossless = false;
    return EncodeLikeLossyWebp(page, file.size(), turned.bytes, error);
  }
  return EncodeAs(first.format, page, turned.bytes, error);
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
  const bool kept = std::all_of(turns_clockwise.begin(), turns_clockwise.end(),
                                [](int t) { return t % 4 == 0; });
  // These formats read the file themselves: decoding it here first only to
  // learn its format would double the work of a turn.
  if (!kept) {
    switch (static_cast<ImageFormat>(FormatCodeForContents(file))) {
      case ImageFormat::kJpeg:
        if (turns_clockwise.size() == 1) {
          return TurnJpegFile(file, turns_clockwise[0], turned, error);
        }
        break;
      case ImageFormat::kPng:
        if (turns_clockwise.size() == 1) {
          turned.lossless = TurnPngFile(file, turns_clockwise[0], turned.bytes, error);
          return turned.lossless;
        }
        break;
      case ImageFormat::kTiff:
        turned.lossless = TurnPagesToTiffBytes(file, static_cast<uint32_t>(ImageFormat::kTiff),
                                               turns_clockwise, turned.bytes, error);
        if (!turned.lossless) turned = TurnedFile{};
        return turned.lossless;
      default: break;
    }
  }
  PixelImage first;
  if (!DecodeImage(file, 0, 0, first, error)) return false;
  if (turns_clockwise.size() != first.page_count) {
    error = "Turn: " + std::to_string(turns_clockwise.size()) + " turns given for " +
            std::to_string(first.page_count) + " pages";
    return false;
  }
  if (kept) {
    turned.bytes.assign(file.begin(), file.end());
    turned.lossless = true;
    return true;
  }
  if (first.format == static_cast<uint32_t>(ImageFormat::kPdf)) {
    turned.lossless = TurnPdfPages(file, turns_clockwise, turned.bytes, error);
    return turned.lossless;
  }
  if (TurnDecodedPages(file, first, turns_clockwise, turned, error)) return true;
  turned = TurnedFile{};
  return false;
}

bool TurnPagesToTiffBytes(std::span<const uint8_t> file, uint32_t format,
                          std::span<const int> turns_clockwise, std::vector<uint8_t>& out,
                          std::string& error) {
  TiffPagesWriter writer;
  return writer.Open(out, static_cast<uint32_t>(std::min<size_t>(turns_clockwise.size(), UINT32_MAX)),
                     error) &&
         TurnPagesInto(file, format, turns_clockwise, writer, error);
}

bool TurnPagesToTiffFile(std::span<const uint8_t> file, uint32_t format,
                         std::span<const int> turns_clockwise, const std::string& path,
                         std::string& error) {
  ReplacingFile output;
  TiffPagesWriter writer;
  if (!output.Open(path, error) ||
      !writer.Open(output.Descriptor(),
                   static_cast<uint32_t>(std::min<size_t>(turns_clockwise.size(), UINT32_MAX)),
                   error) ||
      !TurnPagesInto(file, format, turns_clockwise, writer, error)) {
    return false;
  }
  return output.Commit(error);
}

}  // namespace orvalo::imaging
