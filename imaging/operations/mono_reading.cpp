// A band of sixteen rows, the tallest a JPEG's blocks come in, stays in the
// cache between its decoding and its reduction.
#include "operations/mono_reading.h"

#include <algorithm>
#include <vector>

#include "formats/jpeg_rows.h"
#include "image_formats.h"
#include "operations/operations.h"

namespace orvalo::imaging {

namespace {

constexpr uint32_t kBandRows = 16;

}  // namespace

bool DecodeJpegMono(std::span<const uint8_t> bytes, PixelImage& mono, uint32_t& source_bpp,
                    std::string& error) {
  JpegRows jpeg;
  if (!jpeg.Open(bytes, error)) return false;
  const bool cmyk = jpeg.Depth() == 32;
  // A four-channel page is converted to blue, green, red band by band, so the depth reported is
  // 24, not the 32 bits decoded.
  source_bpp = cmyk ? 24 : jpeg.Depth();
  PixelImage band;
  PixelImage bgr;
  if (!AllocatePixels(mono, jpeg.Width(), jpeg.Height(), 1, error) ||
      !AllocatePixels(band, jpeg.Width(), std::min(kBandRows, jpeg.Height()), jpeg.Depth(),
                      error)) {
    return false;
  }
  mono.palette = {ImageColour{0, 0, 0, 255}, ImageColour{255, 255, 255, 255}};
  // ReduceIndexed looks grey levels up in the palette; with none, every pixel would come out
  // black.
  if (band.bpp == 8) band.palette = GreyPalette(256);
  std::vector<uint8_t*> rows(band.height);
  // The band is reused for each pass and never reallocated, so these row pointers stay valid
  // throughout.
  for (uint32_t y = 0; y < band.height; ++y) rows[y] = band.Row(y);
  while (jpeg.RowsRead() < jpeg.Height()) {
    const uint32_t first = jpeg.RowsRead();
    if (!jpeg.Read(rows.data(), band.height, error)) return false;
    // Only the rows just read are reduced: a 40-row page read in full bands gives 16, 16, then 8.
    const uint32_t count = jpeg.RowsRead() - first;
    // Without progress RowsRead would never reach the height and the loop would not end.
    if (count == 0) {
      error = "JPEG: the decoder gave no rows";
      return false;
    }
    if (cmyk) {
      if (!jpeg.ToBgr(band, bgr, error)) return false;
      ReduceBandToMono(bgr, count, mono, first);
    } else {
      ReduceBandToMono(band, count, mono, first);
    }
  }
  mono.format = static_cast<uint32_t>(ImageFormat::kJpeg);
  return jpeg.Finish(mono, bytes, error);
}

}  // namespace orvalo::imaging
