// Saving: every written format read back at every depth, resolution kept
// where the format has one, several pages in one TIFF, and the promise that a
// failed save leaves the old file as it was.
#include <gtest/gtest.h>

#include "imaging_test_support.h"

namespace orvalo::imaging::testing {
namespace {

// A width of 21 is not a multiple of 8, so a 1-bit row ends inside its third byte, and a 24-bit
// row takes 63 bytes, which is not a multiple of 4. Mistakes in row length or padding therefore
// show up in the comparison.
constexpr uint32_t kWidth = 21;
constexpr uint32_t kHeight = 9;

enum class Depth { kBilevel, kGrey, kPalette, kColour, kAlpha, kSmoothColour };

CxImage ImageOf(Depth depth) {
  switch (depth) {
    case Depth::kBilevel: return PatternImage(kWidth, kHeight, 1);
    case Depth::kGrey: return PatternImage(kWidth, kHeight, 8);
    case Depth::kPalette: return PalettePatternImage(kWidth, kHeight);
    case Depth::kColour: return PatternImage(kWidth, kHeight, 24);
    case Depth::kAlpha: return PatternImage(kWidth, kHeight, 32);
    case Depth::kSmoothColour: {
      // JPEG is lossy on sharp detail; a gradient shows a swapped channel or a
      // shifted row without drowning in ringing.
      CxImage image;
      image.Create(kWidth, kHeight, 24);
      for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
          // Rows are addressed through the stride, not through width * 3, because a row may be
          // longer than its 63 bytes of pixels.
          uint8_t* p = image.GetPixels() + y * image.GetStride() + x * 3;
          // The largest values are 8 * 25 = 200 and 20 * 12 = 240, so neither cast wraps. One
          // channel is constant, one follows y and one follows x. A shift by one row changes the
          // middle channel by 25, well above the tolerance of 12 that the JPEG case allows.
          p[0] = 200, p[1] = static_cast<uint8_t>(y * 25), p[2] = static_cast<uint8_t>(x * 12);
        }
      }
      return image;
    }
  }
  // Reached only by a value outside the enumerators, since each case returns.
  return CxImage();
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct WriteCase {
  const char* name;
  const char* file;
  Depth depth;
  uint32_t bpp_back;  // 0: the save must fail
  // Largest difference allowed in any channel of any pixel; 0 demands exact colours.
  int tolerance;
  // When false, the file is expected to read back at 96 dpi on both axes.
  bool keeps_dpi;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

// The depth read back may differ from the depth saved: a palette image saved as .ppm returns at 24
// bits. With .pnm the expected depth follows the image, 24 for colour and 1 for bilevel. Two
// upper-case extensions check that case does not matter.
const WriteCase kCases[] = {
    {"PngBilevel", "out.png", Depth::kBilevel, 1, 0, true},
    {"PngGrey", "out.png", Depth::kGrey, 8, 0, true},
    {"PngPalette", "out.png", Depth::kPalette, 8, 0, true},
    {"PngColour", "out.png", Depth::kColour, 24, 0, true},
    {"PngAlpha", "out.PNG", Depth::kAlpha, 32, 0, true},
    {"TiffBilevel", "out.tif", Depth::kBilevel, 1, 0, true},
    {"TiffGrey", "out.tiff", Depth::kGrey, 8, 0, true},
    {"TiffPalette", "out.tif", Depth::kPalette, 8, 0, true},
    {"TiffColour", "out.tif", Depth::kColour, 24, 0, true},
    {"TiffAlpha", "out.tif", Depth::kAlpha, 32, 0, true},
    {"BmpBilevel", "out.bmp", Depth::kBilevel, 1, 0, true},
    {"BmpPalette", "out.bmp", Depth::kPalette, 8, 0, true},
    {"BmpColour", "out.bmp", Depth::kColour, 24, 0, true},
    {"BmpAlpha", "out.bmp", Depth::kAlpha, 32, 0, true},
    {"Pbm", "out.pbm", Depth::kBilevel, 1, 0, false},
    {"PgmFromGrey", "out.pgm", Depth::kGrey, 8, 0, false},
    {"PpmFromPalette", "out.ppm", Depth::kPalette, 24, 0, false},
    {"PnmFromColour", "out.pnm", Depth::kColour, 24, 0, false},
    {"PnmFromBilevel", "out.pnm", Depth::kBilevel, 1, 0, false},
    {"JpegColour", "out.jpeg", Depth::kSmoothColour, 24, 12, true},
    // Greys on the noisy pattern: lossy, but far from a wrong channel.
    {"JpegGrey", "out.jpg", Depth::kGrey, 8, 24, true},
    {"JpegRefusesBilevel", "out.jpg", Depth::kBilevel, 0, 0, false},
    // WebP holds colour only, losslessly.
    {"WebpBilevel", "out.webp", Depth::kBilevel, 24, 0, false},
    {"WebpGrey", "out.webp", Depth::kGrey, 24, 0, false},
    {"WebpPalette", "out.webp", Depth::kPalette, 24, 0, false},
    {"WebpColour", "out.webp", Depth::kColour, 24, 0, false},
    {"WebpAlpha", "out.WEBP", Depth::kAlpha, 32, 0, false},
    {"PbmRefusesColour", "out.pbm", Depth::kColour, 0, 0, false},
    {"UnknownExtension", "out.xyz", Depth::kColour, 0, 0, false},
};

class WriteFormat : public ::testing::TestWithParam<WriteCase> {};

// Saves one image into a fresh folder, reads it back and compares depth, resolution and every
// pixel. Cases with bpp_back 0 take the early return and check only that the refusal is clean.
TEST_P(WriteFormat, ReadsBackWhatWasSaved) {
  const WriteCase& c = GetParam();
  TempFolder folder;
  CxImage image = ImageOf(c.depth);
  // The two figures differ so that swapped axes are noticed, and neither is 96, the value expected
  // from formats without a resolution.
  image.SetXDPI(300);
  image.SetYDPI(200);
  const std::string path = folder.Path(c.file);
  if (c.bpp_back == 0) {
    EXPECT_FALSE(image.Save(path));
    EXPECT_NE(std::string(image.GetLastError()), "");
    // The folder started empty, so this also catches a temporary file left behind by the refused
    // save.
    EXPECT_TRUE(folder.Names().empty());
    return;
  }
  ASSERT_TRUE(image.Save(path)) << image.GetLastError();
  // Exactly one file may exist, under the name as given: the case of the extension is kept and no
  // temporary file remains.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file});
  const CxImage back(path, 0);
  ASSERT_TRUE(back.IsValid()) << back.GetLastError();
  EXPECT_EQ(back.GetBpp(), c.bpp_back);
  EXPECT_EQ(back.GetXDPI(), c.keeps_dpi ? 300 : 96);
  EXPECT_EQ(back.GetYDPI(), c.keeps_dpi ? 200 : 96);
  int largest = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      // Comparing colours instead of stored bytes lets an image be checked after its depth has
      // changed, for example grey pixels that come back from WebP at 24 bits.
      const ImageColour a = image.GetPixelColor(x, y);
      const ImageColour b = back.GetPixelColor(x, y);
      // Alpha counts only when the file came back with 32 bits; at other depths there is no stored
      // alpha to compare.
      const int alpha = back.GetBpp() == 32 ? std::abs(a.alpha - b.alpha) : 0;
      largest = std::max({largest, std::abs(a.red - b.red), std::abs(a.green - b.green),
                          std::abs(a.blue - b.blue), alpha});
    }
  }
  // The worst difference is checked once after the loops, so a broken format reports one figure
  // instead of up to 189 failures.
  EXPECT_LE(largest, c.tolerance);
}

