// Keeping what a TIFF page carries across a read and a write. Only lossless
// compressions are carried over: a page read from JPEG-in-TIFF is written
// with the default instead, so a turn never costs quality twice.
#include "formats/tiff_metadata.h"

#include <cstring>

namespace orvalo::imaging {

namespace {

// Divides dots per inch into dots per centimetre for a page whose unit is the centimetre.
constexpr double kCentimetresPerInch = 2.54;
// A profile larger than this is not a colour profile worth carrying.
constexpr uint32_t kLargestProfile = 16 * 1024 * 1024;

// These schemes code one bit per pixel, so CompressionToWrite refuses them for a page of another
// depth.
bool IsBilevelOnly(uint16_t compression) {
  return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
         compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// A scheme not listed counts as lossy, so the caller's fallback replaces it; that includes
// CCITTRLE and CCITTRLEW.
bool IsLossless(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ReadTiffMetadata(TIFF* tiff, ImageMetadata& metadata) {
  // A missing tag yields libtiff's default, COMPRESSION_NONE, not 0, which CompressionToWrite
  // takes as nothing recorded.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &metadata.tiff_compression);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &metadata.tiff_photometric);
  uint16_t unit = 0;
  // Stored only when the tag is present, so a page without one leaves the field as it was.
  if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit) != 0) metadata.resolution_unit = unit;
  const char* name = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_PAGENAME, &name) != 0 && name != nullptr) {
    // libtiff owns the string behind `name`, so the text is copied out while the directory is
    // still current.
    metadata.page_name = name;
  }
  uint32_t size = 0;
  const uint8_t* profile = nullptr;
  // An oversized profile is skipped without failing the page; exactly 16 MiB still passes.
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) != 0 && profile != nullptr &&
      size <= kLargestProfile) {
    metadata.icc_profile.assign(profile, profile + size);
  }
}

uint16_t ReadTiffOrientation(TIFF* tiff) {
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  // The tag defines 1 to 8; a stored 0 or 9 is read as top-left, that is, upright.
  return orientation >= 1 && orientation <= 8 ? orientation : ORIENTATION_TOPLEFT;
}

uint16_t CompressionToWrite(const PixelImage& image, uint16_t fallback) {
  const uint16_t read = image.metadata.tiff_compression;
  // A libtiff build may lack a codec such as LZMA or ZSTD, so a lossless scheme must also be
  // configured here.
  if (read == 0 || !IsLossless(read) || TIFFIsCODECConfigured(read) == 0) return fallback;
  // A page read as Group 4 but now 8 or 24 bits deep takes the fallback.
  if (IsBilevelOnly(read) && image.bpp != 1) return fallback;
  return read;
}

void WriteTiffMetadata(TIFF* tiff, const PixelImage& image) {
  const ImageMetadata& m = image.metadata;
  // Unless both resolutions are positive, neither they nor the unit are written.
  if (image.xdpi > 0 && image.ydpi > 0) {
    const bool centimetres = m.resolution_unit == RESUNIT_CENTIMETER;
    // 300 dpi becomes 300 / 2.54 = 118.11 per centimetre, which ReadResolution turns back into
    // 300. Any unit but the centimetre is written as inches.
    const double scale = centimetres ? 1.0 / kCentimetresPerInch : 1.0;
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, centimetres ? RESUNIT_CENTIMETER : RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(image.xdpi * scale));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(image.ydpi * scale));
  }
  if (!m.page_name.empty()) TIFFSetField(tiff, TIFFTAG_PAGENAME, m.page_name.c_str());
  if (!m.icc_profile.empty()) {
    // TIFFSetField is variadic and takes the count as 32 bits, so the cast must stay.
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(m.icc_profile.size()),
                 m.icc_profile.data());
  }
}

}  // namespace orvalo::imaging
