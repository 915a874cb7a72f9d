// A JPEG decoded a band of rows at a time, for readers that keep only a
// reduction of its pixels and so never hold the page at full depth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/format_codecs.h"

namespace orvalo::imaging {

struct JpegReadState;

class JpegRows {
 public:
  JpegRows();
  ~JpegRows();
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;

  // Reads the header and starts decoding. False with the reason for a file
  // that is not a readable JPEG or is over the kit's size limit; nothing else
  // may be called then.
  bool Open(Bytes bytes, std::string& error);
  uint32_t Width() const;
  uint32_t Height() const;
  // Bits per pixel of the rows: 8 (grey), 24 (blue, green, red) or 32 (CMYK).
  uint32_t Depth() const;
  uint32_t RowsRead() const;
  // The next min(wanted, rows left) rows into `rows`, each Width() pixels of
  // Depth() bits. False with the reason when the data is damaged.
  bool Read(uint8_t* const* rows, uint32_t wanted, std::string& error);
  // CMYK rows as blue, green, red, the way the file's maker meant them;
  // `bgr` is reused when it already has the size.
  bool ToBgr(PixelImage& cmyk, PixelImage& bgr, std::string& error) const;
  // The image read from these rows (at any depth) given the file's
  // resolution and shown as displayed: its EXIF orientation applied.
  bool Finish(PixelImage& image, Bytes bytes, std::string& error) const;

 private:
  std::unique_ptr<JpegReadState> state_;
};

}  // namespace orvalo::imaging
