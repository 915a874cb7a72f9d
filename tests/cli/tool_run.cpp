// The program runs in a child process with its standard output and error
// sent to files, which are read back once it has exited.
#include "tool_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "Orvalo.h"
#include "image_formats.h"

namespace orvalo::cli_testing {

namespace fs = std::filesystem;

namespace {

// The first element of command has to be a path, because execv does not search PATH. A relative
// one would be looked up in folder, as the child changes there first.
ToolRun RunProgram(const std::vector<std::string>& command, const fs::path& folder) {
  // The captured streams go to a folder of their own, so they never show up in the listings that
  // tests take of the working folder.
  const TempFolder streams;
  const std::string out_path = streams.Path("stdout");
  const std::string err_path = streams.Path("stderr");
  std::vector<char*> argv;
  // execv asks for non-const pointers but does not change the strings. They belong to command,
  // which outlives the call.
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The argument list is complete before the fork, so the child has only a few system calls to
  // make before it becomes the program.
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) {
      // Status 127 is what shells give for a command that cannot be run. _exit skips the exit
      // handlers and stream buffers copied from the test process, which would otherwise run or be
      // flushed twice.
      _exit(127);
    }
    // execv returns only when it fails, so the line after it is reached only then.
    execv(argv[0], argv.data());
    _exit(127);
  }
  ToolRun run;
  int status = 0;
  // If the fork fails or a signal ends the child, exit_code keeps the value that ToolRun starts
  // with.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  }
  // Read only after the wait, when the child has written all it is going to write.
  const std::vector<uint8_t> out = ReadBytes(out_path);
  const std::vector<uint8_t> err = ReadBytes(err_path);
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  return run;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> command{ORVALO_TOOL};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(command, folder);
}

ToolRun RunShell(const std::string& script, const fs::path& folder) {
  // The script can call the tool as "$ORVALO". The path stands in single quotes, so spaces in it
  // do no harm.
  return RunProgram({"/bin/sh", "-c", "ORVALO='" ORVALO_TOOL "'; " + script}, folder);
}

// An absolute argument would replace the source folder instead of being added to it, as is the
// rule for joining paths.
fs::path SourcePath(const std::string& relative) { return fs::path(ORVALO_SOURCE_DIR) / relative; }

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The order of a directory iterator is unspecified, so the names are sorted to be comparable
  // with fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

CxImage LoadPage(const fs::path& path, uint32_t page) {
  const std::string extension = path.extension().string();
  CxImage image;
  // The extension loses its dot, so ".tif" is looked up as "tif". A failed load marks the test as
  // failed but does not stop it, and the image is returned all the same.
  EXPECT_TRUE(image.Load(
      path.string(), imaging::FormatCodeForExtension(extension.empty() ? "" : extension.substr(1)),
      page))
      << path << ": " << image.GetLastError();
  return image;
}

CxImage GreyCopy(const CxImage& mono) {
  CxImage grey;
  EXPECT_TRUE(grey.Create(mono.GetWidth(), mono.GetHeight(), 8));
  for (uint32_t y = 0; y < mono.GetHeight(); ++y) {
    uint8_t* row = grey.GetPixels() + static_cast<size_t>(y) * grey.GetStride();
    // One channel is enough, since red, green and blue are equal in black, white and grey.
    for (uint32_t x = 0; x < mono.GetWidth(); ++x) row[x] = mono.GetPixelColor(x, y).red;
  }
  grey.SetXDPI(mono.GetXDPI());
  grey.SetYDPI(mono.GetYDPI());
  return grey;
}

// Gives images a common form for comparing. A PBM holds no resolution, so that has to be checked
// apart.
std::vector<uint8_t> PbmOf(const CxImage& image) {
  const TempFolder folder;
  CxImage copy = image;
  EXPECT_TRUE(copy.Save(folder.Path("page.pbm"))) << copy.GetLastError();
  return ReadBytes(folder.Path("page.pbm"));
}

