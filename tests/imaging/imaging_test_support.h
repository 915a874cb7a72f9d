// Helpers for the imaging kit's tests: a private temporary folder, files
// made by ImageMagick at test time, and ImageMagick's own decoding of a file
// as the reference its pixels are compared against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cx_image.h"

namespace orvalo::imaging::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path folder_;
};

// Runs ImageMagick's convert with the arguments (paths already quoted where
// needed); true when it succeeded.
bool Convert(const std::string& arguments);

// ImageMagick's reading of the first image in the file as red, green, blue,
// alpha bytes; empty when it failed.
std::vector<uint8_t> MagickRgba(const std::string& path, uint32_t& width, uint32_t& height);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);

// A binary PPM of the test pattern: every pixel a different mix of colours,
// so that a swapped channel or a shifted row shows.
std::string PatternPpm(uint32_t width, uint32_t height);
// A binary PBM whose black pixels form a pattern with a known count.
std::string PatternPbm(uint32_t width, uint32_t height);

// Largest difference in any channel between the image and the RGBA bytes,
// with the image's transparent entry read as alpha 0.
int LargestDifference(const CxImage& image, const std::vector<uint8_t>& rgba);

// A small image with the test pattern at the given depth (1, 8 grey, 24, 32).
CxImage PatternImage(uint32_t width, uint32_t height, uint32_t bpp);
// The 8-bit pattern with a palette of colours that are not greys.
CxImage PalettePatternImage(uint32_t width, uint32_t height);

// The folder of fixed test files.
std::string DataPath(const std::string& name);

}  // namespace orvalo::imaging::testing
