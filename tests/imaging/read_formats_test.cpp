// Every format the kit reads, from a small file made by ImageMagick at test
// time: size, depth, resolution and every pixel (against ImageMagick's own
// decoding of the same file), then the same bytes under a name that says
// nothing (code 0) and under a wrong format code.
#include <gtest/gtest.h>

#include "image_formats.h"
#include "imaging_test_support.h"

namespace orvalo::imaging::testing {
namespace {

constexpr uint32_t kWidth = 13;  // odd, so rows need padding at every depth
constexpr uint32_t kHeight = 7;
constexpr int32_t kFileDpi = 300;
constexpr int32_t kDefaultDpi = 96;

enum class Source { kColour, kGrey, kBilevel };

struct ReadCase {
  const char* name;
  Source source;
  const char* output;   // ImageMagick's output, with a format prefix where needed
  const char* options;  // options before the output
  uint32_t bpp;
  int tolerance;        // largest channel difference allowed
  bool keeps_dpi;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

const ReadCase kCases[] = {
    {"BmpV5Header", Source::kColour, "out.bmp", "-type TrueColor", 24, 0, true},
    {"Bmp40Header", Source::kColour, "BMP3:out.bmp", "-type TrueColor", 24, 0, true},
    {"BmpPalette", Source::kColour, "BMP3:out.bmp", "-colors 200 -type Palette", 8, 0, true},
    {"BmpRle8", Source::kColour, "BMP3:out.bmp", "-colors 200 -type Palette -compress RLE", 8, 0, true},
    {"BmpFourBit", Source::kColour, "BMP3:out.bmp", "-colors 16 -type Palette", 8, 0, true},
    {"BmpBilevel", Source::kBilevel, "BMP3:out.bmp", "-type Bilevel", 1, 0, true},
    // 5 and 6-bit channels scaled to 8 bits: rounding differs by one.
    {"Bmp16Bitfields565", Source::kColour, "out.bmp", "-define bmp:subtype=RGB565", 24, 1, true},
    {"Bmp16Bitfields555", Source::kColour, "out.bmp", "-define bmp:subtype=RGB555", 24, 1, true},
    {"Gif", Source::kColour, "out.gif", "-colors 64", 8, 0, false},
    {"GifInterlaced", Source::kColour, "out.gif", "-colors 64 -interlace GIF", 8, 0, false},
    {"Jpeg", Source::kColour, "out.jpg", "-quality 95", 24, 3, true},
    {"JpegGrey", Source::kGrey, "out.jpg", "-quality 95", 8, 3, true},
    {"JpegProgressive", Source::kColour, "out.jpg", "-interlace JPEG", 24, 3, true},
    {"Png24", Source::kColour, "PNG24:out.png", "", 24, 0, true},
    {"Png32", Source::kColour, "PNG32:out.png", "", 32, 0, true},
    {"PngPalette", Source::kColour, "PNG8:out.png", "-colors 50", 8, 0, true},
    {"PngBilevel", Source::kBilevel, "out.png", "-type Bilevel", 1, 0, true},
    {"PngGrey16", Source::kGrey, "PNG48:out.png", "-type Grayscale -depth 16", 24, 1, true},
    {"PngInterlaced", Source::kColour, "PNG24:out.png", "-interlace PNG", 24, 0, true},
    {"Icon", Source::kColour, "out.ico", "", 32, 0, true},
    {"TiffLzw", Source::kColour, "out.tif", "-compress LZW", 24, 0, true},
    {"TiffGroup4", Source::kBilevel, "out.tif", "-compress Group4", 1, 0, true},
    {"TiffGroup3", Source::kBilevel, "out.tif", "-compress Fax", 1, 0, true},
    {"TiffGrey", Source::kGrey, "out.tif", "-compress Zip", 8, 0, true},
    {"TiffGrey12", Source::kGrey, "out.tif", "-depth 12", 8, 1, true},
    {"TiffGrey16", Source::kGrey, "out.tif", "-depth 16", 8, 1, true},
    {"TiffGrey32", Source::kGrey, "out.tif", "-depth 32", 8, 1, true},
    // 16-bit colour map entries: ImageMagick truncates to 8 bits, the kit rounds.
    {"TiffPalette", Source::kColour, "out.tif", "-colors 30 -type Palette", 8, 1, true},
    {"TiffJpegYCbCr", Source::kColour, "out.tif", "-compress JPEG", 24, 4, true},
    {"TiffTiled", Source::kColour, "out.tif", "-compress LZW -define tiff:tile-geometry=16x16", 24, 0, true},
    {"Tga", Source::kColour, "out.tga", "", 24, 0, false},
    {"TgaRle", Source::kColour, "out.tga", "-compress RLE", 24, 0, false},
    {"TgaPalette", Source::kColour, "out.tga", "-colors 20 -type Palette", 8, 0, false},
    {"TgaGrey", Source::kGrey, "out.tga", "", 8, 0, false},
    {"Pcx", Source::kColour, "out.pcx", "", 24, 0, true},
    {"PcxPalette", Source::kColour, "out.pcx", "-colors 40 -type Palette", 8, 0, true},
    {"Wbmp", Source::kBilevel, "out.wbmp", "", 1, 0, false},
    {"Jp2", Source::kColour, "out.jp2", "-quality 100", 24, 2, false},
    {"CodeStream", Source::kColour, "out.j2k", "-quality 100", 24, 2, false},
    {"Pgx", Source::kGrey, "out.pgx", "", 8, 0, false},
    {"Ppm", Source::kColour, "out.ppm", "", 24, 0, false},
    {"PpmText", Source::kColour, "out.ppm", "-compress none", 24, 0, false},
    {"Pgm", Source::kGrey, "out.pgm", "", 8, 0, false},
    {"PgmText", Source::kGrey, "out.pgm", "-compress none", 8, 0, false},
    {"Pbm", Source::kBilevel, "out.pbm", "", 1, 0, false},
    {"PbmText", Source::kBilevel, "out.pbm", "-compress none", 1, 0, false},
    {"Pam", Source::kColour, "out.pam", "", 24, 0, false},
    {"PamGrey", Source::kGrey, "out.pam", "", 8, 0, false},
    {"PamAlpha", Source::kColour, "out.pam", "-alpha set -channel A -evaluate set 50% +channel", 32, 1, false},
    {"SunRaster", Source::kColour, "out.ras", "", 24, 0, false},
    {"SunRasterPalette", Source::kColour, "out.ras", "-colors 30 -type Palette", 8, 0, false},
    {"SunRasterBilevel", Source::kBilevel, "out.ras", "", 1, 0, false},
    {"SunRasterEncoded", Source::kColour, "out.ras", "-compress RLE", 24, 0, false},
    {"WebpLossless", Source::kColour, "out.webp", "-define webp:lossless=true", 24, 0, false},
    {"WebpLossy", Source::kColour, "out.webp", "-quality 90", 24, 3, false},
    {"WebpAlpha", Source::kColour, "out.webp", "-alpha set -channel A -fx 0.6 -define webp:lossless=true", 32, 0, false},
};

class ReadFormat : public ::testing::TestWithParam<ReadCase> {
 protected:
  // Makes the case's file and returns its path.
  std::string MakeFile() {
    const ReadCase& c = GetParam();
    std::string source;
    if (c.source == Source::kBilevel) {
      // From a two-colour palette image ImageMagick writes every format at 1 bit.
      const std::string pbm = folder_.Path("pattern.pbm");
      WriteText(pbm, PatternPbm(kWidth, kHeight));
      source = folder_.Path("pattern.gif");
      EXPECT_TRUE(Convert("'" + pbm + "' '" + source + "'"));
    } else {
      source = folder_.Path("pattern.ppm");
      WriteText(source, PatternPpm(kWidth, kHeight));
    }
    std::string output = c.output;
    const size_t colon = output.find(':');
    const std::string name = colon == std::string::npos ? output : output.substr(colon + 1);
    const std::string prefix = colon == std::string::npos ? "" : output.substr(0, colon + 1);
    const std::string grey = c.source == Source::kGrey ? "-colorspace Gray " : "";
    const std::string path = folder_.Path(name);
    EXPECT_TRUE(Convert("'" + source + "' " + grey + "-density 300 -units PixelsPerInch " +
                        c.options + " '" + prefix + path + "'"));
    return path;
  }

