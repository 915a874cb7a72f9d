// Windows metafiles and enhanced metafiles: a red rectangle on white, built
// record by record, drawn at the picture's own size; and headers that lie
// about their sizes, refused before any renderer sees them. No toolkit runs:
// the kit draws both kinds itself.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "formats/metafile/svg_rasterizer.h"
#include "imaging_test_support.h"

namespace orvalo::imaging::testing {
namespace {

constexpr uint32_t kMetafileCode = 10;
constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 50;

class Writer {
 public:
  void U16(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void PutU32At(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  }
  std::vector<uint8_t> bytes;
};

// A placeable WMF, 96 units an inch: window 100 x 50, a red rectangle from
// (10, 10) to (60, 40).
std::vector<uint8_t> RedRectangleWmf() {
  Writer w;
  const uint32_t key[] = {0xCDD7, 0x9AC6, 0, 0, 0, kPictureWidth, kPictureHeight, 96, 0, 0};
  uint32_t checksum = 0;
  for (uint32_t word : key) {
    w.U16(word);
    checksum ^= word;
  }
  w.U16(checksum);
  const size_t header_at = w.bytes.size();
  w.U16(1), w.U16(9), w.U16(0x0300), w.U32(0), w.U16(1), w.U32(7), w.U16(0);
  w.U32(5), w.U16(0x020B), w.U16(0), w.U16(0);                            // window origin
  w.U32(5), w.U16(0x020C), w.U16(kPictureHeight), w.U16(kPictureWidth);   // window extent
  w.U32(7), w.U16(0x02FC), w.U16(0), w.U32(0x000000FF), w.U16(0);         // red solid brush
  w.U32(4), w.U16(0x012D), w.U16(0);                                      // select it
  w.U32(7), w.U16(0x041B), w.U16(40), w.U16(60), w.U16(10), w.U16(10);    // rectangle
  w.U32(3), w.U16(0);                                                     // end
  w.PutU32At(header_at + 6, static_cast<uint32_t>((w.bytes.size() - header_at) / 2));
  return w.bytes;
}

// The same picture as an EMF with bounds (0, 0) to (99, 49).
std::vector<uint8_t> RedRectangleEmf() {
  Writer w;
  w.U32(1), w.U32(88);
  w.U32(0), w.U32(0), w.U32(kPictureWidth - 1), w.U32(kPictureHeight - 1);  // bounds
  w.U32(0), w.U32(0), w.U32(2646), w.U32(1323);                              // frame, 0.01 mm
  w.U32(0x464D4520), w.U32(0x10000), w.U32(0), w.U32(5), w.U16(2), w.U16(0);
  w.U32(0), w.U32(0), w.U32(0), w.U32(1024), w.U32(768), w.U32(320), w.U32(240);
  w.U32(39), w.U32(24), w.U32(1), w.U32(0), w.U32(0x000000FF), w.U32(0);  // red brush
  w.U32(37), w.U32(12), w.U32(1);                                          // select it
  w.U32(43), w.U32(24), w.U32(10), w.U32(10), w.U32(60), w.U32(40);        // rectangle
  w.U32(14), w.U32(20), w.U32(0), w.U32(16), w.U32(20);                    // end
  w.PutU32At(48, static_cast<uint32_t>(w.bytes.size()));
  return w.bytes;
}

void ExpectRedRectangle(const CxImage& image) {
  ASSERT_TRUE(image.IsValid()) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), uint32_t{kPictureWidth});
  EXPECT_EQ(image.GetHeight(), uint32_t{kPictureHeight});
  const ImageColour inside = image.GetPixelColor(35, 25);
  const ImageColour outside = image.GetPixelColor(85, 45);
  EXPECT_EQ(inside, (ImageColour{0, 0, 255, 255}));
  EXPECT_EQ(outside, (ImageColour{255, 255, 255, 255}));
}

TEST(Metafile, DrawsAWindowsMetafile) {
  TempFolder folder;
  const std::string path = folder.Path("picture.wmf");
  WriteBytes(path, RedRectangleWmf());
  ExpectRedRectangle(CxImage(path, kMetafileCode));
}

TEST(Metafile, DrawsAnEnhancedMetafileRecognisedFromItsContents) {
  TempFolder folder;
  const std::string path = folder.Path("picture.dat");
  WriteBytes(path, RedRectangleEmf());
  ExpectRedRectangle(CxImage(path, 0));
}

TEST(Metafile, EnhancedMetafileNeedsNoUserInterfaceToolkit) {
  // The tool has no Qt: the kit alone draws what its format code names.
  TempFolder folder;
  const std::string path = folder.Path("picture.emf");
  WriteBytes(path, RedRectangleEmf());
  ExpectRedRectangle(CxImage(path, kMetafileCode));
}

TEST(Metafile, EnhancedMetafileDescriptionIsReadOnlyInsideItsHeader) {
  const auto with_description = [](uint32_t characters, uint32_t at) {
    std::vector<uint8_t> bytes = RedRectangleEmf();
    for (int i = 0; i < 4; ++i) {
      bytes[60 + i] = uint8_t(characters >> (8 * i));
      bytes[64 + i] = uint8_t(at >> (8 * i));
    }
    return bytes;
  };
  CxImage beyond;
  EXPECT_FALSE(beyond.Decode(with_description(4, 84), kMetafileCode));
  EXPECT_STREQ(beyond.GetLastError(), "Metafile: EMF description lies outside its header");
  // An empty description's offset means nothing, wherever it points.
  CxImage empty;
  empty.Decode(with_description(0, 0x1000), kMetafileCode);
  ExpectRedRectangle(empty);
}

struct LyingMetafile {
  const char* name;
  bool enhanced;
  size_t at;       // byte to overwrite
  uint32_t value;  // 32-bit value written there
  size_t keep;     // bytes kept (0: all)
  const char* error;
};

std::ostream& operator<<(std::ostream& out, const LyingMetafile& c) { return out << c.name; }

const LyingMetafile kLies[] = {
    {"WmfSizeBeyondFile", false, 22 + 6, 0x00FFFFFF, 0, "Metafile: WMF header claims 33554430 bytes, the file has"},
    {"WmfLargestRecordBeyondFile", false, 22 + 12, 0x7FFFFFFF, 0, "Metafile: WMF header claims 4294967294 bytes, the file has"},
    {"WmfRecordBeyondFile", false, 22 + 18, 0x00010000, 0, "Metafile: WMF records truncated or without an end"},
    {"WmfEndRecordBeyondFile", false, 96, 4, 0, "Metafile: WMF records truncated or without an end"},
    {"EmfHugeBounds", true, 16, 0x7FFFFFF0, 0, "Image too large"},
    {"EmfSizeBeyondFile", true, 48, 0x01000000, 0, "Metafile: bad EMF header"},
    {"EmfRecordBeyondFile", true, 92, 0x00100000, 0, "Metafile: EMF records truncated or without an end"},
    {"EmfTruncated", true, 0, 0, 100, "Metafile: bad EMF header"},
    {"EmfShortHeader", true, 4, 40, 0, "Metafile: bad EMF header"},
};

class LyingMetafileHeader : public ::testing::TestWithParam<LyingMetafile> {};

TEST_P(LyingMetafileHeader, IsRefusedWithAClearError) {
  const LyingMetafile& c = GetParam();
  std::vector<uint8_t> bytes = c.enhanced ? RedRectangleEmf() : RedRectangleWmf();
  if (c.at != 0) {
    for (int i = 0; i < 4; ++i) bytes[c.at + i] = uint8_t(c.value >> (8 * i));
  }
  if (c.keep != 0) bytes.resize(c.keep);
  CxImage image;
  EXPECT_FALSE(image.Decode(bytes, kMetafileCode));
  EXPECT_EQ(std::string(image.GetLastError()).rfind(c.error, 0), 0u) << image.GetLastError();
}

INSTANTIATE_TEST_SUITE_P(Cases, LyingMetafileHeader, ::testing::ValuesIn(kLies),
                         [](const auto& info) { return std::string(info.param.name); });

// The red-rectangle WMF drawn through a record that carries an 8 x 8 1-bit
// bitmap (white and red checks): as a pattern brush that fills the
// rectangle, or as a bitmap stretched over it. Returns the bitmap's offset.
size_t BitmapWmf(uint16_t function, std::vector<uint8_t>& bytes) {
  Writer w;
  w.U16(1), w.U16(9), w.U16(0x0300), w.U32(0), w.U16(1), w.U32(0), w.U16(0);
  w.U32(5), w.U16(0x020B), w.U16(0), w.U16(0);
  w.U32(5), w.U16(0x020C), w.U16(kPictureHeight), w.U16(kPictureWidth);
  const size_t record = w.bytes.size();
  w.U32(0), w.U16(function);
  if (function == 0x0142) {
    w.U16(5), w.U16(0);  // a bitmap brush of RGB colours
  } else {
    w.U32(0x00CC0020), w.U16(0);                   // copy, RGB colours
    w.U16(8), w.U16(8), w.U16(0), w.U16(0);        // source
    w.U16(30), w.U16(50), w.U16(10), w.U16(10);    // destination
  }
  const size_t bitmap = w.bytes.size();
  w.U32(40), w.U32(8), w.U32(8), w.U16(1), w.U16(1), w.U32(0), w.U32(32), w.U32(0), w.U32(0),
      w.U32(2), w.U32(0);
  w.U32(0x00FFFFFF), w.U32(0x00FF0000);  // white, red
  for (int row = 0; row < 8; ++row) w.U32(row % 2 == 0 ? 0x55 : 0xAA);
  w.PutU32At(record, static_cast<uint32_t>((w.bytes.size() - record) / 2));
  w.PutU32At(12, static_cast<uint32_t>((w.bytes.size() - record) / 2));  // largest record
  if (function == 0x0142) {
    w.U32(4), w.U16(0x012D), w.U16(0);
    w.U32(7), w.U16(0x041B), w.U16(40), w.U16(60), w.U16(10), w.U16(10);
  }
  w.U32(3), w.U16(0);
  w.PutU32At(6, static_cast<uint32_t>(w.bytes.size() / 2));
  bytes = w.bytes;
  return bitmap;
}

constexpr uint16_t kPatternBrush = 0x0142;
constexpr uint16_t kStretchBitmap = 0x0F43;

TEST(Metafile, DrawsTheBitmapsInsideRecords) {
  for (const uint16_t function : {kPatternBrush, kStretchBitmap}) {
    std::vector<uint8_t> bytes;
    BitmapWmf(function, bytes);
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes, kMetafileCode)) << function << ": " << image.GetLastError();
    // A plain WMF is drawn over the box of what it draws, and a stretched
    // bitmap is smoothed: count reddish pixels anywhere.
    int red = 0;
    for (uint32_t y = 0; y < image.GetHeight(); ++y) {
      for (uint32_t x = 0; x < image.GetWidth(); ++x) {
        const ImageColour c = image.GetPixelColor(x, y);
        red += c.red > c.green + 50 ? 1 : 0;
      }
    }
    EXPECT_GT(red, 100) << function;
  }
}

