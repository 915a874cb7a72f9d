// The extension table: which format code a file name's extension stands for.
// Extensions outside the table give 0, so the kit looks at the contents.
#include "image_formats.h"

#include <array>
#include <cctype>
#include <string>

namespace orvalo::imaging {

namespace {

// Maps file name extensions to format codes, and codes to readable names. The two directions use
// separate tables: extensions are searched row by row, while names are picked by position. A new
// format therefore needs its rows in the first and its name at the matching place in the second.
struct ExtensionRow {
  std::string_view extension;
  ImageFormat format;
};

constexpr std::array<ExtensionRow, 26> kExtensions{{
    {"bmp", ImageFormat::kBmp},      {"gif", ImageFormat::kGif},
    {"jpg", ImageFormat::kJpeg},     {"jpeg", ImageFormat::kJpeg},
    {"png", ImageFormat::kPng},      {"ico", ImageFormat::kIcon},
    {"tiff", ImageFormat::kTiff},    {"tif", ImageFormat::kTiff},
    {"tga", ImageFormat::kTga},      {"pcx", ImageFormat::kPcx},
    {"wbmp", ImageFormat::kWbmp},    {"wmf", ImageFormat::kMetafile},
    {"emf", ImageFormat::kMetafile}, {"jp2", ImageFormat::kJp2},
    {"j2k", ImageFormat::kJp2},      {"jpc", ImageFormat::kJpc},
    {"j2c", ImageFormat::kJpc},      {"pgx", ImageFormat::kPgx},
    {"pnm", ImageFormat::kPnm},      {"pgm", ImageFormat::kPnm},
    {"ppm", ImageFormat::kPnm},      {"ras", ImageFormat::kSunRaster},
    {"webp", ImageFormat::kWebp},    {"pdf", ImageFormat::kPdf},
    {"cur", ImageFormat::kIcon},     {"pam", ImageFormat::kPnm},
}};

// Indexed by format code, so the order must follow the ImageFormat values; entry 0 also serves
// codes out of range.
constexpr std::array<std::string_view, kFormatCodeCount> kNames{
    "unknown", "Windows bitmap", "GIF",  "JPEG", "PNG",        "Windows icon",
    "TIFF",    "TGA",            "PCX",  "WBMP", "metafile",   "JPEG 2000",
    "JPEG 2000 code stream",     "PGX",  "portable anymap",    "Sun raster",
    "WebP",    "PDF"};

}  // namespace

// Expects the extension without its dot: "JPG" is found, ".jpg" gives 0.
uint32_t FormatCodeForExtension(std::string_view extension) {
  std::string lower(extension);
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const ExtensionRow& row : kExtensions) {
    if (row.extension == lower) return static_cast<uint32_t>(row.format);
  }
  return 0;
}

std::string_view FormatName(uint32_t code) {
  return code < kNames.size() ? kNames[code] : kNames[0];
}

}  // namespace orvalo::imaging
