// Choosing the encoder from the file name's extension.
#include "formats/image_writers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace orvalo::imaging {

// Compares the lowercased extension with fixed names and returns the matching encoder's own result
// and error text; an unmatched name fails with `out` untouched.
bool EncodeForPath(const PixelImage& image, const std::string& path, std::vector<uint8_t>& out,
                   std::string& error) {
  // Only the last suffix counts, dot included: "a.tar.PNG" gives ".PNG", while "scan" and a bare
  // ".png" give an empty string and end in the error below.
  std::string extension = std::filesystem::path(path).extension().string();
  // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
  // which bytes above 127 can become as plain char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return EncodePng(image, out, error);
  if (extension == ".tif" || extension == ".tiff") {
    // A single image goes through the multi-page encoder as a one-element list of pointers.
    const PixelImage* pages[] = {&image};
    return EncodeTiffPages(pages, out, error);
  }
  if (extension == ".bmp") return EncodeBmp(image, out, error);
  if (extension == ".webp") return EncodeWebp(image, out, error);
  if (extension == ".jpg" || extension == ".jpeg") return EncodeJpeg(image, out, error);
  if (extension == ".pbm") return EncodePnm(image, 4, out, error);
  if (extension == ".pgm") return EncodePnm(image, 5, out, error);
  if (extension == ".ppm") return EncodePnm(image, 6, out, error);
  if (extension == ".pnm") return EncodePnm(image, 0, out, error);
  error = "Save: cannot write files named \"" + extension +
          "\" (use .png, .tif, .bmp, .jpg, .webp, .pbm, .pgm, .ppm or .pnm)";
  return false;
}

}  // namespace orvalo::imaging
