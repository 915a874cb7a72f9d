// orvalo run as a process, as scripts run it: what it writes, what it
// prints, what it refuses, and its exit status. With --engine-page every
// corrected page is compared with what the engine's exports give for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace orvalo::cli_testing {
namespace {

namespace fs = std::filesystem;

// --- One file -------------------------------------------------------------

struct OneFileCase {
  const char* input;
  // Text expected after the file name in the report line. It also decides the resolution check,
  // where anything but "kept" counts as a quarter turn.
  const char* verdict;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OneFileCase. Without it a failing case would be listed by its raw bytes.
void PrintTo(const OneFileCase& c, std::ostream* out) { *out << c.input; }

class CliOneFile : public Cli, public ::testing::WithParamInterface<OneFileCase> {};

TEST_P(CliOneFile, EnginePageWritesThePageTheExportsGiveAndSaysWhatItDid) {
  const std::string input = GetParam().input;
  const std::string line = input + ": " + GetParam().verdict + "\n";
  // The expected page is computed here by calling the exports in the test process, not read from a
  // stored image. The test therefore shows that the tool and the exports agree.
  const std::vector<uint8_t> expected = PbmOf(CorrectWithExports(*this / input));

  const ToolRun pbm = Run({input, "-o", "out.pbm", "--engine-page"});
  EXPECT_EQ(pbm.exit_code, 0) << pbm.err;
  EXPECT_EQ(pbm.out, line);
  EXPECT_EQ(pbm.err, "");
  // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the contents
  // of two byte vectors.
  EXPECT_TRUE(ReadBytes(*this / "out.pbm") == expected) << "not the page the exports give";

  // The second run puts the option before the input, so both orders are covered. A TIFF also
  // carries the resolution, which a PBM cannot, so the checks on it below need this run.
  const ToolRun tiff = Run({"-o", "out.tif", input, "--engine-page"});
  EXPECT_EQ(tiff.exit_code, 0) << tiff.err;
  const CxImage written = LoadPage(*this / "out.tif");
  EXPECT_EQ(written.GetBpp(), 1u);
  // Both sides are reduced to PBM bytes, so the TIFF's own encoding does not matter, only the size
  // and the pixels.
  EXPECT_TRUE(PbmOf(written) == expected);
  // The scan's resolution stays with the page, across when it is turned.
  const CxImage read = LoadPage(*this / input);
  // This holds for pages that are kept or turned by 90 or 270. A page turned by 180 keeps its two
  // resolutions where they are, so such a case would not fit the checks below.
  const bool turned = std::string(GetParam().verdict) != "kept";
  // A page scanned at 200 across and 100 down has to come out, once turned by 90, as 100 across
  // and 200 down.
  EXPECT_EQ(written.GetXDPI(), turned ? read.GetYDPI() : read.GetXDPI());
  EXPECT_EQ(written.GetYDPI(), turned ? read.GetXDPI() : read.GetYDPI());
}

TEST_P(CliOneFile, OnlyReportsWithoutAnOutput) {
  // The names are taken before and after the run, so a file added or removed shows up. The
  // contents are not compared.
  const std::vector<std::string> before = folder_.Names();
  const ToolRun run = Run({GetParam().input});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, std::string(GetParam().input) + ": " + GetParam().verdict + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder_.Names(), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, CliOneFile,
                         ::testing::Values(OneFileCase{"sideways.tif", "turned 90"},
                                           OneFileCase{"upright.tif", "kept"},
                                           OneFileCase{"grey-sideways.png", "turned 90"}));

// --- Batches ----------------------------------------------------------------

TEST_F(Cli, FolderBatchReportsBadFilesAndWritesTheGoodOnes) {
  // The length is given because the text holds a zero byte: without it the string would end after
  // "II*". The 23 are 4 bytes of little-endian TIFF signature and 19 of text, so both the name and
  // the first bytes say TIFF while the rest is no page.
  WriteText(*this / "corrupt.tif", std::string("II*\0garbage, not a page", 23));
  const ToolRun run = Run({"sideways.tif", "corrupt.tif", "grey-sideways.png", "missing.tif",
                           "upright.tif", "-d", "out", "-j", "2", "--engine-page"});
  // One bad file is enough for status 1, yet the other files are still worked on and written.
  EXPECT_EQ(run.exit_code, 1);
  // With two workers the lines still come in the order of the arguments, with the failed files
  // left out.
  EXPECT_EQ(run.out, "sideways.tif: turned 90\ngrey-sideways.png: turned 90\nupright.tif: kept\n");
  // A file that cannot be opened is reported before the work starts.
  EXPECT_THAT(run.err,
              ::testing::MatchesRegex("missing\\.tif: failed: [^\n]+\n"
                                      "corrupt\\.tif: failed: [^\n]+\n"
                                      "orvalo: 5 files: 2 pages turned, 1 kept, 2 failed\n"));
  // FolderNames sorts, so this list is alphabetical and not in the order of the arguments. Neither
  // failed input may leave a file here.
  EXPECT_EQ(FolderNames(*this / "out"),
            (std::vector<std::string>{"grey-sideways.png", "sideways.tif", "upright.tif"}));
  EXPECT_TRUE(PbmOf(LoadPage(*this / "out/grey-sideways.png")) ==
              PbmOf(CorrectWithExports(*this / "grey-sideways.png")));
}

TEST_F(Cli, FormatOptionNamesTheOutputs) {
  const ToolRun run =
      Run({"sideways.tif", "upright.tif", "-d", "out", "--format", "pbm", "--engine-page"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The output takes the input's name with its extension exchanged, so sideways.tif becomes
  // sideways.pbm.
  EXPECT_EQ(FolderNames(*this / "out"), (std::vector<std::string>{"sideways.pbm", "upright.pbm"}));
  for (const char* name : {"sideways", "upright"}) {
    EXPECT_TRUE(ReadBytes(*this / ("out/" + std::string(name) + ".pbm")) ==
                PbmOf(CorrectWithExports(*this / (std::string(name) + ".tif"))))
        << name;
  }
}

TEST_F(Cli, EveryPageOfAMultiPageTiffIsCorrectedIntoOneFile) {
  const ToolRun run = Run({"multi.tif", "-o", "out.tif", "-j", "2", "--engine-page"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The report counts pages from 1, while LoadPage and CorrectWithExports count from 0. Two
  // workers must not change the order of the lines.
  EXPECT_EQ(run.out, "multi.tif:1: turned 90\nmulti.tif:2: kept\nmulti.tif:3: turned 90\n");
  // Fatal, because the loop below loads pages 0 to 2 and makes sense only if all three are there.
  ASSERT_EQ(LoadPage(*this / "out.tif").GetNumPages(), 3u);
  for (uint32_t page = 0; page < 3; ++page) {
    EXPECT_TRUE(PbmOf(LoadPage(*this / "out.tif", page)) ==
                PbmOf(CorrectWithExports(*this / "multi.tif", page)))
        << "page " << page + 1;
  }
}

TEST_F(Cli, SeveralPagesAreNotWrittenAsAFormatThatHoldsOne) {
  const ToolRun run = Run({"multi.tif", "-d", "out", "--format", "png"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, ::testing::StartsWith("multi.tif: failed: its 3 pages can be written only "
                                             "as one TIFF file"));
  // Listing a folder that does not exist throws, so this also needs the tool to have created "out"
  // before it refused the file.
  EXPECT_TRUE(FolderNames(*this / "out").empty());
}

TEST_F(Cli, TwoWorkersGiveWhatOneGives) {
  // multi.tif is listed twice on purpose: its second entry fails and gives both runs status 1,
  // while the first entry is still corrected.
  const std::vector<std::string> inputs{"multi.tif", "sideways.tif", "upright.tif",
                                        "grey-sideways.png", "multi.tif"};
  std::vector<std::string> one = inputs;
  // Each run gets a folder of its own, so the second neither meets nor replaces the files of the
  // first.
  one.insert(one.end(), {"-d", "one", "-j", "1", "--format", "tif"});
  std::vector<std::string> two = inputs;
  two.insert(two.end(), {"-d", "two", "-j", "2", "--format", "tif"});
  // The same input twice would write the same output twice: refused both times.
  const ToolRun first = Run(one);
  const ToolRun second = Run(two);
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(first.out, second.out);
  // Equal output alone would also hold if both runs went wrong in the same way, so the text itself
  // is checked too. The repeated multi.tif adds no lines.
  EXPECT_EQ(
      first.out,
      "multi.tif:1: turned 90\nmulti.tif:2: kept\nmulti.tif:3: turned 90\nsideways.tif: turned 90\n"
      "upright.tif: kept\ngrey-sideways.png: turned 90\n");
  // Fatal, because the loop below takes its names from "one" and reads each of them from "two" as
  // well.
  ASSERT_EQ(FolderNames(*this / "one"), FolderNames(*this / "two"));
  for (const std::string& name : FolderNames(*this / "one")) {
    // Whole files are compared, not decoded pages, so nothing in a written file may depend on the
    // number of workers.
    EXPECT_TRUE(ReadBytes(*this / ("one/" + name)) == ReadBytes(*this / ("two/" + name))) << name;
  }
}

TEST_F(Cli, UnwritableOutputFolderFailsEveryFile) {
  // /proc takes no new files, whoever runs the test.
  const ToolRun run = Run({"sideways.tif", "upright.tif", "-d", "/proc"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err,
              ::testing::MatchesRegex("sideways\\.tif: failed: cannot write "
                                      "/proc/sideways\\.tif: [^\n]+\n"
                                      "upright\\.tif: failed: cannot write "
                                      "/proc/upright\\.tif: [^\n]+\n"
                                      "orvalo: 2 files: 0 pages turned, 0 kept, 2 failed\n"));

  // Here a plain file stands where a parent folder is needed, so the output folder cannot be made
  // at all. The complaint then comes from orvalo itself and names no input.
  WriteText(*this / "not-a-folder", "x");
  const ToolRun blocked = Run({"sideways.tif", "-d", "not-a-folder/out"});
  EXPECT_EQ(blocked.exit_code, 1);
  EXPECT_THAT(blocked.err, ::testing::StartsWith("orvalo: cannot use not-a-folder/out as the "
                                                 "output folder"));
}

TEST_F(Cli, AFullDiskLeavesNoFileBehind) {
  // A 16 KiB file system holds the old output but not the new page.
  const std::filesystem::path disk = *this / "disk";
  std::filesystem::create_directory(disk);
  // The quotes keep a path with spaces in one piece for the shell. The shell's error text is
  // dropped, since a refused mount is an expected outcome.
  const std::string mount = "mount -t tmpfs -o size=16k tmpfs '" + disk.string() + "' 2>/dev/null";
  // Mounting usually needs privileges, so the test is skipped where it is refused.
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
  WriteText(disk / "out.png", "the old output");
  const ToolRun run = Run({"sideways.tif", "-o", (disk / "out.png").string()});
  std::vector<std::string> left;
  // The names and the old content have to be read while the file system is mounted, because a
  // tmpfs loses its files when it is unmounted.
  for (const auto& entry : std::filesystem::directory_iterator(disk)) {
    left.push_back(entry.path().filename().string());
  }
  const std::vector<uint8_t> old_output = imaging::testing::ReadBytes((disk / "out.png").string());
  // Unmounted before the checks, so that a failing one cannot leave the mount behind in the test
  // folder.
  std::system(("umount '" + disk.string() + "'").c_str());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("sideways.tif: failed: cannot write"));
  // Neither a partly written page nor a temporary file may stay beside the old output.
  EXPECT_EQ(left, std::vector<std::string>{"out.png"});
  // The old output has to survive a failed write, so the tool may not empty it before the new page
  // is complete.
  EXPECT_EQ(std::string(old_output.begin(), old_output.end()), "the old output");
}

// --- Inputs are not overwritten -------------------------------------------

struct OverwriteCase {
  // Passed to Run as they stand; the names are relative to the test folder.
  std::vector<std::string> arguments;
  int exit_code;
  const char* refused;  // the input reported as refused, or null
  bool replaced;        // whether sideways.tif ends corrected
};

// Lists a case by its command line, which tells the cases apart better than their bytes would.
void PrintTo(const OverwriteCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.arguments);
}

class CliOverwrite : public Cli, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(CliOverwrite, OnlyInPlaceReplacesAnInputAndOnlyItsOwn) {
  // The copy keeps the uncorrected page for the comparison after a run that replaces sideways.tif.
  // It also serves as a second input of the same name in one of the cases.
  fs::create_directory(*this / "copy");
  fs::copy_file(*this / "sideways.tif", *this / "copy/sideways.tif");
  // The target is relative, so it is looked up in the folder that holds the link, and link.tif
  // leads to the sideways.tif beside it.
  fs::create_symlink("sideways.tif", *this / "link.tif");
  const std::vector<uint8_t> original = ReadBytes(*this / "sideways.tif");

  const ToolRun run = Run(GetParam().arguments);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err;
  if (GetParam().refused != nullptr) {
    EXPECT_THAT(run.err, ::testing::HasSubstr(std::string(GetParam().refused) + ": failed: "));
  }
  if (GetParam().replaced) {
    // These cases run without --engine-page, so the expected page is the untouched copy turned
    // pixel by pixel, with no engine involved.
    EXPECT_TRUE(PbmOf(LoadPage(*this / "sideways.tif")) ==
                PbmOf(TurnedClockwise(LoadPage(*this / "copy/sideways.tif"), 90)))
        << "sideways.tif is not corrected";
  } else {
    EXPECT_TRUE(ReadBytes(*this / "sideways.tif") == original) << "sideways.tif was replaced";
  }
  // Checked in every case: even a run that corrects through the link has to write to its target
  // and leave the link itself alone.
  EXPECT_TRUE(fs::is_symlink(*this / "link.tif")) << "a link was replaced by a file";
}

// The last case fails and still replaces: sideways.tif is corrected first, then link.tif is
// refused because it leads to the same file. Without --in-place, reaching the input through a link
// or "./" is refused like naming it directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliOverwrite,
    ::testing::Values(
        OverwriteCase{{"sideways.tif", "-o", "sideways.tif"}, 1, "sideways.tif", false},
        OverwriteCase{{"sideways.tif", "-o", "./link.tif"}, 1, "sideways.tif", false},
        OverwriteCase{{"link.tif", "-d", "."}, 1, "link.tif", false},
        OverwriteCase{{"sideways.tif", "-o", "./sideways.tif", "--in-place"}, 0, nullptr, true},
        OverwriteCase{{"--in-place", "sideways.tif"}, 0, nullptr, true},
        OverwriteCase{{"sideways.tif", "-d", ".", "--in-place"}, 0, nullptr, true},
        // A link is written through, to the file it points to.
        OverwriteCase{{"--in-place", "link.tif"}, 0, nullptr, true},
        // Another input is never replaced, and one file is never written twice.
        OverwriteCase{{"sideways.tif", "copy/sideways.tif", "-d", "copy", "--in-place"},
                      1,
                      "sideways.tif",
                      false},
        OverwriteCase{{"sideways.tif", "link.tif", "--in-place"}, 1, "link.tif", true}));

// --- The command line -----------------------------------------------------

class CliUsage : public Cli, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(CliUsage, IsRefusedWithStatus2BeforeAnythingIsDone) {
  const std::vector<std::string> before = folder_.Names();
  const ToolRun run = Run(GetParam());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  // The expression has to match the whole error text, so exactly two lines are allowed: one reason
  // and the hint.
  EXPECT_THAT(run.err, ::testing::MatchesRegex("orvalo: [^\n]+\n"
                                               "Try 'orvalo --help' for more information\\.\n"));
  // Equal names also show that no output folder was made, which matters for the cases with "-d
  // out".
  EXPECT_EQ(folder_.Names(), before);
}

// A job count has to be a whole number in range: 0, -1 and 257 are refused, and so are "2x" and "
// 2" with their extra characters. Other cases pair options that exclude each other, such as -o
// with -d or with two inputs, or leave out one that is needed, such as -d for --format.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliUsage,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--json"},
                      std::vector<std::string>{"upright.tif", "-j", "0"},
                      std::vector<std::string>{"upright.tif", "-j", "2x"},
                      std::vector<std::string>{"upright.tif", "-j", "-1"},
                      std::vector<std::string>{"upright.tif", "-j", " 2"},
                      std::vector<std::string>{"upright.tif", "--jobs=257"},
                      std::vector<std::string>{"upright.tif", "-j"},
                      std::vector<std::string>{"upright.tif", "--bogus"},
                      std::vector<std::string>{"upright.tif", "--json=yes"},
                      std::vector<std::string>{"upright.tif", "-o", "a.tif", "-o", "b.tif"},
                      std::vector<std::string>{"upright.tif", "sideways.tif", "-o", "out.tif"},
                      std::vector<std::string>{"upright.tif", "-o", "out.tif", "-d", "out"},
                      std::vector<std::string>{"upright.tif", "--format", "png"},
                      std::vector<std::string>{"upright.tif", "-d", "out", "--format", ".png"},
                      std::vector<std::string>{"upright.tif", "-d", "out", "--format", "jpg",
                                               "--engine-page"},
                      std::vector<std::string>{"upright.tif", "-o", "out.gif"},
                      std::vector<std::string>{"upright.tif", "-o", "out"}));

TEST_F(Cli, HelpAndVersion) {
  // An input stands beside --help, and the help still wins: the output starts with the usage text
  // and not with a report on the page.
  const ToolRun help = Run({"upright.tif", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, ::testing::StartsWith("Usage: orvalo [OPTION]... INPUT...\n"));
  EXPECT_THAT(help.out, ::testing::HasSubstr("Exit status: 0"));
  EXPECT_EQ(help.err, "");
  const ToolRun version = Run({"-V"});
  EXPECT_EQ(version.exit_code, 0);
  // The version is a string literal from the build, joined to its neighbours by the compiler, so
  // the macro has to expand to a quoted string.
  EXPECT_EQ(version.out, "orvalo " ORVALO_PROJECT_VERSION "\n");
}

}  // namespace
}  // namespace orvalo::cli_testing
