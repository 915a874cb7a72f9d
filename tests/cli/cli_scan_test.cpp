// What orvalo writes is the scan: a kept page byte for byte, a turned page
// at its own depth turned exactly, a JPEG in the compressed domain, a PDF by
// its pages' /Rotate. And which turn: the four-way rule by default, the
// engine's on request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace orvalo::cli_testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

enum class Depth { kMono, kGrey, kPalette, kColour, kAlpha };

// The 1-bit page at another depth, ink and paper kept apart: grey levels,
// indices into a palette of colours, colours, or colours with the ink partly
// transparent.
CxImage AtDepth(const CxImage& mono, Depth depth) {
  if (depth == Depth::kMono) return mono;
  if (depth == Depth::kGrey) return GreyCopy(mono);
  CxImage image;
  const uint32_t bytes = depth == Depth::kAlpha ? 4 : 3;
  EXPECT_TRUE(image.Create(mono.GetWidth(), mono.GetHeight(),
                           depth == Depth::kPalette ? 8 : bytes * 8));
  for (uint32_t k = 0; depth == Depth::kPalette && k < 256; ++k) {
    const auto level = static_cast<uint8_t>(k);
    image.SetPaletteColor(level, {static_cast<uint8_t>(level / 2), level, level, 255});
  }
  for (uint32_t y = 0; y < mono.GetHeight(); ++y) {
    uint8_t* row = image.GetPixels() + size_t{y} * image.GetStride();
    for (uint32_t x = 0; x < mono.GetWidth(); ++x) {
      const uint8_t level = mono.GetPixelColor(x, y).red;
      if (depth == Depth::kPalette) {
        row[x] = level;
      } else {
        row[bytes * x] = level == 0 ? 120 : 220;  // blue, green, red
        row[bytes * x + 1] = level == 0 ? 20 : 235;
        row[bytes * x + 2] = level == 0 ? 30 : 240;
        if (bytes == 4) row[bytes * x + 3] = level == 0 ? 220 : 255;
      }
    }
  }
  image.SetXDPI(mono.GetXDPI());
  image.SetYDPI(mono.GetYDPI());
  return image;
}

struct ScanCase {
  const char* extension;
  Depth depth;
  // For a kind the kit does not write itself: ImageMagick's options and
  // output prefix that make it from the page the kit writes.
  const char* magick_options = nullptr;
  const char* magick_prefix = "";
};

void PrintTo(const ScanCase& c, std::ostream* out) {
  *out << c.extension << " depth " << static_cast<int>(c.depth) << " "
       << (c.magick_options != nullptr ? c.magick_options : "") << c.magick_prefix;
}

// A PNG's kind as its header and chunks give it: bit depth, colour type and
// whether it has a transparency chunk.
std::string PngKind(const std::vector<uint8_t>& png) {
  if (png.size() < 26) return "not a PNG";
  const std::string text(png.begin(), png.end());
  return std::to_string(png[24]) + " bits, colour type " + std::to_string(png[25]) +
         (text.find("tRNS") != std::string::npos ? ", tRNS" : "");
}

class CliScan : public Cli, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(CliScan, ATurnedPageIsTheScanTurnedExactlyAndAKeptPageItsBytes) {
  const std::string turned = std::string("s.") + GetParam().extension;
  const std::string kept = std::string("u.") + GetParam().extension;
  CxImage sideways = AtDepth(LoadPage(*this / "sideways.tif"), GetParam().depth);
  CxImage upright = AtDepth(LoadPage(*this / "upright.tif"), GetParam().depth);
  if (GetParam().magick_options == nullptr) {
    ASSERT_TRUE(sideways.Save(*this / turned)) << sideways.GetLastError();
    ASSERT_TRUE(upright.Save(*this / kept)) << upright.GetLastError();
  } else {
    ASSERT_TRUE(sideways.Save(*this / "s-kit.png")) << sideways.GetLastError();
    ASSERT_TRUE(upright.Save(*this / "u-kit.png")) << upright.GetLastError();
    const std::string options = GetParam().magick_options;
    const std::string prefix = GetParam().magick_prefix;
    const ToolRun made = RunShell("convert s-kit.png " + options + " " + prefix + turned +
                                      " && convert u-kit.png " + options + " " + prefix + kept,
                                  folder_.Path(""));
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }

