// The kit's format codes and the file-extension table shared by the viewer and
// the command-line tool. The numeric codes are part of the interface: the
// viewer passes them through to CxImage, so they never change.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvalo::imaging {

enum class ImageFormat : uint32_t {
  kUnknown = 0,     // recognise from the contents
  kBmp = 1,         // Windows bitmap
  kGif = 2,
  kJpeg = 3,
  kPng = 4,
  kIcon = 5,        // Windows icon
  kTiff = 6,
  kTga = 7,         // Truevision TGA
  kPcx = 8,
  kWbmp = 9,
  kMetafile = 10,   // Windows metafile and enhanced metafile
  kJp2 = 11,        // JPEG 2000 file
  kJpc = 12,        // JPEG 2000 code stream
  kPgx = 13,
  kPnm = 14,        // portable anymap, P1 to P6
  kSunRaster = 15,
  kWebp = 16,
  kPdf = 17,        // each page rendered from the document
};

// One past the highest code.
inline constexpr uint32_t kFormatCodeCount = 18;

// The format code for a file extension without its dot ("tif", "JPEG"),
// compared without regard to ASCII case; 0 for any extension not in the table
// (.pbm and .pcd among them), so such files are recognised from their contents.
uint32_t FormatCodeForExtension(std::string_view extension);

// The format whose signature the first bytes of a file carry, strongest
// signature first; 0 when none does. A few kilobytes are enough for every
// format's header.
uint32_t FormatCodeForContents(std::span<const uint8_t> head);

// A short name for messages ("TIFF", "Windows bitmap"); "unknown" for codes
// out of range.
std::string_view FormatName(uint32_t code);

}  // namespace orvalo::imaging