namespace {

// Pixel x of a row as its raw bits: a palette index, or bytes of a colour.
uint32_t RawPixel(const uint8_t* row, uint32_t x, uint32_t bpp) {
  // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5. Other
  // depths have to be whole bytes, at most four.
  if (bpp == 1) return (row[x / 8] >> (7 - x % 8)) & 1u;
  uint32_t value = 0;
  for (uint32_t b = 0; b < bpp / 8; ++b) value |= uint32_t{row[x * (bpp / 8) + b]} << (8 * b);
  return value;
}

void SetRawPixel(uint8_t* row, uint32_t x, uint32_t bpp, uint32_t value) {
  if (bpp == 1) {
    const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
    // Only the bit of this pixel changes; the other seven in the byte belong to its neighbours.
    row[x / 8] = static_cast<uint8_t>(value != 0 ? row[x / 8] | bit : row[x / 8] & ~bit);
    return;
  }
  for (uint32_t b = 0; b < bpp / 8; ++b)
    row[x * (bpp / 8) + b] = static_cast<uint8_t>(value >> (8 * b));
}

}  // namespace

// Takes 0, 90, 180 or 270. It walks the target and fetches each source pixel, so every target
// pixel is set exactly once.
CxImage TurnedClockwise(const CxImage& image, int degrees) {
  const uint32_t w = image.GetWidth();
  const uint32_t h = image.GetHeight();
  const bool odd = degrees % 180 != 0;
  CxImage turned;
  EXPECT_TRUE(turned.Create(odd ? h : w, odd ? w : h, image.GetBpp()));
  const auto palette = image.GetPalette();
  // Pixels are moved as raw palette indexes, so the palette has to come along for them to keep
  // their colours.
  for (size_t k = 0; k < palette.size(); ++k) {
    turned.SetPaletteColor(static_cast<uint8_t>(k), palette[k]);
  }
  for (uint32_t y = 0; y < turned.GetHeight(); ++y) {
    uint8_t* row = turned.GetPixels() + size_t{y} * turned.GetStride();
    for (uint32_t x = 0; x < turned.GetWidth(); ++x) {
      // The source pixel that lands on (x, y).
      const uint32_t sx = degrees == 90    ? y
                          : degrees == 180 ? w - 1 - x
                          : degrees == 270 ? w - 1 - y
                                           : x;
      // For 90 degrees and a source 4 wide and 3 high, the target's top right pixel (2, 0) takes
      // sx = 0 and sy = 3 - 1 - 2 = 0, the source's top left.
      const uint32_t sy = degrees == 90    ? h - 1 - x
                          : degrees == 180 ? h - 1 - y
                          : degrees == 270 ? x
                                           : y;
      SetRawPixel(row, x, image.GetBpp(),
                  RawPixel(image.GetPixels() + size_t{sy} * image.GetStride(), sx, image.GetBpp()));
    }
  }
  turned.SetXDPI(odd ? image.GetYDPI() : image.GetXDPI());
  turned.SetYDPI(odd ? image.GetXDPI() : image.GetYDPI());
  return turned;
}

bool SamePixels(const CxImage& a, const CxImage& b) {
  // Checked first, so that the loops below never ask b for a pixel outside it.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBpp() != b.GetBpp()) {
    return false;
  }
  for (uint32_t y = 0; y < a.GetHeight(); ++y) {
    for (uint32_t x = 0; x < a.GetWidth(); ++x) {
      const CxImage::ImageColour p = a.GetPixelColor(x, y);
      const CxImage::ImageColour q = b.GetPixelColor(x, y);
      // Colours are compared, not raw values, so two palettes in a different order can still
      // match. Resolution is not looked at.
      if (p.red != q.red || p.green != q.green || p.blue != q.blue || p.alpha != q.alpha) {
        return false;
      }
    }
  }
  return true;
}

CxImage CorrectWithExports(const fs::path& path, uint32_t page) {
  CxImage image = LoadPage(path, page);
  // The engine is given a page of one bit per pixel, so deeper scans are reduced first.
  if (image.GetBpp() != 1) image.DecreaseBpp(1, false, nullptr, 0);
  HGLOBAL input = image.CopyToHandle();
  EngineInstance* engine = Orvalo_Init();
  EXPECT_EQ(Orvalo_Run(engine, input), ORVALO_STATUS_OK);
  HGLOBAL result = Orvalo_GetPortretImage(engine);
  CxImage corrected;
  // A failed expectation does not return, so the handles and the engine below are released in that
  // case too.
  EXPECT_TRUE(corrected.CreateFromHANDLE(result)) << corrected.GetLastError();
  // The result goes before the engine it came from, and the input last, after the engine is done.
  // The returned image has to hold its own pixels by then.
  Orvalo_DestroyPortretImage(result);
  Orvalo_Done(engine);
  GlobalFree(input);
  return corrected;
}

}  // namespace orvalo::cli_testing
