// orvalo when inputs, signals and time work against it: inputs that would
// block, a run interrupted at several moments, a page that takes too long, a
// parent that dies under its workers, names at the file system's limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace orvalo::cli_testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The sideways page repeated `tiles` times each way: a real page whose
// correction takes seconds. Tiles sit at whole bytes, so rows are copied.
CxImage TiledPage(const CxImage& page, uint32_t tiles) {
  const uint32_t row_bytes = (page.GetWidth() + 7) / 8;
  CxImage tiled;
  EXPECT_TRUE(tiled.Create(row_bytes * 8 * tiles, page.GetHeight() * tiles, 1));
  for (uint8_t entry = 0; entry < 2; ++entry)
    tiled.SetPaletteColor(entry, page.GetPaletteColor(entry));
  for (uint32_t y = 0; y < tiled.GetHeight(); ++y) {
    const uint8_t* source = page.GetPixels() + (y % page.GetHeight()) * size_t{page.GetStride()};
    uint8_t* row = tiled.GetPixels() + y * size_t{tiled.GetStride()};
    for (uint32_t x = 0; x < tiles; ++x) std::memcpy(row + x * row_bytes, source, row_bytes);
  }
  return tiled;
}

class CliReliability : public Cli {
 protected:
  // A page of 160 megapixels, made once for the test program.
  static const fs::path& SlowPage() {
    static const TempFolder folder;
    static const fs::path path = [] {
      CxImage page = TiledPage(LoadPage(SourcePath("samples/lucasta-sideways.tif")), 9);
      EXPECT_TRUE(page.Save(folder.Path("slow.tif"))) << page.GetLastError();
      return fs::path(folder.Path("slow.tif"));
    }();
    return path;
  }

  // Names in the folder that are not finished outputs: temporaries.
  static std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) names.push_back(name);
    }
    return names;
  }
};

TEST_F(CliReliability, AFifoOrADeviceIsRefusedWithoutBlockingTheBatch) {
  ASSERT_EQ(mkfifo((*this / "pipe.tif").c_str(), 0600), 0);
  // timeout turns a blocked run into a failure instead of a hung test.
  const ToolRun run =
      RunShell("timeout 60 $ORVALO pipe.tif /dev/zero sideways.tif -d out", folder_.Path(""));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("pipe.tif: failed: not a regular file\n"));
  EXPECT_THAT(run.err, HasSubstr("/dev/zero: failed: not a regular file\n"));
  EXPECT_EQ(FolderNames(*this / "out"), std::vector<std::string>{"sideways.tif"});
}

TEST_F(CliReliability, WorkersEndWithTheirParent) {
  fs::copy_file(SlowPage(), *this / "slow.tif");
  const ToolRun run = RunShell(
      "$ORVALO slow.tif -o out.tif --page-timeout 0 --decision=engine >/dev/null 2>&1 & pid=$!; i=0; "
      "while [ -z \"$(pgrep -P $pid)\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
      "kids=$(pgrep -P $pid); kill -KILL $pid; wait $pid; i=0; alive=1; "
      "while [ $alive = 1 ] && [ $i -lt 20 ]; do alive=0; for k in $kids; do "
      "grep -qs '^State:[^Z]*$' /proc/$k/status && alive=1; done; sleep 0.05; i=$((i+1)); done; "
      "echo $(echo $kids | wc -w) $alive",
      folder_.Path(""));
  EXPECT_EQ(run.out, "1 0\n") << "workers seen, and whether one outlived its parent";
}

TEST_F(CliReliability, APageOverItsTimeLimitFailsAndTheBatchGoesOn) {
  fs::copy_file(SlowPage(), *this / "slow.tif");
  const ToolRun run = Run({"slow.tif", "sideways.tif", "upright.tif", "-d", "out", "-j", "1",
                           "--page-timeout", "1", "--decision=engine"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("slow.tif: failed: the page took longer than 1 s"));
  EXPECT_EQ(run.out, "sideways.tif: turned 90\nupright.tif: kept\n");
  EXPECT_EQ(FolderNames(*this / "out"), (std::vector<std::string>{"sideways.tif", "upright.tif"}));
}

TEST_F(CliReliability, AFileReplacedDuringTheRunFailsInsteadOfMixingPages) {
  const CxImage slow = LoadPage(SlowPage());
  const CxImage sideways = LoadPage(*this / "sideways.tif");
  std::string error;
  ASSERT_TRUE(CxImage::SaveTiffPages(*this / "two.tif", {&slow, &sideways}, error)) << error;
  // Replaced while one worker is on the long first page.
  const ToolRun run = RunShell(
      "$ORVALO two.tif -o out.tif -j 1 --decision=engine & pid=$!; sleep 1; cp multi.tif new.tif; "
      "mv new.tif two.tif; wait $pid",
      folder_.Path(""));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("failed: the file changed during the run"));
  EXPECT_FALSE(fs::exists(*this / "out.tif"));
}