  const ToolRun run = Run({turned, kept, "-d", "out"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, turned + ": turned 90\n" + kept + ": kept\n");
  const CxImage read = LoadPage(*this / turned);
  const CxImage written = LoadPage(*this / "out" / turned);
  EXPECT_EQ(written.GetWidth(), read.GetHeight());
  EXPECT_EQ(written.GetHeight(), read.GetWidth());
  EXPECT_TRUE(SamePixels(written, TurnedClockwise(read, 90))) << "not the scan turned exactly";
  EXPECT_EQ(written.GetBpp(), read.GetBpp());
  if (std::string(GetParam().extension) == "png") {
    EXPECT_EQ(PngKind(ReadBytes(*this / "out" / turned)), PngKind(ReadBytes(*this / turned)));
  }
  EXPECT_TRUE(ReadBytes(*this / "out" / kept) == ReadBytes(*this / kept)) << "not a byte copy";

  // In place, a kept page's file is not touched at all.
  const fs::file_time_type old = fs::last_write_time(*this / kept) - std::chrono::hours(24);
  fs::last_write_time(*this / kept, old);
  const std::vector<uint8_t> before = ReadBytes(*this / kept);
  const ToolRun in_place = Run({"--in-place", kept});
  EXPECT_EQ(in_place.exit_code, 0) << in_place.err;
  EXPECT_TRUE(ReadBytes(*this / kept) == before);
  EXPECT_EQ(fs::last_write_time(*this / kept), old);
}

INSTANTIATE_TEST_SUITE_P(
    FormatsAndDepths, CliScan,
    ::testing::Values(ScanCase{"tif", Depth::kMono}, ScanCase{"tif", Depth::kGrey},
                      ScanCase{"tif", Depth::kPalette}, ScanCase{"tif", Depth::kColour},
                      ScanCase{"png", Depth::kMono}, ScanCase{"png", Depth::kGrey},
                      ScanCase{"png", Depth::kPalette}, ScanCase{"png", Depth::kColour},
                      ScanCase{"bmp", Depth::kMono}, ScanCase{"bmp", Depth::kGrey},
                      ScanCase{"bmp", Depth::kPalette}, ScanCase{"bmp", Depth::kColour},
                      ScanCase{"pbm", Depth::kMono}, ScanCase{"pgm", Depth::kGrey},
                      ScanCase{"ppm", Depth::kColour}, ScanCase{"webp", Depth::kColour},
                      ScanCase{"tif", Depth::kAlpha}, ScanCase{"png", Depth::kAlpha},
                      ScanCase{"bmp", Depth::kAlpha}, ScanCase{"webp", Depth::kAlpha},
                      ScanCase{"png", Depth::kAlpha,
                               "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8"},
                      ScanCase{"png", Depth::kAlpha,
                               "-colorspace Gray -define png:color-type=4 -define png:bit-depth=16"},
                      ScanCase{"png", Depth::kColour,
                               "-colorspace Gray -define png:color-type=0 -define png:bit-depth=16"},
                      ScanCase{"png", Depth::kAlpha, "", "PNG64:"},
                      ScanCase{"png", Depth::kAlpha, "-colors 16", "PNG8:"}));

// A colour JPEG whose size is whole 16-pixel blocks turns without loss, as
// jpegtran's perfect turn does it; one with partial edge blocks is decoded
// and encoded again, and says so.
TEST_F(Cli, AJpegTurnsLosslesslyWhereItsSizeAllowsAndSaysSoWhereNot) {
  const CxImage page = AtDepth(LoadPage(*this / "sideways.tif"), Depth::kColour);
  CxImage whole_blocks;
  ASSERT_TRUE(whole_blocks.Create(page.GetWidth() / 16 * 16, page.GetHeight() / 16 * 16, 24));
  for (uint32_t y = 0; y < whole_blocks.GetHeight(); ++y) {
    std::copy_n(page.GetPixels() + size_t{y} * page.GetStride(), 3 * whole_blocks.GetWidth(),
                whole_blocks.GetPixels() + size_t{y} * whole_blocks.GetStride());
  }
  CxImage partial = page;
  ASSERT_TRUE(whole_blocks.Save(*this / "whole.jpg")) << whole_blocks.GetLastError();
  ASSERT_TRUE(partial.Save(*this / "partial.jpg")) << partial.GetLastError();
  ASSERT_NE(page.GetWidth() % 16, 0u);

  const ToolRun whole =
      RunShell("$ORVALO whole.jpg -o out.jpg && jpegtran -rotate 90 -perfect whole.jpg > ref.jpg",
               folder_.Path(""));
  EXPECT_EQ(whole.exit_code, 0) << whole.err;
  EXPECT_EQ(whole.out, "whole.jpg: turned 90\n");
  EXPECT_TRUE(ReadBytes(*this / "out.jpg") == ReadBytes(*this / "ref.jpg"));

  const ToolRun text = Run({"partial.jpg", "-o", "out2.jpg"});
  EXPECT_EQ(text.out, "partial.jpg: turned 90 (not lossless: decoded and encoded again)\n");
  const ToolRun json = Run({"--json", "partial.jpg", "-o", "out3.jpg"});
  EXPECT_THAT(json.out, HasSubstr("\"turn\":90,\"decision\":\"four-way\""));
  EXPECT_THAT(json.out, HasSubstr("\"lossless\":false"));
  EXPECT_EQ(LoadPage(*this / "out3.jpg").GetWidth(), page.GetHeight());
}

// Three pages, the first lying on its side: only its /Rotate changes, every
// image stream is the same, and a file the kit cannot turn is not written.
TEST_F(Cli, APdfsPagesAreTurnedByTheirRotateAndTheirImagesKept) {
  const ToolRun run = RunShell(
      "img2pdf sideways.tif upright.tif upright.tif -o three.pdf && cp three.pdf in-place.pdf && "
      "$ORVALO three.pdf -o up.pdf && $ORVALO --in-place in-place.pdf >/dev/null && "
      "pdfinfo -l 3 up.pdf | grep -o 'rot: *[0-9]*' | tr -s ' ' && "
      "pdfinfo -l 3 in-place.pdf | grep -o 'rot: *[0-9]*' | tr -s ' ' && "
      "mkdir a b && pdfimages -all three.pdf a/i && pdfimages -all up.pdf b/i && "
      "test -n \"$(ls a)\" && for f in a/*; do cmp $f b/${f#a/} || exit 1; done",
      folder_.Path(""));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "three.pdf:1: turned 90\nthree.pdf:2: kept\nthree.pdf:3: kept\n"
            "rot: 90\nrot: 0\nrot: 0\nrot: 90\nrot: 0\nrot: 0\n");

