// Running the orvalo program from a test, and the pages to compare its
// outputs with: the same page put through the engine's five exports, as the
// viewer does it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cx_image.h"
#include "imaging_test_support.h"

namespace orvalo::cli_testing {

using imaging::testing::ReadBytes;
using imaging::testing::TempFolder;
using imaging::testing::WriteText;

struct ToolRun {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs orvalo with the arguments in the folder `folder`.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder);
// Runs a /bin/sh script in the folder, with $ORVALO naming the program: for
// pipes, lists from find and processes stopped halfway.
ToolRun RunShell(const std::string& script, const std::filesystem::path& folder);

std::filesystem::path SourcePath(const std::string& relative);
// The file names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

CxImage LoadPage(const std::filesystem::path& path, uint32_t page = 0);
// The page as an 8-bit grey image, so that it has to be reduced to 1 bit.
CxImage GreyCopy(const CxImage& mono);
// The page's pixels in PBM form: equal strings mean equal pictures, whatever
// the palettes, resolutions and file formats they came in.
std::vector<uint8_t> PbmOf(const CxImage& image);

// The image turned clockwise by `degrees` (0, 90, 180, 270), pixel by pixel
// at its own depth: the plain reference for the tool's exact turns.
CxImage TurnedClockwise(const CxImage& image, int degrees);
// Equal sizes, depths and colours at every pixel.
bool SamePixels(const CxImage& a, const CxImage& b);

// Page `page` of the file corrected with Orvalo_Init, Orvalo_Run and
// Orvalo_GetPortretImage, after the reduction to 1 bit when it has more.
CxImage CorrectWithExports(const std::filesystem::path& path, uint32_t page = 0);

}  // namespace orvalo::cli_testing
