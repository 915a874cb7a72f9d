// JPEG pages turned in the compressed domain: byte for byte what jpegtran
// writes where the edge blocks allow it; otherwise decoded, turned and
// encoded again at the file's own quality, and said so. EXIF orientation is
// read as displayed and folded into the turn.
#include <gtest/gtest.h>

#include "formats/jpeg_markers.h"
#include "operations/orientation.h"
#include "file_turns.h"
#include "imaging_test_support.h"

namespace orvalo::imaging::testing {
namespace {

// A smooth picture that is different in every direction, so that a wrong
// turn shows but re-encoding costs only a few levels.
bool MakeJpeg(const TempFolder& folder, const std::string& size, const std::string& options,
              const std::string& path) {
  // The second gradient is drawn with its sides swapped because -rotate 90 swaps them back: for
  // 48x32 it starts as 32x48 and then covers the first exactly. One gradient then runs down the
  // picture and the other across it.
  const std::string swapped = size.substr(size.find('x') + 1) + "x" + size.substr(0, size.find('x'));
  return Convert("-size " + size + " gradient:navy-orange \\( -size " + swapped +
                 " gradient:white-gray20 -rotate 90 \\) -compose multiply -composite " + options +
                 " '" + path + "'") &&
         !folder.Names().empty();
}

// With -perfect, jpegtran fails instead of leaving edge blocks unturned, and that failure comes
// back as an empty vector. The output name is reused, so each call overwrites the previous result.
std::vector<uint8_t> Jpegtran(const TempFolder& folder, const std::string& input, int degrees) {
  const std::string output = folder.Path("jpegtran.jpg");
  const std::string command = "jpegtran -copy all -perfect -rotate " + std::to_string(degrees) +
                              " -outfile '" + output + "' '" + input + "'";
  if (std::system(command.c_str()) != 0) return {};
  return ReadBytes(output);
}

// Turns the decoded original pixel by pixel to get a reference that does not depend on the
// compressed-domain path, then compares colour only, not alpha. Zero turns compares the two as
// they stand. A failed placement or a size mismatch gives 256, above any tolerance used here.
int LargestTurnDifference(const CxImage& original, const CxImage& turned, int turns) {
  PixelImage reference;
  std::string error;
  if (!PlacePixels(original.Pixels(), QuarterTurnPlacement(turns), reference, error)) return 256;
  if (reference.width != turned.GetWidth() || reference.height != turned.GetHeight()) return 256;
  int largest = 0;
  for (uint32_t y = 0; y < reference.height; ++y) {
    for (uint32_t x = 0; x < reference.width; ++x) {
      const ImageColour a = PixelColour(reference, x, y);
      const ImageColour b = turned.GetPixelColor(x, y);
      largest = std::max({largest, std::abs(a.red - b.red), std::abs(a.green - b.green),
                          std::abs(a.blue - b.blue)});
    }
  }
  return largest;
}

struct JpegCase {
  const char* name;
  const char* size;
  const char* options;
  // True when both sides are whole multiples of the coding unit, so no partial edge block has to
  // move. With 2x2 sampling the unit is 16 x 16: 48x32 is 3 by 2 units, while 46x28 leaves part
  // units on both sides.
  bool perfect;
};

// Lets GoogleTest print a case by name in its messages instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const JpegCase& c) { return out << c.name; }

// The unit depends on the sampling: 8 x 8 for grey and 1x1, 16 x 8 for 2x1, 32 x 8 for 4x1. So
// 24x40 is whole in grey, but 44x28 is not in 4x1.
const JpegCase kJpegCases[] = {
    {"Colour420WholeBlocks", "48x32", "-sampling-factor 2x2 -quality 85", true},
    {"Colour444WholeBlocks", "24x16", "-sampling-factor 1x1 -quality 92", true},
    {"GreyWholeBlocks", "24x40", "-colorspace Gray -quality 75", true},
    {"Colour420PartBlocks", "46x28", "-sampling-factor 2x2 -quality 85", false},
    {"Colour422PartBlocks", "46x28", "-sampling-factor 2x1 -quality 85", false},
    {"Colour411PartBlocks", "44x28", "-sampling-factor 4x1 -quality 85", false},
    {"Colour420PartBlocksOddSize", "45x27", "-sampling-factor 2x2 -quality 85", false},
    {"GreyPartBlocks", "21x9", "-colorspace Gray -quality 90", false},
};

class JpegTurn : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegTurn, IsJpegtransPerfectTurnOrAnHonestReencode) {
  const JpegCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.Path("page.jpg");
  ASSERT_TRUE(MakeJpeg(folder, c.size, c.options, path));
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const CxImage original(path, 0);
  ASSERT_TRUE(original.IsValid()) << original.GetLastError();
  for (int turns = 1; turns <= 3; ++turns) {
    SCOPED_TRACE(turns);
    TurnedFile turned;
    std::string error;
    ASSERT_TRUE(TurnJpegFile(bytes, turns, turned, error)) << error;
    EXPECT_EQ(turned.lossless, c.perfect);
    if (c.perfect) {
      // Equal bytes cover the markers and the entropy coding as well as the pixels. An empty
      // jpegtran result cannot pass, since the turned file has just to decode below.
      EXPECT_EQ(turned.bytes, Jpegtran(folder, path, turns * 90));
    }
    CxImage back;
    ASSERT_TRUE(back.Decode(turned.bytes, 3)) << back.GetLastError();
    EXPECT_EQ(back.GetBpp(), original.GetBpp());
    // Even a lossless turn may shift a level or so, because the decoder rounds and upsamples along
    // other axes. A re-encode quantises a second time, hence the wider limit of 12.
    EXPECT_LE(LargestTurnDifference(original, back, turns), c.perfect ? 3 : 12);
    if (!c.perfect) {
      EXPECT_EQ(EstimateJpegQuality(turned.bytes), EstimateJpegQuality(bytes));
    }
  }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, JpegTurn, ::testing::ValuesIn(kJpegCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegQuality, IsEstimatedFromTheQuantisationTables) {
  TempFolder folder;
  for (int quality : {30, 50, 75, 85, 95}) {
    const std::string path = folder.Path(std::to_string(quality) + ".jpg");
    ASSERT_TRUE(MakeJpeg(folder, "16x16", "-quality " + std::to_string(quality), path));
    // Table entries are rounded integers, so the estimate may land one step off the quality asked
    // for.
    EXPECT_NEAR(EstimateJpegQuality(ReadBytes(path)), quality, 1);
  }
}

// An EXIF block holding only the orientation, spliced in after the start
// marker, in either byte order.
std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation,
                                         bool big_endian) {
  auto u16 = [&](uint16_t v) {
    return big_endian ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)}
                      : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
  };
  // The TIFF header: byte order mark, the number 42, and offset 8, which puts the directory
  // straight after these eight bytes.
  std::vector<uint8_t> tiff = big_endian ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8}
                                         : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0};
  // One directory entry, tag 0x0112 (orientation), type 3 (16-bit). Its 32-bit count of 1 and the
  // value follow.
  for (const auto& part : {u16(1), u16(0x0112), u16(3)}) tiff.insert(tiff.end(), part.begin(), part.end());
  const std::vector<uint8_t> count = big_endian ? std::vector<uint8_t>{0, 0, 0, 1} : std::vector<uint8_t>{1, 0, 0, 0};
  tiff.insert(tiff.end(), count.begin(), count.end());
  const std::vector<uint8_t> value = u16(orientation);
  tiff.insert(tiff.end(), value.begin(), value.end());
  tiff.insert(tiff.end(), 6, 0);  // value padding, then no next directory
  std::vector<uint8_t> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // The segment length is big-endian whatever the TIFF order, and counts itself but not the two
  // marker bytes. The segment is 10 + 26 = 36 bytes, so 34 is stored.
  segment[2] = static_cast<uint8_t>((segment.size() - 2) >> 8);
  segment[3] = static_cast<uint8_t>(segment.size() - 2);
  std::vector<uint8_t> out = jpeg;
  // Offset 2 is just behind the FF D8 start marker, which must stay first.
  out.insert(out.begin() + 2, segment.begin(), segment.end());
  return out;
}