  const ToolRun broken = RunShell(
      "qpdf --encrypt '' owner 256 -- three.pdf locked.pdf && head -c 3000 three.pdf > cut.pdf && "
      "$ORVALO locked.pdf -o out1.pdf; $ORVALO cut.pdf -o out2.pdf",
      folder_.Path(""));
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_THAT(broken.err, HasSubstr("locked.pdf"));
  EXPECT_THAT(broken.err, HasSubstr("cut.pdf: failed: "));
  EXPECT_FALSE(fs::exists(*this / "out1.pdf"));
  EXPECT_FALSE(fs::exists(*this / "out2.pdf"));
}

// A PDF read from standard input, redirected or piped, is turned by its
// pages' /Rotate like a named one, to standard output or to a file.
TEST_F(Cli, APdfFromStandardInputIsTurnedLikeANamedOne) {
  const ToolRun run = RunShell(
      "img2pdf sideways.tif upright.tif -o two.pdf && "
      "$ORVALO - --format pdf -o - < two.pdf > redirected.pdf && "
      "cat two.pdf | $ORVALO - -o piped.pdf && "
      "for f in redirected.pdf piped.pdf; do pdfinfo -l 2 $f | grep -o 'rot: *[0-9]*' | tr -s ' '; "
      "done",
      folder_.Path(""));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "-:1: turned 90\n-:2: kept\nrot: 90\nrot: 0\nrot: 90\nrot: 0\n");
}

// The upright page in its four turns: each is turned back upright, whatever
// way it showed.
TEST_F(Cli, TheFourWayRuleTurnsThePageUprightFromEachQuarterTurn) {
  const CxImage upright = LoadPage(*this / "upright.tif");
  std::vector<std::string> inputs;
  std::string expected;
  for (const int shown : {0, 90, 180, 270}) {
    const std::string name = "shows" + std::to_string(shown) + ".tif";
    CxImage page = TurnedClockwise(upright, shown);
    ASSERT_TRUE(page.Save(*this / name)) << page.GetLastError();
    inputs.push_back(name);
    expected += name + (shown == 0 ? ": kept\n" : ": turned " + std::to_string(360 - shown) + "\n");
  }
  inputs.insert(inputs.end(), {"-d", "out", "-j", "2"});
  const ToolRun run = Run(inputs);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  for (const int shown : {0, 90, 180, 270}) {
    EXPECT_TRUE(
        SamePixels(LoadPage(*this / "out" / ("shows" + std::to_string(shown) + ".tif")), upright))
        << shown;
  }
}

TEST_F(Cli, TheEnginesRuleAndAThresholdNoPageReachesAreChosenOnTheCommandLine) {
  const ToolRun engine = Run({"--decision=engine", "--json", "sideways.tif", "upright.tif"});
  EXPECT_EQ(engine.exit_code, 0) << engine.err;
  EXPECT_THAT(engine.out, HasSubstr("\"status\":\"turned\",\"output\":null,\"turn\":90,"
                                    "\"decision\":\"engine\",\"confidence\":null"));
  EXPECT_THAT(engine.out, HasSubstr("\"status\":\"kept\",\"output\":null,\"turn\":0,"
                                    "\"decision\":\"engine\""));
  EXPECT_EQ(Run({"--decision", "engine", "multi.tif"}).out,
            "multi.tif:1: turned 90\nmulti.tif:2: kept\nmulti.tif:3: turned 90\n");

  const ToolRun unsure = Run({"--min-confidence", "1e9", "sideways.tif", "-o", "out.tif"});
  EXPECT_EQ(unsure.exit_code, 0) << unsure.err;
  EXPECT_EQ(unsure.out, "sideways.tif: undecided\n");
  EXPECT_TRUE(ReadBytes(*this / "out.tif") == ReadBytes(*this / "sideways.tif"));
}

}  // namespace
}  // namespace orvalo::cli_testing
