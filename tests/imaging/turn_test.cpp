// Exact quarter turns at every depth in every format the kit writes: read a
// file, turn, write the same format, read back, and find every pixel where a
// plain reference turn puts it; the fields a format carries (resolution,
// profile, page name, compression) survive; orientation tags are read as
// displayed.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/limits.h"
#include "operations/orientation.h"
#include "file_turns.h"
#include "imaging_test_support.h"
#include "formats/image_writers.h"

namespace orvalo::imaging::testing {
namespace {

// Three layers of turning are checked against slow pixel-by-pixel arithmetic written here:
// PlacePixels on raw buffers, RotateQuarter on a loaded image, and TurnFilePages and
// TurnPagesToTiffFile on whole encoded files. Pages come from the pattern helpers or from
// ImageMagick, and most results are judged by DifferenceFromReferenceTurn, which asks
// TurnedPosition where a pixel should land. Tests that touch files make their own TempFolder, so
// they share no paths. The pixel limit set in the last test is shared by the whole process and has
// to be put back there.
constexpr uint32_t kWidth = 21;
// Neither side is a multiple of 8, so 1-bit rows end in a partly filled byte before and after a
// turn: 21 pixels take 3 bytes with 3 bits over, 9 take 2 bytes with 7 over. The sides differ, so
// a turn that fails to swap them shows in the size alone.
constexpr uint32_t kHeight = 9;

// Where pixel (x, y) of a width x height page goes under `turns` clockwise
// quarter turns, worked out one quarter at a time.
void TurnedPosition(uint32_t width, uint32_t height, int turns, uint32_t& x, uint32_t& y) {
  // On a 21 x 9 page one turn sends (0, 0) to (8, 0), the top right corner of the 9 x 21 result,
  // and a second sends that to (20, 8), the bottom right corner of a 21 x 9 page. A negative count
  // would run no loop at all, so callers pass 0 to 3.
  for (int i = 0; i < turns; ++i) {
    // The new x needs the old y, so it is worked out before y is overwritten.
    const uint32_t turned_x = height - 1 - y;
    y = x;
    x = turned_x;
    // The next quarter starts from the page as already turned, so its height is the old width.
    std::swap(width, height);
  }
}

// Largest channel difference between `turned` and `original` turned by the
// reference, or 256 when the sizes do not match.
int DifferenceFromReferenceTurn(const CxImage& original, const CxImage& turned, int turns) {
  // In C++ -1 % 2 is -1, not 1, so a negative count would be taken as even here. The test of
  // RotateQuarter(-1) therefore passes 3 as its reference.
  const bool odd = turns % 2 == 1;
  const uint32_t width = original.GetWidth(), height = original.GetHeight();
  if (turned.GetWidth() != (odd ? height : width) || turned.GetHeight() != (odd ? width : height)) {
    // 256 fails the exact checks against 0 and also the lossy WebP check, which allows up to 64.
    return 256;
  }
  int largest = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t tx = x, ty = y;
      TurnedPosition(width, height, turns, tx, ty);
      const ImageColour a = original.GetPixelColor(x, y);
      const ImageColour b = turned.GetPixelColor(tx, ty);
      largest = std::max({largest, std::abs(a.red - b.red), std::abs(a.green - b.green),
                          std::abs(a.blue - b.blue), std::abs(a.alpha - b.alpha)});
    }
  }
  return largest;
}

// Grey and palette are kept apart because both can be 8 bits a pixel yet take different colour
// tables through a writer.
enum class Depth { kBilevel, kGrey, kPalette, kColour, kAlpha };

