// Windows metafiles and enhanced metafiles, one format code for both. The
// header checks run first; then a WMF goes to libwmf and an EMF to libemf2svg,
// whose SVG the kit draws with librsvg. Both come out as
// 24-bit pictures at the metafile's own size, with no resolution of their own.
#include <emf2svg.h>

#include <cstdlib>
#include <vector>

#include "formats/format_codecs.h"
#include "formats/metafile/metafile_headers.h"
#include "formats/metafile/svg_rasterizer.h"

namespace orvalo::imaging {

namespace {

bool DecodeEmf(Bytes bytes, PixelImage& image, std::string& error) {
  MetafileSize size;
  if (!ReadEmfHeader(bytes, size, error)) return false;
  std::vector<uint8_t> contents(bytes.begin(), bytes.end());
  ClearEmptyEmfDescription(contents);
  char svg_namespace[] = "svg";
  generatorOptions options{};
  options.nameSpace = svg_namespace;
  options.emfplus = true;
  options.svgDelimiter = true;
  options.imgWidth = size.width;
  options.imgHeight = size.height;
  char* svg = nullptr;
  size_t svg_length = 0;
  const int converted = emf2svg(reinterpret_cast<char*>(contents.data()), contents.size(), &svg, &svg_length, &options);
  const std::string text = svg != nullptr ? std::string(svg, svg_length) : std::string();
  std::free(svg);
  if (converted != 1 || text.empty()) {
    error = "Metafile: libemf2svg cannot convert the EMF";
    return false;
  }
  return RasterizeSvg(text, size.width, size.height, image, error);
}

}  // namespace

bool LooksLikeMetafile(Bytes bytes) { return LooksLikeEmf(bytes) || LooksLikeWmf(bytes); }

bool DecodeMetafile(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  if (LooksLikeEmf(bytes)) return DecodeEmf(bytes, image, error);
  if (!CheckWmfHeader(bytes, error)) return false;
  return RenderWmf(bytes, image, error);
}

}  // namespace orvalo::imaging