  TempFolder folder_;
};

TEST_P(ReadFormat, ReadsSizeDepthResolutionAndPixels) {
  const ReadCase& c = GetParam();
  const std::string path = MakeFile();
  const uint32_t code = FormatCodeForExtension(std::filesystem::path(path).extension().string().substr(1));
  CxImage image(path, code);
  ASSERT_TRUE(image.IsValid()) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), kWidth);
  EXPECT_EQ(image.GetHeight(), kHeight);
  EXPECT_EQ(image.GetBpp(), c.bpp);
  EXPECT_EQ(image.GetXDPI(), c.keeps_dpi ? kFileDpi : kDefaultDpi);
  EXPECT_EQ(image.GetYDPI(), c.keeps_dpi ? kFileDpi : kDefaultDpi);
  uint32_t width = 0;
  uint32_t height = 0;
  const std::vector<uint8_t> reference = MagickRgba(path, width, height);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  EXPECT_LE(LargestDifference(image, reference), c.tolerance);
}

TEST_P(ReadFormat, RecognisesContentsUnderAnyName) {
  const std::string path = MakeFile();
  const std::string renamed = folder_.Path("renamed.dat");
  std::filesystem::copy_file(path, renamed);
  const CxImage expected(path, 0);
  for (uint32_t code = 0; code < kFormatCodeCount; ++code) {
    const CxImage image(renamed, code);
    ASSERT_TRUE(image.IsValid()) << "code " << code << ": " << image.GetLastError();
    EXPECT_EQ(image.GetType(), expected.GetType()) << "code " << code;
    EXPECT_EQ(image.GetBpp(), GetParam().bpp) << "code " << code;
  }
}

// What a decision reads: the page straight at 1 bit, as reading it whole and
// reducing it would give, with the depth it was read at.
void ExpectMonoAsReducedRead(const std::vector<uint8_t>& bytes, uint32_t format) {
  CxImage whole;
  ASSERT_TRUE(whole.Decode(bytes, format)) << whole.GetLastError();
  const uint32_t depth = whole.GetBpp();
  ASSERT_TRUE(whole.DecreaseBpp(1, false));
  FilePages file(bytes, format);
  PixelImage mono;
  uint32_t source_bpp = 0;
  std::string error;
  ASSERT_TRUE(file.ReadMono(0, mono, source_bpp, error)) << error;
  EXPECT_EQ(source_bpp, depth);
  EXPECT_EQ(mono.width, whole.GetWidth());
  EXPECT_EQ(mono.height, whole.GetHeight());
  EXPECT_EQ(mono.format, whole.GetType());
  EXPECT_EQ(mono.page_count, whole.GetNumPages());
  EXPECT_EQ(mono.xdpi, whole.Pixels().xdpi);
  EXPECT_EQ(mono.ydpi, whole.Pixels().ydpi);
  EXPECT_EQ(mono.pixels, whole.Pixels().pixels);
  EXPECT_EQ(mono.palette.size(), 2U);
  EXPECT_EQ(mono.palette[0].red, whole.GetPalette()[0].red);
}

TEST_P(ReadFormat, ReadsStraightToOneBitAsTheReducedPage) {
  ExpectMonoAsReducedRead(ReadBytes(MakeFile()), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadFormat, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A JPEG is reduced band by band as it is decoded: pages taller than a band
// and not a whole number of bands, every colour space, the EXIF orientation
// applied, and a damaged file refused as a whole read refuses it.
TEST(ReadJpegMono, GivesTheReducedPageBandByBand) {
  TempFolder folder;
  const std::string picture =
      "-size 45x37 gradient:navy-orange \\( -size 37x45 gradient:white-black -rotate 90 \\) "
      "-compose multiply -composite -density 200 ";
  const std::pair<const char*, const char*> cases[] = {
      {"colour", "-sampling-factor 2x2 -quality 80"},
      {"grey", "-colorspace Gray -quality 90"},
      {"cmyk", "-colorspace CMYK -quality 90"},
      {"progressive", "-interlace JPEG -quality 85"},
      {"oriented", "-orient RightTop -quality 85"},
  };
  for (const auto& [name, options] : cases) {
    SCOPED_TRACE(name);
    const std::string path = folder.Path(std::string(name) + ".jpg");
    ASSERT_TRUE(Convert(picture + options + " '" + path + "'"));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ExpectMonoAsReducedRead(bytes, static_cast<uint32_t>(ImageFormat::kJpeg));
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    FilePages file(cut, static_cast<uint32_t>(ImageFormat::kJpeg));
    PixelImage mono;
    uint32_t source_bpp = 0;
    std::string mono_error;
    EXPECT_FALSE(file.ReadMono(0, mono, source_bpp, mono_error));
    CxImage whole;
    EXPECT_FALSE(whole.Decode(cut, static_cast<uint32_t>(ImageFormat::kJpeg)));
    EXPECT_EQ(mono_error, whole.GetLastError());
  }
}

TEST(ReadMultiPageTiff, EveryPageIsReachable) {
  TempFolder folder;
  const std::string colour = folder.Path("colour.ppm");
  const std::string bilevel = folder.Path("bilevel.pbm");
  WriteText(colour, PatternPpm(kWidth, kHeight));
  WriteText(bilevel, PatternPbm(kWidth + 4, kHeight));
  const std::string path = folder.Path("pages.tif");
  ASSERT_TRUE(Convert("'" + bilevel + "' '" + colour + "' '" + bilevel + "' -compress Group4 '" + path + "'"));
  const CxImage first(path, 6);
  ASSERT_TRUE(first.IsValid()) << first.GetLastError();
  ASSERT_EQ(first.GetNumPages(), 3u);
  const uint32_t widths[] = {kWidth + 4, kWidth, kWidth + 4};
  for (uint32_t page = 0; page < 3; ++page) {
    CxImage image;
    ASSERT_TRUE(image.Load(path, 6, page)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), widths[page]);
  }
  CxImage beyond;
  EXPECT_FALSE(beyond.Load(path, 6, 3));
  EXPECT_STREQ(beyond.GetLastError(), "TIFF: page 4 not in the file (3 pages)");
}

// A file kept open between pages finds each page by the offsets it has
// seen, forward, back and again, and gives what a fresh read gives.
TEST(ReadMultiPageTiff, PagesReadFromOneOpeningInAnyOrderMatchFreshReads) {
  constexpr uint32_t kPages = 12;
  std::vector<CxImage> pages;
  for (uint32_t k = 0; k < kPages; ++k) pages.push_back(PatternImage(kWidth + k, kHeight, k % 2 == 0 ? 1 : 24));
  std::vector<const CxImage*> pointers;
  for (const CxImage& page : pages) pointers.push_back(&page);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(CxImage::EncodeTiffPages(pointers, bytes, error)) << error;
  FilePages file(bytes, 0);
  for (const uint32_t page : {0u, 1u, 5u, 6u, 11u, 3u, 3u, 0u, 10u, 2u, 11u}) {
    SCOPED_TRACE(page);
    CxImage read;
    ASSERT_TRUE(read.ReadPage(file, page)) << read.GetLastError();
    EXPECT_EQ(read.GetNumPages(), kPages);
    EXPECT_EQ(read.GetWidth(), kWidth + page);
    EXPECT_EQ(read.Pixels().pixels, pages[page].Pixels().pixels);
  }
  CxImage beyond;
  EXPECT_FALSE(beyond.ReadPage(file, kPages));
  EXPECT_STREQ(beyond.GetLastError(), "TIFF: page 13 not in the file (12 pages)");
}

TEST(ReadIcon, ReadsTheLargestImageThroughThePngReaderWhenItIsAPng) {
  TempFolder folder;
  const std::string path = folder.Path("two.ico");
  // ImageMagick stores the 256 x 256 image as a PNG and the 16 x 16 one as a bitmap.
  ASSERT_TRUE(Convert("-size 16x16 xc:green -size 256x256 gradient:red-blue '" + path + "'"));
  const CxImage image(path, 5);
  ASSERT_TRUE(image.IsValid()) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), 256u);
  EXPECT_EQ(image.GetHeight(), 256u);
  EXPECT_EQ(image.GetType(), 5u);
  EXPECT_EQ(image.GetPixelColor(128, 0).red, 255);
  EXPECT_EQ(image.GetPixelColor(128, 255).blue, 255);
}

