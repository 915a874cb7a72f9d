// Hostile and damaged files: every strict prefix of a good file of each
// format is refused (truncation gives an error, never a picture padded with
// made-up pixels), headers that lie about sizes are refused with a text
// naming the problem, the shared size limit holds, and every input that once
// crashed a reader under the fuzzer reads safely.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/limits.h"
#include "image_formats.h"
#include "imaging_test_support.h"
#include "formats/image_writers.h"

namespace orvalo::imaging::testing {
namespace {

// libtiff treats a tag whose out-of-line value lies beyond the end of the
// file (resolution, colour primaries) as absent; only the bytes up to the end
// of the first directory are required.
constexpr size_t kAfterFirstDirectory = SIZE_MAX;

size_t TiffOptionalTail(const std::vector<uint8_t>& bytes) {
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | size_t{bytes[at + 3]} << 24; };
  const size_t directory = u32(4);
  const size_t entries = bytes[directory] | bytes[directory + 1] << 8;
  const size_t end = directory + 2 + 12 * entries + 4;
  return end <= bytes.size() ? bytes.size() - end : 0;
}

struct TruncationCase {
  const char* name;
  const char* output;   // ImageMagick output name, with a prefix where needed
  const char* options;
  size_t optional_tail;  // trailing bytes a reader may do without
};

std::ostream& operator<<(std::ostream& out, const TruncationCase& c) { return out << c.name; }

const TruncationCase kTruncations[] = {
    {"Bmp", "BMP3:in.bmp", "-type TrueColor", 0},
    {"BmpRle", "BMP3:in.bmp", "-type Palette -compress RLE", 2},  // end-of-bitmap code
    {"Png", "PNG24:in.png", "", 12},               // the end chunk
    {"Jpeg", "in.jpg", "", 2},                      // the end marker
    {"JpegProgressive", "in.jpg", "-interlace JPEG", 2},
    {"Tiff", "in.tif", "-compress LZW", kAfterFirstDirectory},
    {"TiffGroup4", "in.tif", "-type Bilevel -compress Group4", kAfterFirstDirectory},
    {"Gif", "in.gif", "", 2},                       // end of data and trailer
    {"Icon", "in.ico", "", 5 * 4},                  // the mask of an icon with alpha
    {"Tga", "in.tga", "", 0},
    {"TgaRle", "in.tga", "-compress RLE", 0},
    {"Pcx", "in.pcx", "", 0},
    {"PcxPalette", "in.pcx", "-type Palette", 0},
    {"Wbmp", "in.wbmp", "-type Bilevel", 0},
    {"Jp2", "in.jp2", "", 0},
    {"CodeStream", "in.j2k", "", 2},                // the end marker
    {"Pgx", "in.pgx", "-colorspace Gray", 5},       // ImageMagick pads the file
    {"Ppm", "in.ppm", "", 0},
    // A text sample cut short is still a number: "255\n" cut to "25" cannot
    // be told from a file that says 25.
    {"PpmText", "in.ppm", "-compress none", 4},
    {"Pbm", "in.pbm", "-type Bilevel", 0},
    {"SunRaster", "in.ras", "", 0},
    {"SunRasterEncoded", "in.ras", "-compress RLE", 0},
    {"WebpLossless", "in.webp", "-define webp:lossless=true", 0},
    {"WebpLossy", "in.webp", "-quality 80", 0},
    {"WebpAlpha", "in.webp", "-alpha set -channel A -fx 0.5 -define webp:lossless=true", 0},
};

class Truncated : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(Truncated, EveryShorterPrefixIsRefused) {
  const TruncationCase& c = GetParam();
  TempFolder folder;
  const std::string source = folder.Path("pattern.ppm");
  WriteText(source, PatternPpm(5, 5));
  std::string output = c.output;
  const size_t colon = output.find(':');
  const std::string prefix = colon == std::string::npos ? "" : output.substr(0, colon + 1);
  const std::string path = folder.Path(output.substr(colon == std::string::npos ? 0 : colon + 1));
  // Without metadata, which follows the pixels in some formats and is not needed.
  ASSERT_TRUE(Convert("'" + source + "' -strip " + c.options + " '" + prefix + path + "'"));
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const uint32_t code = FormatCodeForExtension(std::filesystem::path(path).extension().string().substr(1));
  CxImage whole;
  ASSERT_TRUE(whole.Decode(bytes, code)) << whole.GetLastError();
  const size_t optional_tail = c.optional_tail == kAfterFirstDirectory ? TiffOptionalTail(bytes) : c.optional_tail;
  ASSERT_GT(bytes.size(), optional_tail);
  for (size_t length = 0; length < bytes.size() - optional_tail; ++length) {
    CxImage image;
    const std::span<const uint8_t> prefix_bytes(bytes.data(), length);
    EXPECT_FALSE(image.Decode(prefix_bytes, code)) << length << " of " << bytes.size() << " bytes";
    EXPECT_NE(std::string(image.GetLastError()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Truncated, ::testing::ValuesIn(kTruncations),
                         [](const auto& info) { return std::string(info.param.name); });

// Small valid files of the kit's own formats, built byte by byte so that a
// case can change one field.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 2 x 2, 8 bits, two palette entries, rows padded to 4 bytes.
std::vector<uint8_t> SmallBmp() {
  return Concat(Bytes({'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                       40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
                       8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 255, 255, 255, 0}),
                Bytes({0, 1, 0, 0, 1, 0, 0, 0}));
}

// 2 x 2 true-colour TGA, bottom-up.
std::vector<uint8_t> SmallTga() {
  return Concat(Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0}),
                std::vector<uint8_t>(12, 200));
}

// 2 x 2, 1 bit, one plane, run-length encoded.
std::vector<uint8_t> SmallPcx() {
  std::vector<uint8_t> header(128, 0);
  const std::vector<uint8_t> fields = Bytes({10, 5, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 72, 0, 72, 0});
  std::copy(fields.begin(), fields.end(), header.begin());
  header[65] = 1;   // planes
  header[66] = 2;   // bytes per line
  return Concat(header, Bytes({0xC2, 0x80, 0xC2, 0x40}));
}

const std::vector<uint8_t> kWbmp = Bytes({0, 0, 3, 2, 0xA0, 0x40});
const std::vector<uint8_t> kPgx = Concat(Bytes({'P', 'G', ' ', 'M', 'L', ' ', '+', '8', ' ', '2', ' ', '1', '\n'}),
                                         Bytes({10, 250}));
const std::vector<uint8_t> kPnm = Concat(Bytes({'P', '5', '\n', '2', ' ', '1', '\n', '2', '5', '5', '\n'}),
                                         Bytes({10, 250}));
const std::vector<uint8_t> kSun = Concat(Bytes({0x59, 0xA6, 0x6A, 0x95, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 8,
                                                0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
                                         Bytes({10, 250}));

// A one-image icon directory in front of a 2 x 2, 24-bit bitmap with its mask.
std::vector<uint8_t> SmallIcon() {
  const std::vector<uint8_t> dib = Concat(
      Bytes({40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
      std::vector<uint8_t>(8 + 8 + 8, 0x7F));
  return Concat(Bytes({0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0, static_cast<int>(dib.size()), 0, 0, 0,
                       22, 0, 0, 0}),
                dib);
}

struct Lie {
  const char* name;
  std::vector<uint8_t> (*file)();
  uint32_t code;
  size_t at;
  std::vector<uint8_t> bytes;  // written at `at`
  const char* error;           // the start of the expected text
};

std::ostream& operator<<(std::ostream& out, const Lie& c) { return out << c.name; }

std::vector<uint8_t> Wbmp() { return kWbmp; }
std::vector<uint8_t> HugeWbmp() { return Bytes({0, 0, 0x8F, 0xFF, 0xFF, 0x7F, 0x8F, 0xFF, 0xFF, 0x7F, 0}); }
std::vector<uint8_t> EndlessWbmp() { return Bytes({0, 0, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0}); }
std::vector<uint8_t> Pgx() { return kPgx; }
std::vector<uint8_t> Pnm() { return kPnm; }
std::vector<uint8_t> Sun() { return kSun; }

// 2 x 2 lossless WebP: "RIFF", size, "WEBP", then one "VP8L" chunk.
std::vector<uint8_t> SmallWebp() {
  PixelImage image;
  std::string error;
  std::vector<uint8_t> bytes;
  AllocatePixels(image, 2, 2, 24, error);
  EncodeWebp(image, bytes, error);
  return bytes;
}

const Lie kLies[] = {
    {"BmpIsValid", SmallBmp, 1, 0, {}, ""},
    {"BmpTopDownIsValid", SmallBmp, 1, 22, {0xFE, 0xFF, 0xFF, 0xFF}, ""},
    {"BmpHugeWidth", SmallBmp, 1, 18, {0xFF, 0xFF, 0xFF, 0x7F}, "Image too large: 2147483647 x 2"},
    {"BmpHugeNegativeHeight", SmallBmp, 1, 22, {0x01, 0x00, 0x00, 0x80}, "Image too large: 2 x 2147483647"},
    {"BmpZeroWidth", SmallBmp, 1, 18, {0, 0, 0, 0}, "Bitmap: bad size 0 x 2"},
    {"BmpOddBitCount", SmallBmp, 1, 28, {7, 0}, "Bitmap: unsupported 7 bits per pixel"},
    {"BmpTooManyColours", SmallBmp, 1, 46, {1, 1, 0, 0}, "Bitmap: 257 palette entries"},
    {"BmpColoursBeyondFile", SmallBmp, 1, 46, {0, 0, 0, 0}, "Bitmap: file truncated in the palette"},
    {"BmpRowsBeyondFile", SmallBmp, 1, 10, {66, 0, 0, 0}, "Bitmap: file truncated at row 1"},
    {"BmpRowsOffsetBeyondFile", SmallBmp, 1, 10, {0, 1, 0, 0}, "Bitmap: pixel data offset 242 outside"},
    {"BmpRleOnTopDownRows", SmallBmp, 1, 22, {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0, 1, 0, 0, 0},
     "Bitmap: unsupported 8 bits per pixel with compression 1"},
    {"BmpHeaderSize", SmallBmp, 1, 14, {200, 0, 0, 0}, "Bitmap: unknown header size 200"},
    {"TgaIsValid", SmallTga, 7, 0, {}, ""},
    {"TgaHugeSize", SmallTga, 7, 12, {0xFF, 0xFF, 0xFF, 0xFF}, "Image too large: 65535 x 65535"},
    {"TgaUnknownType", SmallTga, 7, 2, {5}, "TGA: bad or unsupported header"},
    {"TgaOddDepth", SmallTga, 7, 16, {12}, "TGA: bad or unsupported header"},
    {"TgaRowsBeyondFile", SmallTga, 7, 12, {3}, "TGA: file truncated"},
    {"TgaIdBeyondFile", SmallTga, 7, 0, {200}, "TGA: file truncated"},
    {"PcxIsValid", SmallPcx, 8, 0, {}, ""},
    {"PcxHugeSize", SmallPcx, 8, 8, {0xFF, 0xFF, 0xFF, 0xFF}, "PCX: bad or unsupported header"},
    {"PcxLineBytesTooFew", SmallPcx, 8, 66, {0, 0}, "PCX: bad or unsupported header"},
    {"PcxRowsBeyondFile", SmallPcx, 8, 10, {9, 0}, "PCX: file truncated at row 2"},
    {"PcxOddPlanes", SmallPcx, 8, 65, {5}, "PCX: bad or unsupported header"},
    {"WbmpIsValid", Wbmp, 9, 0, {}, ""},
    {"WbmpHugeSize", HugeWbmp, 9, 0, {}, "Image too large: 33554431 x 33554431"},
    {"WbmpEndlessNumber", EndlessWbmp, 9, 0, {}, "WBMP: bad header"},
    {"WbmpRowsBeyondFile", Wbmp, 9, 3, {7}, "WBMP: file truncated at row 2"},
    {"PgxIsValid", Pgx, 13, 0, {}, ""},
    {"PgxDepth", Pgx, 13, 7, {'0'}, "PGX: bad header"},
    {"PgxHugeWidth", Pgx, 13, 9, {'9'}, "PGX: file truncated"},
    {"PgxNoEndian", Pgx, 13, 3, {'X'}, "PGX: bad header"},
    {"PnmIsValid", Pnm, 14, 0, {}, ""},
    {"PnmHugeWidth", Pnm, 14, 3, {'9'}, "Portable anymap: file truncated"},
    {"PnmMaxValueZero", Pnm, 14, 7, {'0', '0', '0'}, "Portable anymap: bad header"},
    {"PnmKind", Pnm, 14, 1, {'8'}, "Portable anymap: not a P1 to P7 file"},
    {"SunIsValid", Sun, 15, 0, {}, ""},
    {"SunDepth", Sun, 15, 15, {7}, "Sun raster: unsupported depth 7"},
    {"SunHugeSize", Sun, 15, 4, {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, "Image too large"},
    {"SunMapBeyondFile", Sun, 15, 28, {0, 0, 3, 0}, "Sun raster: file truncated in the colour map"},
    {"SunRowsBeyondFile", Sun, 15, 8, {0, 0, 0, 3}, "Sun raster: file truncated at row 1"},
    {"IconIsValid", SmallIcon, 5, 0, {}, ""},
    {"IconEntryBeyondFile", SmallIcon, 5, 18, {0, 1, 0, 0}, "Icon: bad icon directory"},
    {"IconNoEntries", SmallIcon, 5, 4, {0, 0}, "Icon: bad icon directory"},
    {"IconHugeImage", SmallIcon, 5, 26, {0xFF, 0xFF, 0xFF, 0x7F}, "Icon: Image too large"},
    {"IconMaskBeyondFile", SmallIcon, 5, 14, {56, 0}, "Icon: Icon: file truncated in the mask"},
    {"WebpIsValid", SmallWebp, 16, 0, {}, ""},
    {"WebpRiffBeyondFile", SmallWebp, 16, 4, {0xF0, 0xFF, 0xFF, 0xFF}, "WebP: file truncated"},
    {"WebpUnknownChunk", SmallWebp, 16, 12, {'V', 'P', '9', 'L'}, "WebP: bad or unsupported header"},
    {"WebpChunkBeyondRiff", SmallWebp, 16, 16, {0xFF, 0xFF, 0, 0}, "WebP: bad or unsupported header"},
};

class LyingHeader : public ::testing::TestWithParam<Lie> {};

TEST_P(LyingHeader, IsRefusedWithATextNamingTheProblem) {
  const Lie& c = GetParam();
  std::vector<uint8_t> bytes = c.file();
  ASSERT_LE(c.at + c.bytes.size(), bytes.size());
  std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
  CxImage image;
  const bool read = image.Decode(bytes, c.code);
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(read) << image.GetLastError();
    EXPECT_EQ(image.GetType(), c.code);
    return;
  }
  EXPECT_FALSE(read);
  EXPECT_EQ(std::string(image.GetLastError()).rfind(c.error, 0), 0u) << image.GetLastError();
}

INSTANTIATE_TEST_SUITE_P(Readers, LyingHeader, ::testing::ValuesIn(kLies),
                         [](const auto& info) { return std::string(info.param.name); });

class SizeLimit : public ::testing::Test {
 protected:
  ~SizeLimit() override { SetMaxImagePixels(0); }
};

TEST_F(SizeLimit, IsCheckedBeforeAnyAllocationAndNamed) {
  TempFolder folder;
  const std::string path = folder.Path("page.png");
  ASSERT_TRUE(Convert("-size 20x20 xc:white '" + path + "'"));
  SetMaxImagePixels(400);
  EXPECT_TRUE(CxImage(path, 4).IsValid());
  SetMaxImagePixels(399);
  const CxImage refused(path, 4);
  EXPECT_FALSE(refused.IsValid());
  EXPECT_STREQ(refused.GetLastError(), "PNG: image too large: 20 x 20 pixels");
  CxImage created;
  EXPECT_FALSE(created.Create(20, 20, 24));
  EXPECT_STREQ(created.GetLastError(), "Image too large: 20 x 20 pixels, over the limit of 399 pixels");
}

TEST(FuzzRegressions, EveryFormerCrashReadsSafely) {
  const std::filesystem::path folder = DataPath("regressions");
  size_t files = 0;
  // Each file is named for what it did and carries its reader's extension; it
  // is read as that format and by recognition, so it reaches its reader even
  // when its signature is damaged.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    CxImage image;
    const std::vector<uint8_t> bytes = ReadBytes(entry.path().string());
    const std::string extension = entry.path().extension().string();
    image.Decode(bytes, FormatCodeForExtension(extension.empty() ? "" : extension.substr(1)));
    image.Decode(bytes, 0);
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace orvalo::imaging::testing