// Gives names such as Formats/WriteFormat.ReadsBackWhatWasSaved/PngBilevel, which can be used to
// filter a single case.
INSTANTIATE_TEST_SUITE_P(Formats, WriteFormat, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteTiffPages, WritesEveryPageAndBilevelPagesAsGroup4) {
  TempFolder folder;
  const CxImage first = PatternImage(40, 30, 1);
  const CxImage second = PatternImage(17, 5, 24);
  // One row taller than the first page, so returning the first page in place of the third cannot
  // pass.
  const CxImage third = PatternImage(40, 31, 1);
  const std::string path = folder.Path("pages.tif");
  std::string error;
  ASSERT_TRUE(CxImage::SaveTiffPages(path, {&first, &second, &third}, error)) << error;
  const CxImage* originals[] = {&first, &second, &third};
  for (uint32_t page = 0; page < 3; ++page) {
    CxImage back;
    // Pages are counted from 0 here, while the error text in the next test counts them from 1.
    ASSERT_TRUE(back.Load(path, 6, page)) << back.GetLastError();
    EXPECT_EQ(back.GetNumPages(), 3u);
    // Compares the raw pixel bytes, which is stricter than comparing colours.
    EXPECT_EQ(back.Pixels().pixels, originals[page]->Pixels().pixels) << "page " << page;
  }
  const std::string compressions = folder.Path("compressions.txt");
  // Needs ImageMagick's identify and a shell. The format prints the compression and a blank for
  // each page, hence the trailing blank in the expected text. The single quotes keep a path with
  // blanks in one piece.
  ASSERT_EQ(std::system(("identify -format '%C ' '" + path + "' >'" + compressions + "'").c_str()), 0);
  const std::vector<uint8_t> text = ReadBytes(compressions);
  EXPECT_EQ(std::string(text.begin(), text.end()), "Group4 Zip Group4 ");
}

