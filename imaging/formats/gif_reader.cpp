// GIF through giflib, record by record rather than with DGifSlurp, so that
// nothing is allocated for a frame before its size has been checked. The
// first frame is drawn onto the logical screen, which starts filled with the
// transparent entry when there is one and with the background entry
// otherwise; later frames are not read.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/byte_cursor.h"
#include "core/limits.h"
#include "formats/format_codecs.h"

namespace orvalo::imaging {

namespace {

constexpr std::array<uint32_t, 4> kInterlaceStart{0, 4, 2, 1};
constexpr std::array<uint32_t, 4> kInterlaceStep{8, 8, 4, 2};

int OnGifRead(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<ByteCursor*>(gif->UserData);
  if (count <= 0) return 0;
  const size_t n = std::min(input->remaining(), static_cast<size_t>(count));
  input->Read(std::span<uint8_t>(out, n));
  return static_cast<int>(n);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
  }
};

// giflib has no text for some codes (GifErrorString gives null).
std::string ErrorText(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? std::string("GIF: ") + text : "GIF: error " + std::to_string(code);
}

bool Fail(GifFileType* gif, std::string& error) {
  error = ErrorText(gif->Error);
  return false;
}

// Reads an extension; remembers the transparent entry of a graphics control block.
bool ReadExtension(GifFileType* gif, int& trans_index) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      trans_index = control.TransparentColor;
    }
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

void SetPalette(const GifFileType* gif, PixelImage& image) {
  const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
  if (map == nullptr) {
    image.palette = GreyPalette(256);
    return;
  }
  image.palette.assign(256, ImageColour{0, 0, 0, 255});
  for (int i = 0; i < map->ColorCount && i < 256; ++i) {
    const GifColorType& c = map->Colors[i];
    image.palette[i] = ImageColour{c.Blue, c.Green, c.Red, 255};
  }
}

// The frame's rows in file order, mapped to canvas rows (interlaced frames
// store every eighth row first).
std::vector<uint32_t> FrameRowOrder(uint32_t height, bool interlaced) {
  std::vector<uint32_t> order;
  order.reserve(height);
  if (!interlaced) {
    for (uint32_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  for (size_t pass = 0; pass < kInterlaceStart.size(); ++pass) {
    for (uint32_t y = kInterlaceStart[pass]; y < height; y += kInterlaceStep[pass]) order.push_back(y);
  }
  return order;
}

bool ReadFirstFrame(GifFileType* gif, int trans_index, PixelImage& image, std::string& error) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(gif, error);
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) {
    error = "GIF: bad frame size";
    return false;
  }
  if (!CheckImageSize(frame.Width, frame.Height, error)) return false;
  // The frame is placed on its logical screen; a screen past the size limit
  // says nothing the frame needs, so the frame is then read alone.
  uint32_t width = std::max<uint32_t>(gif->SWidth, static_cast<uint32_t>(frame.Width));
  uint32_t height = std::max<uint32_t>(gif->SHeight, static_cast<uint32_t>(frame.Height));
  bool on_screen = true;
  std::string screen_error;
  if (!CheckImageSize(width, height, screen_error)) {
    width = static_cast<uint32_t>(frame.Width);
    height = static_cast<uint32_t>(frame.Height);
    on_screen = false;
  }
  if (!AllocatePixels(image, width, height, 8, error)) return false;
  const int fill = trans_index >= 0 ? trans_index : gif->SBackGroundColor;
  std::fill(image.pixels.begin(), image.pixels.end(), static_cast<uint8_t>(fill));
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  for (uint32_t y : FrameRowOrder(static_cast<uint32_t>(frame.Height), frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return Fail(gif, error);
    const uint64_t row = (on_screen ? uint64_t{static_cast<uint32_t>(frame.Top)} : 0) + y;
    if (row >= height) continue;
    const uint64_t left = on_screen ? static_cast<uint32_t>(frame.Left) : 0;
    const size_t visible = left >= width ? 0 : static_cast<size_t>(std::min<uint64_t>(frame.Width, width - left));
    std::copy_n(line.begin(), visible, image.Row(static_cast<uint32_t>(row)) + left);
  }
  SetPalette(gif, image);
  image.trans_index = trans_index;
  return true;
}

}  // namespace

bool LooksLikeGif(Bytes bytes) {
  return bytes.size() >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' &&
         bytes[3] == '8' && (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

bool DecodeGif(Bytes bytes, uint32_t, PixelImage& image, std::string& error) {
  ByteCursor input(bytes);
  int open_error = 0;
  GifCloser closer{DGifOpen(&input, OnGifRead, &open_error)};
  GifFileType* gif = closer.gif;
  if (gif == nullptr) {
    error = ErrorText(open_error);
    return false;
  }
  int trans_index = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Fail(gif, error);
    if (record == IMAGE_DESC_RECORD_TYPE) return ReadFirstFrame(gif, trans_index, image, error);
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE && !ReadExtension(gif, trans_index)) return Fail(gif, error);
  }
  error = "GIF: no image in the file";
  return false;
}

}  // namespace orvalo::imaging