TEST(ReadIcon, ReadsACursorLikeTheIconItWasMadeFrom) {
  TempFolder folder;
  const std::string icon = folder.Path("in.ico");
  const std::string pattern = folder.Path("pattern.ppm");
  WriteText(pattern, PatternPpm(kWidth, kHeight));
  ASSERT_TRUE(Convert("'" + pattern + "' '" + icon + "'"));
  // Type 2, and the hot spot (3, 4) where the icon's entry has planes and depth.
  std::vector<uint8_t> bytes = ReadBytes(icon);
  bytes[2] = 2;
  bytes[6 + 4] = 3, bytes[6 + 5] = 0, bytes[6 + 6] = 4, bytes[6 + 7] = 0;
  const std::string cursor = folder.Path("in.cur");
  WriteBytes(cursor, bytes);
  WriteBytes(folder.Path("in.dat"), bytes);
  const CxImage expected(icon, 5);
  ASSERT_TRUE(expected.IsValid()) << expected.GetLastError();
  for (const std::string& path : {cursor, folder.Path("in.dat")}) {
    const uint32_t code = path == cursor ? FormatCodeForExtension("cur") : 0;
    const CxImage image(path, code);
    ASSERT_TRUE(image.IsValid()) << path << ": " << image.GetLastError();
    EXPECT_EQ(image.GetType(), 5u);
    EXPECT_EQ(image.GetWidth(), kWidth);
    EXPECT_EQ(image.GetBpp(), expected.GetBpp());
    EXPECT_EQ(image.GetPixelColor(5, 3), expected.GetPixelColor(5, 3));
  }
}