TEST(WriteTiffPages, RefusesEmptyPagesAndWritesNothing) {
  TempFolder folder;
  // The good page comes first, so a writer that checked pages only as it reached them would
  // already have begun the file.
  const CxImage page = PatternImage(8, 8, 1);
  const CxImage empty;
  std::string error;
  EXPECT_FALSE(CxImage::SaveTiffPages(folder.Path("pages.tif"), {&page, &empty}, error));
  EXPECT_EQ(error, "Save: page 2 is empty");
  EXPECT_TRUE(folder.Names().empty());
}

TEST(Save, AFailedSaveLeavesTheOldFileAsItWas) {
  TempFolder folder;
  const std::string path = folder.Path("page.jpg");
  WriteText(path, "the old picture");
  // JPEG refuses 1-bit images, so this save fails because of its content and not because of the
  // disk.
  CxImage bilevel = PatternImage(8, 8, 1);
  EXPECT_FALSE(bilevel.Save(path));
  const std::string old = "the old picture";
  EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(old.begin(), old.end()));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"page.jpg"});

  // A 24-bit image is valid for PNG, so only the absent folder can make this save fail, and the
  // message has to mention it.
  CxImage missing_folder = PatternImage(8, 8, 24);
  EXPECT_FALSE(missing_folder.Save(folder.Path("no such folder/page.png")));
  EXPECT_NE(std::string(missing_folder.GetLastError()).find("no such folder"), std::string::npos);
}

TEST(Save, ReplacesAnExistingFileWhole) {
  TempFolder folder;
  const std::string path = folder.Path("page.png");
  // The old content is not an image, so a valid picture read afterwards can only come from the new
  // save.
  WriteText(path, std::string(100000, 'x'));
  CxImage image = PatternImage(8, 8, 24);
  ASSERT_TRUE(image.Save(path)) << image.GetLastError();
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"page.png"});
  EXPECT_TRUE(CxImage(path, 4).IsValid());
}

TEST(Save, CanSaveAnswersAsSaveWouldWithoutWriting) {
  TempFolder folder;
  CxImage bilevel = PatternImage(8, 8, 1);
  EXPECT_TRUE(bilevel.CanSave(folder.Path("page.tif")));
  EXPECT_FALSE(bilevel.CanSave(folder.Path("page.jpg")));
  EXPECT_FALSE(bilevel.Save(folder.Path("page.jpg")));
  // Copied into a string so that Save's message stays available for comparison when the following
  // CanSave reports its own refusal.
  const std::string refused = bilevel.GetLastError();
  EXPECT_FALSE(bilevel.CanSave(folder.Path("page.jpg")));
  EXPECT_EQ(bilevel.GetLastError(), refused);
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace orvalo::imaging::testing