TEST_F(CliReliability, AMultiPageFileOverThePixelBoundFailsAloneAndCleanly) {
  // multi.tif holds three pages of about 2 megapixels each.
  const ToolRun run = Run({"multi.tif", "sideways.tif", "-d", "out", "--max-file-megapixels", "3"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("multi.tif: failed: its pages come to more than 3 megapixels"));
  EXPECT_EQ(run.out, "sideways.tif: turned 90\n");
  EXPECT_EQ(FolderNames(*this / "out"), std::vector<std::string>{"sideways.tif"});
  const ToolRun within = Run({"multi.tif", "-o", "out.tif", "--max-file-megapixels", "7"});
  EXPECT_EQ(within.exit_code, 0) << within.err;
  EXPECT_EQ(LoadPage(*this / "out.tif").GetNumPages(), 3u);
}

// A long file's pages are read from one opening per worker and written one
// at a time: with two workers, to a file and to standard output, every page
// comes out in its place, the turned one turned and the others as they were.
TEST_F(CliReliability, AManyPageFileIsWrittenPageByPageInOrder) {
  constexpr uint32_t kGreyPages = 40;
  std::vector<CxImage> pages(1, LoadPage(*this / "sideways.tif"));
  for (uint32_t k = 0; k < kGreyPages; ++k) {
    CxImage& page = pages.emplace_back();
    ASSERT_TRUE(page.Create(7 + k, 5, 8));
    for (uint32_t y = 0; y < 5; ++y) {
      std::memset(page.GetPixels() + y * size_t{page.GetStride()}, static_cast<int>(k * 6), 7 + k);
    }
  }
  std::vector<const CxImage*> pointers;
  for (const CxImage& page : pages) pointers.push_back(&page);
  std::string error;
  ASSERT_TRUE(CxImage::SaveTiffPages(*this / "long.tif", pointers, error)) << error;
  const ToolRun run = RunShell(
      "$ORVALO -j 2 long.tif -o out.tif && $ORVALO -j 2 long.tif -o - --format tif > piped.tif",
      folder_.Path(""));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* output : {"out.tif", "piped.tif"}) {
    SCOPED_TRACE(output);
    CxImage first;
    ASSERT_TRUE(first.Load(*this / output, 6, 0)) << first.GetLastError();
    EXPECT_EQ(first.GetNumPages(), kGreyPages + 1);
    EXPECT_EQ(first.GetWidth(), pages[0].GetHeight());
    for (uint32_t k = 1; k <= kGreyPages; ++k) {
      CxImage page;
      ASSERT_TRUE(page.Load(*this / output, 6, k)) << page.GetLastError();
      EXPECT_EQ(page.Pixels().pixels, pages[k].Pixels().pixels) << "page " << k;
    }
  }
  EXPECT_TRUE(Temporaries(folder_.Path("")).empty());
}

// SIGINT (Ctrl-C) and SIGTERM sent to the whole run before any page is
// written, and after a few: every file left is a finished output. The batch
// is long so that a shell slowed by a loaded machine still signals a run
// that is under way; an interrupted run does not pay for its length.
TEST_F(CliReliability, AnInterruptedBatchLeavesOnlyFinishedOutputs) {
  constexpr int kFiles = 200;
  fs::create_directory(*this / "in");
  for (int k = 0; k < kFiles; ++k) {
    fs::copy_file(*this / "sideways.tif", *this / "in" / (std::to_string(k) + ".tif"));
  }
  for (const char* signal : {"INT", "TERM"}) {
    for (const int written : {0, 1, 3, 6}) {
      SCOPED_TRACE(std::string(signal) + " after " + std::to_string(written) + " outputs");
      fs::remove_all(*this / "out");
      const ToolRun run = RunShell(
          // A shell starts background commands with SIGINT ignored; env puts
          // it back as a terminal's Ctrl-C finds it.
          "setsid env --default-signal=INT $ORVALO in/*.tif -d out -j 2 --engine-page >/dev/null "
          "2>&1 & "
          // The signal goes to the group setsid makes, once it is made.
          "pid=$!; i=0; while ! kill -0 -$pid 2>/dev/null && [ $i -lt 400 ]; do sleep 0.005; "
          "i=$((i+1)); done; i=0; "
          "while [ $(ls out 2>/dev/null | wc -l) -lt " +
              std::to_string(written) +
              " ] && [ $i -lt 1200 ]; do sleep 0.01; i=$((i+1)); done; "
              "kill -" +
              signal + " -$pid; wait $pid; echo $?",
          folder_.Path(""));
      EXPECT_NE(run.out, "0\n") << "the run ended before the signal";
      if (!fs::is_directory(*this / "out")) continue;  // stopped before it was made
      EXPECT_THAT(Temporaries(*this / "out"), ::testing::IsEmpty());
      for (const std::string& name : FolderNames(*this / "out")) {
        EXPECT_TRUE(PbmOf(LoadPage(*this / "out" / name)) ==
                    PbmOf(CorrectWithExports(*this / "sideways.tif")))
            << name;
      }
    }
  }
}

TEST_F(CliReliability, NamesAtTheFileSystemsLimitAreWritten) {
  for (const size_t length : {249, 255}) {
    const std::string name = std::string(length - 4, 'p') + ".tif";
    fs::copy_file(*this / "upright.tif", *this / name);
    const ToolRun run = Run({name, "-d", "out"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::exists(*this / "out" / name)) << length;
    fs::remove(*this / name);
  }
  EXPECT_THAT(Temporaries(*this / "out"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace orvalo::cli_testing