// A 4 x 2 run-length bitmap, black and white: the bottom row one run of 6
// white pixels (crossing the row's end), the top row 2 white then black.
std::vector<uint8_t> RunLengthBmp(bool end_code, uint32_t stated_extra) {
  std::vector<uint8_t> data = {6, 1, 0, 0, 2, 1};
  if (end_code) data.insert(data.end(), {0, 1});
  std::vector<uint8_t> bytes = {'B', 'M'};
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  };
  u32(62 + static_cast<uint32_t>(data.size())), u32(0), u32(62);
  u32(40), u32(4), u32(2), u32(0x00080001), u32(1), u32(static_cast<uint32_t>(data.size()) + stated_extra);
  u32(0), u32(0), u32(2), u32(0);
  u32(0), u32(0x00FFFFFF);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

TEST(ReadBmp, RunLengthDataIsReadAsFarAsItGoesAndClippedAtTheRowEnd) {
  struct Case {
    const char* name;
    bool end_code;
    uint32_t stated_extra;  // bytes the header states beyond the data
    bool readable;
  };
  for (const Case& c : {Case{"with its end code", true, 0, true},
                        Case{"without its end code", false, 0, true},
                        Case{"shorter than stated", false, 2, false}}) {
    CxImage image;
    const bool read = image.Decode(RunLengthBmp(c.end_code, c.stated_extra), 1);
    ASSERT_EQ(read, c.readable) << c.name << ": " << image.GetLastError();
    if (!read) {
      EXPECT_STREQ(image.GetLastError(), "Bitmap: run-length data truncated");
      continue;
    }
    for (uint32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(image.GetPixelColor(x, 1).red, 255) << c.name << " bottom " << x;
      EXPECT_EQ(image.GetPixelColor(x, 0).red, x < 2 ? 255 : 0) << c.name << " top " << x;
    }
  }
}

