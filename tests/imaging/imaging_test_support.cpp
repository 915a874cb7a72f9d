// Test helpers: temporary folders, ImageMagick as a file maker and as an
// independent decoder, and the pattern images the tests compare.
#include "imaging_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace orvalo::imaging::testing {

// Makes input files and images for the imaging tests and measures decoded pixels against a
// reference. A test writes pattern bytes or has ImageMagick make a file inside a TempFolder, loads
// it as a CxImage, and passes that with RGBA bytes, such as those from MagickRgba, to
// LargestDifference. The file patterns and the in-memory patterns share the same per-pixel
// formulas, so both forms of one size show the same picture. A failed external command comes back
// as false or an empty vector rather than an exception.
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvalo-imaging-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // An empty path means mkdtemp failed and there is nothing to remove. The error_code overload
  // keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting lets tests compare against a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

bool Convert(const std::string& arguments) {
  const std::string command = "convert " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> MagickRgba(const std::string& path, uint32_t& width, uint32_t& height) {
  const std::string raw = path + ".rgba";
  const std::string size = path + ".size";
  // [0] takes the first image only, and -auto-orient applies the EXIF orientation so the bytes are
  // as displayed. Depth 8 gives four bytes a pixel: 3 x 2 pixels make 24 bytes.
  if (!Convert("'" + path + "[0]' -auto-orient -depth 8 RGBA:'" + raw + "'") ||
      std::system(("identify -format '%w %h' '" + path + "[0]' >'" + size + "' 2>/dev/null").c_str()) != 0) {
    return {};
  }
  std::ifstream dims(size);
  dims >> width >> height;
  std::vector<uint8_t> bytes = ReadBytes(raw);
  // Both scratch files lie beside the input, so they would otherwise turn up in
  // TempFolder::Names().
  std::filesystem::remove(raw);
  std::filesystem::remove(size);
  return bytes;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {

// The cast keeps the low eight bits, so values wrap: Red(7, 0) is 259, stored as 3.
uint8_t Red(uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * 37 + y * 11); }
uint8_t Green(uint32_t x, uint32_t y) { return static_cast<uint8_t>(255 - y * 29 - x); }
uint8_t Blue(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * y * 13) ^ 0x5A); }
// Each row moves the black pixels one column right: x = 0, 3 in row 0, then 1, 4 in row 1.
bool Black(uint32_t x, uint32_t y) { return (x + 2 * y) % 3 == 0; }

}  // namespace

std::string PatternPpm(uint32_t width, uint32_t height) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      ppm += static_cast<char>(Red(x, y));
      ppm += static_cast<char>(Green(x, y));
      ppm += static_cast<char>(Blue(x, y));
    }
  }
  return ppm;
}

std::string PatternPbm(uint32_t width, uint32_t height) {
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  for (uint32_t y = 0; y < height; ++y) {
    std::string row((width + 7) / 8, '\0');
    for (uint32_t x = 0; x < width; ++x) {
      // In a PBM a set bit is black and the leftmost pixel is the top bit. Ten pixels of row 0
      // give 0x92, 0x40, with the spare bits left 0.
      if (Black(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    pbm += row;
  }
  return pbm;
}

int LargestDifference(const CxImage& image, const std::vector<uint8_t>& rgba) {
  int largest = 0;
  const uint32_t w = image.GetWidth();
  const uint32_t h = image.GetHeight();
  // 256 is more than two bytes can differ by, so a size mismatch or an empty reference fails any
  // tolerance a test sets.
  if (rgba.size() != size_t{w} * h * 4) return 256;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* want = &rgba[(size_t{y} * w + x) * 4];
      ImageColour got = image.GetPixelColor(x, y);
      // Transparency is matched on the stored index, not the colour, since another entry may hold
      // the same colour and be opaque.
      if (image.GetBpp() == 8 && image.GetTransIndex() >= 0 &&
          image.GetPixels()[size_t{y} * image.GetStride() + x] == image.GetTransIndex()) {
        got.alpha = 0;
      }
      const int alpha = std::abs(got.alpha - want[3]);
      // Colour under full transparency is not part of the picture.
      if (want[3] == 0 && got.alpha == 0) continue;
      largest = std::max({largest, std::abs(got.red - want[0]), std::abs(got.green - want[1]),
                          std::abs(got.blue - want[2]), alpha});
    }
  }
  return largest;
}

CxImage PatternImage(uint32_t width, uint32_t height, uint32_t bpp) {
  CxImage image;
  image.Create(width, height, bpp);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.GetPixels() + size_t{y} * image.GetStride();
    for (uint32_t x = 0; x < width; ++x) {
      switch (bpp) {
        case 1:
          // The reverse of the PBM: here a set bit is a pixel that is not black.
          if (!Black(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
        case 8:
          row[x] = Red(x, y);
          break;
        default: {
          uint8_t* p = row + size_t{x} * (bpp / 8);
          p[0] = Blue(x, y);
          p[1] = Green(x, y);
          p[2] = Red(x, y);
          // Alpha drops by 20 a column and wraps after x = 12: 15 there, then 251 at x = 13.
          if (bpp == 32) p[3] = static_cast<uint8_t>(255 - x * 20);
        }
      }
    }
  }
  return image;
}

CxImage PalettePatternImage(uint32_t width, uint32_t height) {
  CxImage image = PatternImage(width, height, 8);
  // The counter is wider than a byte because a uint8_t could never reach 256 and the loop would
  // not end.
  for (uint32_t i = 0; i < 256; ++i) {
    image.SetPaletteColor(static_cast<uint8_t>(i),
                          ImageColour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255});
  }
  return image;
}

std::string DataPath(const std::string& name) {
  return std::string(ORVALO_IMAGING_TEST_DATA) + "/" + name;
}

}  // namespace orvalo::imaging::testing