struct LyingBitmap {
  const char* name;
  uint16_t function;
  std::vector<std::pair<size_t, uint32_t>> writes;  // 32-bit values at bitmap offsets
  size_t cut;                                        // bytes taken off the bitmap's end
  const char* error;
};

std::ostream& operator<<(std::ostream& out, const LyingBitmap& c) { return out << c.name; }

const LyingBitmap kBitmapLies[] = {
    {"HeaderSize33", kPatternBrush, {{0, 33}}, 0, "unknown header size 33"},
    {"HeaderSize0", kPatternBrush, {{0, 0}}, 0, "unknown header size 0"},
    {"Huge", kPatternBrush, {{4, 30000}, {8, 30000}}, 0, "Image too large"},
    {"HugeStretched", kStretchBitmap, {{4, 30000}, {8, 30000}}, 0, "Image too large"},
    {"NoWidth", kStretchBitmap, {{4, 0}}, 0, "Bitmap: bad size 0 x 8"},
    {"BitCount3", kPatternBrush, {{14, 3}}, 0, "Bitmap: unsupported 3 bits per pixel"},
    {"TooManyColours", kPatternBrush, {{32, 1000}}, 0, "Bitmap: 1000 palette entries for 1 bits"},
    {"RowsBeyondRecord", kStretchBitmap, {{8, 64}}, 0, "needs 304 bytes, the record holds 80"},
    {"RecordEndsInPalette", kPatternBrush, {}, 36, "Bitmap: file truncated in the palette"},
};