TEST(ReadBmp, ReadsOs2HeadersOf16And64Bytes) {
  // A 2 x 1 1-bit bitmap, white then black, with 4-byte palette entries; the
  // header's fields after the bit count are 0 or left out.
  for (const uint32_t header_size : {16u, 64u}) {
    std::vector<uint8_t> bytes = {'B', 'M'};
    const auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t offset = 14 + header_size + 8;
    u32(offset + 4), u32(0), u32(offset);
    u32(header_size), u32(2), u32(1), u32(0x00010001);
    bytes.resize(14 + header_size, 0);
    u32(0), u32(0x00FFFFFF);
    u32(0x80);
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes, 1)) << header_size << ": " << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetPixelColor(0, 0).red, 255) << header_size;
    EXPECT_EQ(image.GetPixelColor(1, 0).red, 0) << header_size;
  }
}

TEST(ReadTiff, AStripOutsideTheFileNamesTheRowAskedFor) {
  // 4 x 2 8-bit grey, one strip of 8 bytes said to lie at byte 1000.
  std::vector<uint8_t> bytes = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    for (const uint32_t v : {uint32_t{tag}, uint32_t{type}}) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    for (const uint32_t v : {uint32_t{1}, value}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
  };
  entry(256, 4, 4), entry(257, 4, 2), entry(258, 3, 8), entry(259, 3, 1);
  entry(262, 3, 1), entry(273, 4, 1000), entry(278, 4, 2), entry(279, 4, 8);
  bytes.insert(bytes.end(), 4, 0);
  CxImage image;
  EXPECT_FALSE(image.Decode(bytes, 6));
  EXPECT_STREQ(image.GetLastError(),
               "TIFF: cannot read row 1 of 2: its strip is damaged or lies outside the file");
}