TEST(JpegOrientation, IsReadAsDisplayedAndFoldedIntoTheTurn) {
  TempFolder folder;
  const std::string plain = folder.Path("plain.jpg");
  ASSERT_TRUE(MakeJpeg(folder, "48x32", "-sampling-factor 2x2 -quality 90", plain));
  const std::vector<uint8_t> stored = ReadBytes(plain);
  for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string path = folder.Path("oriented.jpg");
    // Odd orientations are written little-endian and even ones big-endian, so one loop covers both
    // byte orders.
    WriteBytes(path, WithExifOrientation(stored, orientation, orientation % 2 == 0));
    const std::string shown = folder.Path("shown.ppm");
    // ImageMagick applies the orientation to the pixels and a PPM carries no such tag, so this
    // file is the picture as displayed.
    ASSERT_TRUE(Convert("'" + path + "' -auto-orient '" + shown + "'"));
    const CxImage page(path, 0);
    const CxImage reference(shown, 0);
    ASSERT_TRUE(page.IsValid()) << page.GetLastError();
    // The metadata keeps the value stored in the file, although the pixels are already upright.
    EXPECT_EQ(page.Pixels().metadata.orientation, orientation);
    EXPECT_LE(LargestTurnDifference(reference, page, 0), 1);

    TurnedFile turned;
    std::string error;
    ASSERT_TRUE(TurnJpegFile(ReadBytes(path), 1, turned, error)) << error;
    // 48x32 is whole in 16 x 16 units, so each orientation combined with the quarter turn can stay
    // in the compressed domain.
    EXPECT_TRUE(turned.lossless);
    // The orientation is now in the pixels, so a tag other than 1 would make a viewer turn the
    // page twice.
    EXPECT_EQ(JpegExifOrientation(turned.bytes), 1);
    CxImage back;
    ASSERT_TRUE(back.Decode(turned.bytes, 3)) << back.GetLastError();
    EXPECT_LE(LargestTurnDifference(page, back, 1), 3);
  }
}

TEST(JpegOrientation, AnExifBlockThatEndsInsideItsEntryIsIgnored) {
  // One entry whose tag, type and count fit but whose value does not.
  const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE1, 0, 24, 'E', 'x', 'i', 'f', 0, 0,
                                  'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                                  1, 0, 0, 0, 0xFF, 0xD9};
  // The segment's length of 24 ends it at byte 28, before the entry is complete. The answer falls
  // back to 1, which means no turn.
  EXPECT_EQ(JpegExifOrientation(jpeg), 1);
  std::vector<uint8_t> reset = jpeg;
  ResetJpegExifOrientation(reset);
  // The reset must leave such a block alone: writing a value there would overwrite bytes outside
  // the segment.
  EXPECT_EQ(reset, jpeg);
}

TEST(JpegTurn, RefusesWhatIsNotAJpeg) {
  const std::vector<uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  TurnedFile turned;
  std::string error;
  EXPECT_FALSE(TurnJpegFile(text, 1, turned, error));
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the rest
  // of the message free.
  EXPECT_EQ(error.rfind("JPEG: ", 0), 0u) << error;
  EXPECT_TRUE(turned.bytes.empty());
}

}  // namespace
}  // namespace orvalo::imaging::testing