class LyingMetafileBitmap : public ::testing::TestWithParam<LyingBitmap> {};

TEST_P(LyingMetafileBitmap, IsRefusedBeforeTheRendererSeesIt) {
  const LyingBitmap& c = GetParam();
  std::vector<uint8_t> bytes;
  const size_t bitmap = BitmapWmf(c.function, bytes);
  for (const auto& [at, value] : c.writes) {
    for (int i = 0; i < 4; ++i) bytes[bitmap + at + i] = uint8_t(value >> (8 * i));
  }
  if (c.cut != 0) {
    // Shorten the bitmap's record and the file, keeping the chain intact.
    const size_t end = bitmap + 80;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(end - c.cut), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    const size_t record = bitmap - (c.function == kPatternBrush ? 10 : 28);
    const uint32_t words = static_cast<uint32_t>((end - c.cut - record) / 2);
    for (int i = 0; i < 4; ++i) bytes[record + i] = uint8_t(words >> (8 * i));
    const uint32_t file_words = static_cast<uint32_t>(bytes.size() / 2);
    for (int i = 0; i < 4; ++i) bytes[6 + i] = uint8_t(file_words >> (8 * i));
  }
  CxImage image;
  EXPECT_FALSE(image.Decode(bytes, kMetafileCode));
  const std::string error = image.GetLastError();
  EXPECT_EQ(error.rfind("Metafile: bitmap in WMF record 2: ", 0), 0u) << error;
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, LyingMetafileBitmap, ::testing::ValuesIn(kBitmapLies),
                         [](const auto& info) { return std::string(info.param.name); });

// An end record of more than three words before the real end: libwmf plays
// past it, and a bitmap behind it that would make it loop must be refused.
TEST(Metafile, ABitmapBehindAnEarlyEndRecordIsStillChecked) {
  std::vector<uint8_t> bytes;
  const size_t bitmap = BitmapWmf(kPatternBrush, bytes);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(bitmap), 4, uint8_t{0});  // header size 0
  const std::vector<uint8_t> early_end = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
  bytes.insert(bytes.begin() + 18, early_end.begin(), early_end.end());
  const uint32_t file_words = static_cast<uint32_t>(bytes.size() / 2);
  for (int i = 0; i < 4; ++i) bytes[6 + i] = uint8_t(file_words >> (8 * i));
  CxImage image;
  EXPECT_FALSE(image.Decode(bytes, kMetafileCode));
  EXPECT_STREQ(image.GetLastError(), "Metafile: bitmap in WMF record 3: unknown header size 0");
}

}  // namespace
}  // namespace orvalo::imaging::testing