TEST(ReadGif, PlacesTheFrameOnItsScreenOrReadsItAloneWhenTheScreenIsTooLarge) {
  struct Case {
    const char* page;
    uint32_t width, height;  // of the picture read
    uint32_t left, top;      // where the frame's first pixel lands
  };
  for (const Case& c : {Case{"30x20+5+4", 30, 20, 5, 4}, Case{"60000x60000+5+4", kWidth, kHeight, 0, 0}}) {
    TempFolder folder;
    const std::string pattern = folder.Path("pattern.ppm");
    WriteText(pattern, PatternPpm(kWidth, kHeight));
    const std::string path = folder.Path("framed.gif");
    ASSERT_TRUE(Convert("'" + pattern + "' -page " + c.page + " '" + path + "'"));
    const CxImage image(path, 2);
    const CxImage frame(pattern, 0);
    ASSERT_TRUE(image.IsValid()) << c.page << ": " << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), c.width) << c.page;
    EXPECT_EQ(image.GetHeight(), c.height) << c.page;
    EXPECT_EQ(image.GetPixelColor(c.left + 3, c.top + 2), frame.GetPixelColor(3, 2)) << c.page;
  }
}

TEST(ReadUnknown, GivesTheKitsTextForUnrecognisedContents) {
  TempFolder folder;
  const std::string path = folder.Path("notes.txt");
  WriteText(path, "These are not the pixels you are looking for.\n");
  const CxImage image(path, 0);
  EXPECT_FALSE(image.IsValid());
  EXPECT_STREQ(image.GetLastError(), "Decode: Unknown or wrong format");
}

TEST(ReadUnknown, KeepsTheGivenFormatsTextWhenNothingElseReads) {
  TempFolder folder;
  const std::string path = folder.Path("notes.png");
  WriteText(path, "These are not the pixels you are looking for.\n");
  const CxImage image(path, 4);
  EXPECT_FALSE(image.IsValid());
  EXPECT_STREQ(image.GetLastError(), "PNG: not a PNG file");
}

TEST(ReadUnknown, NamesAFileThatCannotBeOpened) {
  const CxImage image("/nonexistent/folder/page.tif", 6);
  EXPECT_FALSE(image.IsValid());
  EXPECT_NE(std::string(image.GetLastError()).find("/nonexistent/folder/page.tif"), std::string::npos);
}

}  // namespace
}  // namespace orvalo::imaging::testing
