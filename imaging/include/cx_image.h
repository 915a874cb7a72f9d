// CxImage: the image type of the viewer and the command-line tool.
//
// An image is read from a file by format code (code 0 recognises the format
// from the contents), copied, reduced to 1 bit per pixel, traded with the
// engine as a packed device-independent bitmap in a global memory block, and
// saved by file extension. Drawing stays with the caller: GetPixelLayout,
// GetPixels, GetStride and GetPalette describe the rows so that a drawing
// surface can wrap them without copying (for Qt: kMono -> QImage::Format_Mono,
// kIndexed8 -> Format_Indexed8, kBgr24 -> Format_BGR888, kBgra32 ->
// Format_ARGB32 on a little-endian machine; the palette becomes the colour
// table). Nothing here depends on a user-interface toolkit.
//
// Failures never throw: the operation returns false (or leaves an empty
// image) and GetLastError() gives a text for the user.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_image.h"
#include "file_pages.h"
#include "global_memory.h"
#include "image_formats.h"

namespace orvalo::imaging {

// How the rows returned by CxImage::GetPixels hold their pixels. Rows run top
// to bottom, GetStride() bytes apart (a multiple of 4, from a 4-byte aligned
// start).
enum class PixelLayout {
  kNone,     // empty image
  kMono,     // 1 bit per pixel, most significant bit leftmost, 2 palette entries
  kIndexed8, // 1 byte per pixel, an index into the palette
  kBgr24,    // blue, green, red bytes
  kBgra32,   // blue, green, red, alpha bytes; alpha not premultiplied
};

}  // namespace orvalo::imaging

class CxImage {
 public:
  using ImageColour = orvalo::imaging::ImageColour;
  using PixelLayout = orvalo::imaging::PixelLayout;

  // An empty image. The argument (a format code) is accepted for the callers'
  // `CxImage(0)` and otherwise ignored.
  explicit CxImage(uint32_t format = 0);
  // Reads the first page of the file as the format with that code; see Load.
  CxImage(const std::string& path, uint32_t format);

  CxImage(const CxImage&) = default;
  CxImage& operator=(const CxImage&) = default;
  CxImage(CxImage&&) noexcept = default;
  CxImage& operator=(CxImage&&) noexcept = default;
  ~CxImage() = default;

  // Reads page `page` (0 first) of the file. The given format is tried first;
  // then every format whose signature the contents carry, strongest signature
  // first. On failure the image is empty and GetLastError() keeps the first
  // failure's text ("Decode: Unknown or wrong format" when nothing matched).
  bool Load(const std::string& path, uint32_t format = 0, uint32_t page = 0);
  // The same from bytes in memory.
  bool Decode(std::span<const uint8_t> bytes, uint32_t format = 0, uint32_t page = 0);
  // The same from a file's pages read one after another.
  bool ReadPage(orvalo::imaging::FilePages& pages, uint32_t page);

  bool IsValid() const;
  const char* GetLastError() const;

  // Pages in the file the image was read from (1 for single-image formats,
  // 0 for an image not read from a file); pass 0 .. count - 1 to Load.
  uint32_t GetNumPages() const;
  // The format code the image was read as (0 when not read from a file).
  uint32_t GetType() const;

  // Makes this image a copy of `source`. The flags (pixels, selection,
  // transparency) are accepted for the callers' full copy; the copy is
  // always full.
  bool Copy(const CxImage& source, bool copy_pixels = true, bool copy_selection = true,
            bool copy_alpha = true);

  // Turns the image into 1 bit per pixel, palette entry 0 black and entry 1
  // white: each pixel takes the entry nearer in squared RGB distance, entry 0
  // on a tie. Only bits == 1 without error diffusion and without a palette is
  // supported. An image already at 1 bit is left as it is.
  bool DecreaseBpp(uint32_t bits, bool error_diffusion, const ImageColour* palette = nullptr,
                   uint32_t colours = 0);

  // New image of the given size: bpp 1 (palette black, white), 8 (grey
  // palette), 24 or 32; pixels zero. False (and empty) past the size limit.
  bool Create(uint32_t width, uint32_t height, uint32_t bpp);

  // Turns the image by exact quarter turns clockwise (any integer, taken
  // modulo 4) at its own depth: palette, transparency and metadata kept,
  // width, height and resolutions swapped by an odd count.
  bool RotateQuarter(int turns_clockwise);

  uint32_t GetBpp() const;
  uint32_t GetWidth() const;
  uint32_t GetHeight() const;
  // Dots per inch, always positive: 96 when the source gave none.
  int32_t GetXDPI() const;
  int32_t GetYDPI() const;
  void SetXDPI(int32_t dpi);
  void SetYDPI(int32_t dpi);

  // A new movable, zero-filled block holding the image as a packed bitmap:
  // 40-byte header, palette (2 entries at 1 bpp), rows bottom-up padded to 32
  // bits. The caller owns it. Null for an empty image.
  HGLOBAL CopyToHandle() const;
  // The image becomes a copy of the packed bitmap in the block (which stays
  // the caller's). False, with an empty image, for a null, empty or unusable
  // block. A header resolution of 0 gives 96 dots per inch.
  bool CreateFromHANDLE(HGLOBAL block);

  // Transparency. GetTransIndex is the transparent palette entry, or -1.
  // AlphaStrip blends every pixel's alpha over the transparent colour (white
  // unless SetTransColor said otherwise), paints the transparent palette
  // entry in that colour, and leaves an image without transparency.
  int32_t GetTransIndex() const;
  void SetTransIndex(int32_t index);
  ImageColour GetPaletteColor(uint8_t index) const;
  void SetPaletteColor(uint8_t index, ImageColour colour);
  void SetTransColor(ImageColour colour);
  ImageColour GetTransColor() const;
  void AlphaStrip();
  bool HasAlpha() const;

  // Pixel access for drawing and for tools.
  PixelLayout GetPixelLayout() const;
  const uint8_t* GetPixels() const;
  uint8_t* GetPixels();
  uint32_t GetStride() const;
  std::span<const ImageColour> GetPalette() const;
  ImageColour GetPixelColor(uint32_t x, uint32_t y) const;

  // Saves by the path's extension: .png, .tif/.tiff (1-bit pages as CCITT
  // Group 4, others losslessly), .bmp, .pbm/.pgm/.ppm/.pnm, .jpg/.jpeg
  // (colour and grey only). The file is written beside the target and
  // renamed over it only when complete, so a failed save leaves the old file.
  bool Save(const std::string& path);
  // Whether Save would write this image under that name, without writing
  // anything; GetLastError() says why not.
  bool CanSave(const std::string& path);
  // Writes the images as the pages of one TIFF file, in order, the same way.
  static bool SaveTiffPages(const std::string& path, const std::vector<const CxImage*>& pages,
                            std::string& error);
  // The bytes Save and SaveTiffPages would write, for a caller that puts
  // them elsewhere (a pipe); only the name's extension is looked at.
  bool Encode(const std::string& path, std::vector<uint8_t>& bytes);
  static bool EncodeTiffPages(const std::vector<const CxImage*>& pages,
                              std::vector<uint8_t>& bytes, std::string& error);

  // The pixels themselves, for the kit's own tools.
  const orvalo::imaging::PixelImage& Pixels() const { return image_; }

 private:
  bool Fail(std::string text);

  orvalo::imaging::PixelImage image_;
  ImageColour trans_colour_{255, 255, 255, 255};
  std::string last_error_;
};
