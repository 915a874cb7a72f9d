// CxImage: a thin owner of one PixelImage and its last error. The work is done
// by the readers, the writers and the pixel operations; this file only turns
// their results into the class's contract (an empty image and a text on every
// failure, 96 dpi where a file gave none).
#include "cx_image.h"

#include <utility>

#include "core/file_io.h"
#include "formats/image_writers.h"
#include "operations/decode.h"
#include "operations/operations.h"
#include "operations/orientation.h"

using orvalo::imaging::ImageColour;
using orvalo::imaging::PixelImage;
using orvalo::imaging::PixelLayout;

namespace {

// What a screen was assumed to show per inch when a file gives no resolution.
constexpr int32_t kDefaultDpi = 96;

}  // namespace

CxImage::CxImage(uint32_t /*format*/) {}

// A constructor has no result to return, so a failed load shows only in the object's state, such
// as the text from GetLastError.
CxImage::CxImage(const std::string& path, uint32_t format) { Load(path, format); }

// Returns false in every case, so callers can write "return Fail(...)" or "work || Fail(error)".
// Decode, ReadPage and CreateFromHANDLE clear the text on success; Create, Save and the pixel
// operations leave an older one standing, so their return value is what tells success.
bool CxImage::Fail(std::string text) {
  last_error_ = std::move(text);
  return false;
}

bool CxImage::Load(const std::string& path, uint32_t format, uint32_t page) {
  // Dropped before the file is read, so an unreadable path does not leave the previous picture in
  // place.
  image_ = PixelImage{};
  std::vector<uint8_t> bytes;
  std::string error;
  if (!orvalo::imaging::ReadFileBytes(path, bytes, error)) return Fail(error);
  return Decode(bytes, format, page);
}

bool CxImage::Decode(std::span<const uint8_t> bytes, uint32_t format, uint32_t page) {
  std::string error;
  if (!orvalo::imaging::DecodeImage(bytes, format, page, image_, error)) return Fail(error);
  last_error_.clear();
  return true;
}

// Pass the same FilePages for successive pages: it keeps a multi-page TIFF or PDF open between
// calls.
bool CxImage::ReadPage(orvalo::imaging::FilePages& pages, uint32_t page) {
  std::string error;
  if (!pages.Read(page, image_, error)) {
    // A failed read may have left part of a page behind, so the image is reset.
    image_ = PixelImage{};
    return Fail(error);
  }
  last_error_.clear();
  return true;
}

bool CxImage::IsValid() const { return !image_.Empty(); }

const char* CxImage::GetLastError() const { return last_error_.c_str(); }

// An image with format code 0 was not read from a file and reports no pages, whatever its page
// count holds.
uint32_t CxImage::GetNumPages() const { return image_.format == 0 ? 0 : image_.page_count; }

uint32_t CxImage::GetType() const { return image_.format; }

// The three flags are ignored: the whole object is copied, including the last error and the
// transparency colour. Copying an empty source therefore returns false.
bool CxImage::Copy(const CxImage& source, bool, bool, bool) {
  if (this != &source) *this = source;
  return IsValid();
}

bool CxImage::DecreaseBpp(uint32_t bits, bool error_diffusion, const ImageColour* palette,
                          uint32_t colours) {
  // Any request beyond plain reduction to 1 bit is refused before the image is looked at, so the
  // caller is not handed a result it did not ask for.
  if (bits != 1 || error_diffusion || palette != nullptr || colours != 0) {
    return Fail("DecreaseBpp: only 1 bit per pixel without dithering is supported");
  }
  if (!IsValid()) return Fail("DecreaseBpp: the image is empty");
  if (image_.bpp == 1) return true;
  // Reduced into a separate image, so a failure leaves the current one as it was.
  PixelImage mono;
  std::string error;
  if (!orvalo::imaging::ReduceToMono(image_, mono, error)) return Fail(error);
  image_ = std::move(mono);
  return true;
}

bool CxImage::Create(uint32_t width, uint32_t height, uint32_t bpp) {
  PixelImage created;
  std::string error;
  // The old picture goes first, so a refused size or depth leaves an empty image, not the previous
  // one.
  image_ = PixelImage{};
  if (!orvalo::imaging::AllocatePixels(created, width, height, bpp, error)) return Fail(error);
  // The zeroed pixels are all index 0, so a new 1-bit or 8-bit image starts out black. At 24 and
  // 32 bits there is no palette to fill.
  if (bpp == 1) created.palette = orvalo::imaging::GreyPalette(2);
  if (bpp == 8) created.palette = orvalo::imaging::GreyPalette(256);
  created.page_count = 0;
  image_ = std::move(created);
  return true;
}

bool CxImage::RotateQuarter(int turns_clockwise) {
  if (!IsValid()) return Fail("Rotate: the image is empty");
  std::string error;
  const auto placement = orvalo::imaging::QuarterTurnPlacement(turns_clockwise);
  return orvalo::imaging::PlacePixels(image_, placement, image_, error) || Fail(error);
}

uint32_t CxImage::GetBpp() const { return IsValid() ? image_.bpp : 0; }
uint32_t CxImage::GetWidth() const { return IsValid() ? image_.width : 0; }
uint32_t CxImage::GetHeight() const { return IsValid() ? image_.height : 0; }
// Not tied to IsValid: any stored value of 0 or below reads as the default.
int32_t CxImage::GetXDPI() const { return image_.xdpi > 0 ? image_.xdpi : kDefaultDpi; }
int32_t CxImage::GetYDPI() const { return image_.ydpi > 0 ? image_.ydpi : kDefaultDpi; }
// Zero stands for "not stated": setting -5 stores 0 and reads back as 96, while 300 is kept.
void CxImage::SetXDPI(int32_t dpi) { image_.xdpi = dpi > 0 ? dpi : 0; }
void CxImage::SetYDPI(int32_t dpi) { image_.ydpi = dpi > 0 ? dpi : 0; }