CxImage ImageOf(Depth depth) {
  switch (depth) {
    case Depth::kBilevel: return PatternImage(kWidth, kHeight, 1);
    case Depth::kGrey: return PatternImage(kWidth, kHeight, 8);
    case Depth::kPalette: return PalettePatternImage(kWidth, kHeight);
    case Depth::kColour: return PatternImage(kWidth, kHeight, 24);
    case Depth::kAlpha: return PatternImage(kWidth, kHeight, 32);
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can still
  // warn when a new depth is left out.
  return CxImage();
}

// One format and depth to send through a turn. The extension of file picks the format, and
// keeps_dpi is false where the resolution is expected to read back as 96 whatever was set.
struct TurnCase {
  const char* name;
  const char* file;
  Depth depth;
  bool keeps_dpi;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const TurnCase& c) { return out << c.name; }

const TurnCase kTurnCases[] = {
    {"PngBilevel", "page.png", Depth::kBilevel, true},
    {"PngGrey", "page.png", Depth::kGrey, true},
    {"PngPalette", "page.png", Depth::kPalette, true},
    {"PngColour", "page.png", Depth::kColour, true},
    {"PngAlpha", "page.png", Depth::kAlpha, true},
    {"TiffBilevel", "page.tif", Depth::kBilevel, true},
    {"TiffGrey", "page.tif", Depth::kGrey, true},
    {"TiffPalette", "page.tif", Depth::kPalette, true},
    {"TiffColour", "page.tif", Depth::kColour, true},
    {"TiffAlpha", "page.tif", Depth::kAlpha, true},
    {"BmpBilevel", "page.bmp", Depth::kBilevel, true},
    {"BmpPalette", "page.bmp", Depth::kPalette, true},
    {"BmpColour", "page.bmp", Depth::kColour, true},
    {"BmpAlpha", "page.bmp", Depth::kAlpha, true},
    {"Pbm", "page.pbm", Depth::kBilevel, false},
    {"Pgm", "page.pgm", Depth::kGrey, false},
    {"Ppm", "page.ppm", Depth::kColour, false},
    {"WebpPalette", "page.webp", Depth::kPalette, false},
    {"WebpColour", "page.webp", Depth::kColour, false},
    {"WebpAlpha", "page.webp", Depth::kAlpha, false},
};

class QuarterTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(QuarterTurn, WritesEveryPixelWhereTheReferenceTurnPutsIt) {
  const TurnCase& c = GetParam();
  TempFolder folder;
  CxImage made = ImageOf(c.depth);
  // The two resolutions differ so that a missing swap on an odd turn can be seen.
  made.SetXDPI(300);
  made.SetYDPI(200);
  const std::string path = folder.Path(c.file);
  ASSERT_TRUE(made.Save(path)) << made.GetLastError();
  // The reference is the page as read back, not the one made in memory, so a depth or colour the
  // format stores differently is not blamed on the turn.
  const CxImage original(path, 0);
  ASSERT_TRUE(original.IsValid()) << original.GetLastError();
  for (int turns = 1; turns <= 3; ++turns) {
    SCOPED_TRACE(turns);
    // Each count starts from a fresh copy, so the turns do not add up from one pass to the next.
    CxImage turned = original;
    ASSERT_TRUE(turned.RotateQuarter(turns)) << turned.GetLastError();
    // Checked before saving, which tells a wrong turn from a wrong write when the later check
    // fails.
    EXPECT_EQ(DifferenceFromReferenceTurn(original, turned, turns), 0);
    const std::string turned_path = folder.Path("turned" + std::filesystem::path(c.file).extension().string());
    ASSERT_TRUE(turned.Save(turned_path)) << turned.GetLastError();
    const CxImage back(turned_path, 0);
    ASSERT_TRUE(back.IsValid()) << back.GetLastError();
    EXPECT_EQ(back.GetBpp(), original.GetBpp());
    EXPECT_EQ(DifferenceFromReferenceTurn(original, back, turns), 0);
    const bool odd = turns % 2 == 1;
    // The horizontal resolution follows its axis: 300 x 200 becomes 200 x 300 after one or three
    // turns and stays 300 x 200 after two.
    EXPECT_EQ(back.GetXDPI(), !c.keeps_dpi ? 96 : odd ? 200 : 300);
    EXPECT_EQ(back.GetYDPI(), !c.keeps_dpi ? 96 : odd ? 300 : 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, QuarterTurn, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterised tests run under the name Formats/QuarterTurn, so this plain test can share the
// suite name without a clash of fixtures.
TEST(QuarterTurn, AnyTurnCountIsTakenModuloFour) {
  const CxImage original = PatternImage(kWidth, kHeight, 1);
  CxImage turned = original;
  ASSERT_TRUE(turned.RotateQuarter(-1));
  EXPECT_EQ(DifferenceFromReferenceTurn(original, turned, 3), 0);
  // The image already stands at three turns, and 9 adds 9 % 4 = 1, which completes the circle. The
  // buffers must then match byte for byte, row padding included.
  ASSERT_TRUE(turned.RotateQuarter(9));
  EXPECT_EQ(turned.Pixels().pixels, original.Pixels().pixels);
  CxImage empty;
  EXPECT_FALSE(empty.RotateQuarter(1));
  EXPECT_STREQ(empty.GetLastError(), "Rotate: the image is empty");
}

// JPEG turns combine a file's orientation with the asked turn into one
// placement; composing must agree with placing twice, for all 8 x 8 pairs.
TEST(Placements, ComposeAsPlacingTwice) {
  // A 5 x 3 page has unequal sides, so a composition that loses or doubles a transpose gives
  // another size as well as other pixels.
  const CxImage image = PatternImage(5, 3, 24);
  for (uint16_t a = 1; a <= 8; ++a) {
    for (uint16_t b = 1; b <= 8; ++b) {
      const Placement first = OrientationPlacement(a);
      const Placement second = OrientationPlacement(b);
      PixelImage twice, once;
      std::string error;
      ASSERT_TRUE(PlacePixels(image.Pixels(), first, twice, error));
      // Source and target are the same object here, so PlacePixels has to finish reading the
      // source before it replaces the target's contents.
      ASSERT_TRUE(PlacePixels(twice, second, twice, error));
      ASSERT_TRUE(PlacePixels(image.Pixels(), ComposePlacements(first, second), once, error));
      EXPECT_EQ(once.pixels, twice.pixels) << a << " then " << b;
      EXPECT_EQ(once.width, twice.width);
    }
  }
  // Ties the two ways of naming a placement together: tag 6 is one clockwise quarter, 3 is a half
  // turn and 8 is three quarters.
  EXPECT_EQ(OrientationPlacement(6), QuarterTurnPlacement(1));
  EXPECT_EQ(OrientationPlacement(3), QuarterTurnPlacement(2));
  EXPECT_EQ(OrientationPlacement(8), QuarterTurnPlacement(3));
}

// 1-bit and 8-bit pages take their own roads through whole bytes and
// blocks; every placement must put each pixel where its definition says,
// across partial blocks on both edges and whatever the padding holds.
TEST(Placements, MovePixelsAsDefined) {
  // The sizes run from a single pixel through exactly one byte by 8 rows to awkward ones: 70 bits
  // are 8 bytes and 6 bits, and 3 x 40 never fills a byte across but does so five times down.
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {8, 8}, {21, 9}, {70, 17}, {3, 40}};
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (const uint32_t bpp : {1U, 8U}) {
    for (const auto& [width, height] : sizes) {
      CxImage image;
      ASSERT_TRUE(image.Create(width, height, bpp));
      // Filling the whole stride puts noise into the padding too, where a turn that moves whole
      // bytes could carry it into the result.
      for (size_t i = 0; i < size_t{image.GetStride()} * height; ++i) {
        // The product wraps modulo 2^32, which is well defined for unsigned arithmetic.
        seed = seed * 1103515245 + 12345;
        // The upper bits are taken because the low bits of such a generator repeat after very
        // short periods.
        image.GetPixels()[i] = static_cast<uint8_t>(seed >> 16);
      }
      const PixelImage& source = image.Pixels();
      // At 1 bit the leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1, shifted
      // down by 7 - 2 = 5.
      const auto value = [bpp](const PixelImage& p, uint32_t x, uint32_t y) {
        return bpp == 8 ? p.Row(y)[x] : (p.Row(y)[x / 8] >> (7 - x % 8)) & 1;
      };
      for (int code = 0; code < 8; ++code) {
        // The three bits of code run through all 8 combinations of the flags.
        const Placement placement{(code & 4) != 0, (code & 2) != 0, (code & 1) != 0};
        SCOPED_TRACE(::testing::Message()
                     << bpp << " bits, " << width << " x " << height << ", placement " << code);
        PixelImage placed;
        std::string error;
        ASSERT_TRUE(PlacePixels(source, placement, placed, error)) << error;
        CxImage expected;
        ASSERT_TRUE(expected.Create(placement.transpose ? height : width,
                                    placement.transpose ? width : height, bpp));
        for (uint32_t y = 0; y < expected.GetHeight(); ++y) {
          uint8_t* row = expected.GetPixels() + size_t{y} * expected.GetStride();
          for (uint32_t x = 0; x < expected.GetWidth(); ++x) {
            // Works backwards from the target pixel to its source: the transpose swaps the
            // coordinates first, then the flips apply in source coordinates. With transpose and
            // flip_y on a 21 x 9 page, target (8, 0) gives sx = 0 and sy = 8, flipped to 0, so it
            // takes source (0, 0). That is one clockwise quarter turn.
            uint32_t sx = placement.transpose ? y : x;
            uint32_t sy = placement.transpose ? x : y;
            if (placement.flip_x) sx = width - 1 - sx;
            if (placement.flip_y) sy = height - 1 - sy;
            const uint32_t v = value(source, sx, sy);
            // In 1-bit rows only set pixels are written, by OR into the byte, so the expected
            // image depends on Create handing out zeroed rows.
            if (bpp == 8) row[x] = static_cast<uint8_t>(v);
            else if (v != 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          }
        }
        EXPECT_EQ(placed.width, expected.GetWidth());
        // Compares entire buffers, so noise from the source's padding must not reach the padding
        // of the result.
        EXPECT_EQ(placed.pixels, expected.Pixels().pixels);
      }
    }
  }
}

// An ICC profile (header and one text tag) that libpng accepts for the
// colour space: enough to show the bytes travel. libpng refuses profiles much
// shorter than real ones as "too short".
std::vector<uint8_t> SmallProfile(const char* colour_space) {
  // Starting from zeros leaves every field not set below as zero, including the unused bytes after
  // the tag.
  std::vector<uint8_t> profile(2048, 0);
  // Sizes in a profile are big-endian: byte 2 becomes 8, and 8 x 256 = 2048. This must change
  // together with the length of the vector.
  profile[2] = 2048 >> 8;
  profile[131] = 1;  // one tag: its signature, offset and size, then its data
  std::copy_n("cprt", 4, profile.begin() + 132);
  // The tag's data starts right after the 128-byte header, the 4-byte count and the single 12-byte
  // entry: 128 + 4 + 12 = 144.
  profile[139] = 144;
  profile[143] = 16;
  // The length is given because the literal contains zero bytes. It copies 15 of the 16 bytes the
  // tag declares; the last is already zero.
  std::copy_n("text\0\0\0\0orvalo\0", 15, profile.begin() + 144);
  profile[8] = 2, profile[9] = 0x10;
  std::copy_n("mntr", 4, profile.begin() + 12);
  // Exactly four characters are read, which is why the cases write "RGB " with a trailing space.
  std::copy_n(colour_space, 4, profile.begin() + 16);
  std::copy_n("XYZ ", 4, profile.begin() + 20);
  std::copy_n("acsp", 4, profile.begin() + 36);
  const uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
  std::copy_n(d50, 12, profile.begin() + 68);
  return profile;
}

// A compression of 0 marks a case that is not TIFF, and SurviveATurn then skips the page name,
// compression and unit checks.
struct FieldCase {
  const char* name;
  const char* file;
  uint32_t bpp;
  uint16_t compression;  // TIFF only
  uint16_t unit;         // TIFF only
  const char* colour_space;
};

// The colour space has to suit the depth, GRAY for 1 and 8 bits and RGB for 24, since libpng
// rejects a profile that disagrees with the image.
const FieldCase kFieldCases[] = {
    {"TiffColourLzwCentimetres", "page.tif", 24, 5, 3, "RGB "},
    {"TiffGreyPackBits", "page.tif", 8, 32773, 2, "GRAY"},
    {"TiffBilevelGroup3", "page.tif", 1, 3, 2, "GRAY"},
    {"PngColour", "page.png", 24, 0, 0, "RGB "},
    {"PngGrey", "page.png", 8, 0, 0, "GRAY"},
};

class FormatFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FormatFields, SurviveATurn) {
  const FieldCase& c = GetParam();
  TempFolder folder;
  // Works on the plain PixelImage because the metadata is set directly before encoding.
  PixelImage page = PatternImage(kWidth, kHeight, c.bpp).Pixels();
  page.xdpi = 300;
  page.ydpi = 150;
  page.metadata.icc_profile = SmallProfile(c.colour_space);
  page.metadata.page_name = "folio 12r";
  page.metadata.tiff_compression = c.compression;
  page.metadata.resolution_unit = c.unit;
  std::vector<uint8_t> encoded;
  std::string error;
  const std::string path = folder.Path(c.file);
  ASSERT_TRUE(EncodeForPath(page, path, encoded, error)) << error;
  WriteBytes(path, encoded);
  CxImage turned(path, 0);
  ASSERT_TRUE(turned.RotateQuarter(1)) << turned.GetLastError();
  const std::string turned_path = folder.Path(std::string("turned") + std::filesystem::path(c.file).extension().string());
  ASSERT_TRUE(turned.Save(turned_path)) << turned.GetLastError();
  const CxImage back(turned_path, 0);
  ASSERT_TRUE(back.IsValid()) << back.GetLastError();
  const ImageMetadata& m = back.Pixels().metadata;
  EXPECT_EQ(m.icc_profile, page.metadata.icc_profile);
  // One turn swaps the 300 x 150 set above.
  EXPECT_EQ(back.GetXDPI(), 150);
  EXPECT_EQ(back.GetYDPI(), 300);
  if (c.compression != 0) {
    EXPECT_EQ(m.page_name, "folio 12r");
    EXPECT_EQ(m.tiff_compression, c.compression);
    EXPECT_EQ(m.resolution_unit, c.unit);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatFields, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatFields, WhiteIsZeroGreyStaysWhiteIsZero) {
  TempFolder folder;
  const std::string path = folder.Path("page.tif");
  const std::string source = folder.Path("pattern.ppm");
  WriteText(source, PatternPpm(kWidth, kHeight));
  ASSERT_TRUE(Convert("'" + source + "' -colorspace Gray -define quantum:polarity=min-is-white '" + path + "'"));
  CxImage page(path, 0);
  // Makes sure ImageMagick really wrote white as zero; otherwise the rest would pass without
  // testing anything.
  ASSERT_EQ(page.Pixels().metadata.tiff_photometric, 0) << page.GetLastError();
  ASSERT_TRUE(page.RotateQuarter(2));
  // Overwrites the file that page came from, so the next read sees only what this kit wrote.
  ASSERT_TRUE(page.Save(path));
  const CxImage back(path, 0);
  EXPECT_EQ(back.Pixels().metadata.tiff_photometric, 0);
  // Equal buffers show that writer and reader agree on the polarity; an inversion on one side only
  // would keep the tag but change the pixels.
  EXPECT_EQ(back.Pixels().pixels, page.Pixels().pixels);
}

// The page as every viewer shows it: the reader applies the tag, and
// ImageMagick's -auto-orient is the reference.
TEST(OrientationTag, TiffPagesAreReadAsDisplayed) {
  TempFolder folder;
  const std::string source = folder.Path("pattern.ppm");
  WriteText(source, PatternPpm(kWidth, kHeight));
  // Listed in the order of the tag values 1 to 8, so the entry for a value is at value - 1.
  const char* names[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                         "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
  for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string path = folder.Path("page.tif");
    const std::string shown = folder.Path("shown.ppm");
    // -orient sets the tag without moving pixels, so the stored page stays 21 x 9 even where it is
    // displayed as 9 x 21.
    ASSERT_TRUE(Convert("'" + source + "' -orient " + names[orientation - 1] + " '" + path + "'"));
    ASSERT_TRUE(Convert("'" + path + "' -auto-orient '" + shown + "'"));
    const CxImage page(path, 0);
    const CxImage reference(shown, 0);
    ASSERT_TRUE(page.IsValid()) << page.GetLastError();
    // The tag's value is still reported although the pixels have already been placed by it.
    EXPECT_EQ(page.Pixels().metadata.orientation, orientation);
    EXPECT_EQ(DifferenceFromReferenceTurn(reference, page, 0), 0);
  }
}

struct FileTurnCase {
  const char* name;
  const char* file;
  Depth depth;
  const char* error;  // empty: the file turns
};

const FileTurnCase kFileTurnCases[] = {
    {"Png", "page.png", Depth::kPalette, ""},
    {"Bmp", "page.bmp", Depth::kAlpha, ""},
    {"Pnm", "page.pgm", Depth::kGrey, ""},
    {"Webp", "page.webp", Depth::kColour, ""},
    {"Tiff", "page.tif", Depth::kBilevel, ""},
    {"GifIsNotWrittenBack", "page.gif", Depth::kPalette, "Turn: cannot write GIF files"},
};

TEST(TurnFilePages, TurnsEachFormatInItself) {
  for (const FileTurnCase& c : kFileTurnCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.Path(c.file);
    // Compared as a std::string because == on two const char pointers would compare addresses. The
    // GIF comes from ImageMagick, so its depth entry is not used.
    if (std::string(c.file) == "page.gif") {
      const std::string source = folder.Path("pattern.ppm");
      WriteText(source, PatternPpm(kWidth, kHeight));
      ASSERT_TRUE(Convert("'" + source + "' -colors 64 '" + path + "'"));
    } else {
      ASSERT_TRUE(ImageOf(c.depth).Save(path));
    }
    const CxImage original(path, 0);
    TurnedFile turned;
    std::string error;
    // The vector holds one turn for each page, and these files have a single page.
    const bool done = TurnFilePages(ReadBytes(path), std::vector<int>{3}, turned, error);
    if (*c.error != '\0') {
      EXPECT_FALSE(done);
      // rfind with position 0 tests for a prefix, so the message may go on after the expected
      // text.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      continue;
    }
    ASSERT_TRUE(done) << error;
    EXPECT_TRUE(turned.lossless);
    CxImage back;
    ASSERT_TRUE(back.Decode(turned.bytes)) << back.GetLastError();
    EXPECT_EQ(back.GetType(), original.GetType());
    EXPECT_EQ(back.GetBpp(), original.GetBpp());
    EXPECT_EQ(DifferenceFromReferenceTurn(original, back, 3), 0);
  }
}

// A lossy WebP is written lossy again, no larger than it was and near the
// turned original; it is reported as not lossless.
TEST(TurnFilePages, ALossyWebpStaysLossyAndDoesNotGrow) {
  TempFolder folder;
  const std::string source = folder.Path("pattern.ppm");
  const std::string path = folder.Path("page.webp");
  WriteText(source, PatternPpm(64, 48));
  ASSERT_TRUE(Convert("'" + source + "' -quality 75 -define webp:lossless=false '" + path + "'"));
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // A WebP file names its first chunk in bytes 12 to 15: "VP8 " with a space is lossy, "VP8L" is
  // lossless. This confirms that the input is lossy before the output is judged.
  ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "VP8 ");
  TurnedFile turned;
  std::string error;
  ASSERT_TRUE(TurnFilePages(bytes, std::vector<int>{1}, turned, error)) << error;
  EXPECT_FALSE(turned.lossless);
  // Guards the iterator range below, which reads up to byte 16.
  ASSERT_GE(turned.bytes.size(), 16u);
  EXPECT_EQ(std::string(turned.bytes.begin() + 12, turned.bytes.begin() + 16), "VP8 ");
  EXPECT_LE(turned.bytes.size(), bytes.size());
  const CxImage original(path, 0);
  CxImage back;
  ASSERT_TRUE(back.Decode(turned.bytes)) << back.GetLastError();
  // Compressing again shifts the colours a little, so a channel may differ by up to 64 rather than
  // not at all.
  EXPECT_LE(DifferenceFromReferenceTurn(original, back, 1), 64);
}

TEST(TurnFilePages, TurnsEachTiffPageByItsOwnTurnAndKeepsUnturnedFilesAsBytes) {
  TempFolder folder;
  const CxImage first = PatternImage(kWidth, kHeight, 1);
  // A different width and depth keep the two pages from being mistaken for each other.
  const CxImage second = PatternImage(kWidth + 3, kHeight, 24);
  const std::string path = folder.Path("pages.tif");
  std::string error;
  ASSERT_TRUE(CxImage::SaveTiffPages(path, {&first, &second}, error)) << error;
  const std::vector<uint8_t> bytes = ReadBytes(path);
  TurnedFile turned;
  ASSERT_TRUE(TurnFilePages(bytes, std::vector<int>{0, 1}, turned, error)) << error;
  CxImage page;
  ASSERT_TRUE(page.Decode(turned.bytes, 6, 0));
  EXPECT_EQ(page.Pixels().pixels, first.Pixels().pixels);
  ASSERT_TRUE(page.Decode(turned.bytes, 6, 1));
  EXPECT_EQ(DifferenceFromReferenceTurn(second, page, 1), 0);

  // Four quarters are no turn, so nothing in the file changes and the input bytes must come back
  // as they were rather than encoded anew.
  ASSERT_TRUE(TurnFilePages(bytes, std::vector<int>{0, 4}, turned, error)) << error;
  EXPECT_EQ(turned.bytes, bytes);
  EXPECT_FALSE(TurnFilePages(bytes, std::vector<int>{1}, turned, error));
  EXPECT_EQ(error, "Turn: 1 turns given for 2 pages");
}

// Pages go to the file one at a time: every page turned by its own turn and
// in order; a page that cannot be read after others were written leaves the
// old file as it was and nothing beside it.
TEST(TurnPagesToTiffFile, WritesEachPageTurnedInOrderOrLeavesTheTargetUntouched) {
  TempFolder folder;
  std::vector<CxImage> pages;
  // Each page has its own width, 21 to 25, and the third its own depth, so pages written out of
  // order would show.
  for (uint32_t k = 0; k < 5; ++k) pages.push_back(PatternImage(kWidth + k, kHeight, k == 2 ? 8 : 24));
  pages.push_back(PatternImage(100, 100, 24));  // the largest, last
  std::vector<const CxImage*> pointers;
  // Pointers are taken only once the vector is complete, since a later push_back could move the
  // images and leave them dangling.
  for (const CxImage& page : pages) pointers.push_back(&page);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(CxImage::EncodeTiffPages(pointers, bytes, error)) << error;
  const std::vector<int> turns = {1, 0, 3, 2, 1, 0};
  const std::string target = folder.Path("out.tif");
  ASSERT_TRUE(TurnPagesToTiffFile(bytes, 6, turns, target, error)) << error;
  for (uint32_t k = 0; k < pages.size(); ++k) {
    SCOPED_TRACE(k);
    CxImage page;
    ASSERT_TRUE(page.Decode(ReadBytes(target), 6, k)) << page.GetLastError();
    EXPECT_EQ(page.GetBpp(), pages[k].GetBpp());
    EXPECT_EQ(DifferenceFromReferenceTurn(pages[k], page, turns[k]), 0);
  }

  const std::vector<uint8_t> before = ReadBytes(target);
  // The limit of 9999 lets the small pages through, the largest being 25 x 9 = 225 pixels, and
  // stops the last at 10000. The failure therefore comes after five pages have been handled.
  SetMaxImagePixels(100 * 100 - 1);
  // The result is kept and checked only after the limit is put back to 0, so a failed check cannot
  // leave the low limit in force for later tests.
  const bool written = TurnPagesToTiffFile(bytes, 6, turns, target, error);
  SetMaxImagePixels(0);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("too large: 100 x 100 pixels"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(target), before);
  // The input pages were kept in memory, so out.tif should be the folder's only entry; a leftover
  // partial file would make the count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("")),
                          std::filesystem::directory_iterator{}),
            1);
}

}  // namespace
}  // namespace orvalo::imaging::testing