HGLOBAL CxImage::CopyToHandle() const {
  return IsValid() ? orvalo::imaging::PixelsToDibBlock(image_) : nullptr;
}

bool CxImage::CreateFromHANDLE(HGLOBAL block) {
  image_ = PixelImage{};
  // Decoded aside and moved in only on success, so a failed block leaves the image empty.
  PixelImage decoded;
  std::string error;
  if (!orvalo::imaging::DibBlockToPixels(block, decoded, error)) return Fail(error);
  image_ = std::move(decoded);
  last_error_.clear();
  return true;
}

int32_t CxImage::GetTransIndex() const { return image_.trans_index; }

// The index is checked against the present palette, so the palette must be in place first. With
// 256 entries, 255 is kept and 256 becomes -1, meaning none; without a palette the result is -1
// for every index.
void CxImage::SetTransIndex(int32_t index) {
  const bool in_palette = index >= 0 && static_cast<size_t>(index) < image_.palette.size();
  image_.trans_index = in_palette ? index : -1;
}

ImageColour CxImage::GetPaletteColor(uint8_t index) const {
  return index < image_.palette.size() ? image_.palette[index] : ImageColour{};
}

// An index past the palette is ignored and the palette does not grow: a 1-bit image with two
// entries accepts only 0 and 1.
void CxImage::SetPaletteColor(uint8_t index, ImageColour colour) {
  if (index < image_.palette.size()) image_.palette[index] = colour;
}

// Held outside the image, so it survives a new Load, and it touches no pixels until AlphaStrip
// uses it.
void CxImage::SetTransColor(ImageColour colour) { trans_colour_ = colour; }

ImageColour CxImage::GetTransColor() const { return trans_colour_; }

void CxImage::AlphaStrip() {
  if (IsValid()) orvalo::imaging::FlattenTransparency(image_, trans_colour_);
}

// Judged by depth alone: a 32-bit image whose pixels are all opaque still counts.
bool CxImage::HasAlpha() const { return IsValid() && image_.bpp == 32; }

PixelLayout CxImage::GetPixelLayout() const {
  if (!IsValid()) return PixelLayout::kNone;
  switch (image_.bpp) {
    case 1: return PixelLayout::kMono;
    case 8: return PixelLayout::kIndexed8;
    case 24: return PixelLayout::kBgr24;
    // Only 32 bits is left here, as AllocatePixels admits no depth but 1, 8, 24 and 32.
    default: return PixelLayout::kBgra32;
  }
}

// Points into the image's own buffer, so it must not be kept across a call that replaces the
// pixels, such as Load or DecreaseBpp. Step from row to row by GetStride, since rows carry
// padding.
const uint8_t* CxImage::GetPixels() const { return IsValid() ? image_.pixels.data() : nullptr; }
uint8_t* CxImage::GetPixels() { return IsValid() ? image_.pixels.data() : nullptr; }
uint32_t CxImage::GetStride() const { return static_cast<uint32_t>(image_.stride); }

std::span<const ImageColour> CxImage::GetPalette() const { return image_.palette; }

ImageColour CxImage::GetPixelColor(uint32_t x, uint32_t y) const {
  return orvalo::imaging::PixelColour(image_, x, y);
}

bool CxImage::Save(const std::string& path) {
  if (!IsValid()) return Fail("Save: the image is empty");
  std::vector<uint8_t> encoded;
  std::string error;
  // The file is written only once encoding has succeeded, so an image the format cannot hold never
  // reaches the path.
  if (!orvalo::imaging::EncodeForPath(image_, path, encoded, error) ||
      !orvalo::imaging::WriteFileReplacing(path, encoded, error)) {
    return Fail(error);
  }
  return true;
}

// Runs the full encoding and discards the bytes, so it costs nearly as much as Save. It does not
// try whether the path can be written, and a refusal sets the last error.
bool CxImage::CanSave(const std::string& path) {
  std::vector<uint8_t> encoded;
  return Encode(path, encoded);
}

bool CxImage::SaveTiffPages(const std::string& path, const std::vector<const CxImage*>& pages,
                            std::string& error) {
  std::vector<uint8_t> encoded;
  return EncodeTiffPages(pages, encoded, error) &&
         orvalo::imaging::WriteFileReplacing(path, encoded, error);
}

bool CxImage::Encode(const std::string& path, std::vector<uint8_t>& bytes) {
  if (!IsValid()) return Fail("Save: the image is empty");
  std::string error;
  return orvalo::imaging::EncodeForPath(image_, path, bytes, error) || Fail(error);
}

// Errors go to the caller's string, not to any image's last error.
bool CxImage::EncodeTiffPages(const std::vector<const CxImage*>& pages,
                              std::vector<uint8_t>& bytes, std::string& error) {
  std::vector<const PixelImage*> images;
  for (const CxImage* page : pages) {
    if (page == nullptr || !page->IsValid()) {
      // Pages count from 1: after two good pages, a null third one is reported as page 3.
      error = "Save: page " + std::to_string(images.size() + 1) + " is empty";
      return false;
    }
    // Only pointers are gathered, so the pages must stay alive and unchanged until encoding
    // returns.
    images.push_back(&page->image_);
  }
  return orvalo::imaging::EncodeTiffPages(images, bytes, error);
}
