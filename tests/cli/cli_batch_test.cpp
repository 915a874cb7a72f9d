// orvalo over whole archives, run as scripts run it: through pipes, from
// lists of names, over folder trees, stopped and resumed, under a CPU mask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace orvalo::cli_testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Every file below the folder, as paths relative to it, sorted; hidden
// names included, so that a left-over temporary shows.
std::vector<std::string> TreeNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // The iterator does not descend into linked folders, and is_directory follows links, so a link
    // to a folder is neither walked nor listed. Directory order is unspecified, hence the sort
    // below.
    if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A closing newline adds no empty last line, a last line without one still counts, and empty
  // lines in between are kept.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// --- Pipes ------------------------------------------------------------------

TEST_F(Cli, StandardInputAndOutputCarryAnImageThroughAPipe) {
  // Three runs are at work. The first writes a PBM file, the second pipes a PNG into the third,
  // and only the third has its standard output free for verdicts. So the two "turned 90" lines
  // come from the first two runs and "kept" from the last.
  const ToolRun run = RunShell(
      "$ORVALO - -o - --format pbm --engine-page < sideways.tif > out.pbm && "
      "cat sideways.tif | $ORVALO - -o - --format png | $ORVALO -",
      folder_.Path(""));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The corrected page read back from the pipe lies upright.
  EXPECT_EQ(run.out, "-: kept\n");
  // With the image on standard output, the verdicts go to standard error.
  EXPECT_EQ(run.err, "-: turned 90\n-: turned 90\n");
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pages of binary data, as
  // EXPECT_EQ would.
  EXPECT_TRUE(ReadBytes(*this / "out.pbm") == PbmOf(CorrectWithExports(*this / "sideways.tif")));
}

// --- Lists of names ---------------------------------------------------------

struct FilesFromCase {
  const char* label;
  std::string list;                  // written to the file "list"
  std::vector<std::string> extra;    // arguments besides --files-from list -d out
  std::vector<std::string> written;  // below out/
  int exit_code;
};

// GoogleTest finds this by argument-dependent lookup and shows the label instead of dumping the
// bytes of the struct.
void PrintTo(const FilesFromCase& c, std::ostream* out) { *out << c.label; }

class CliFilesFrom : public Cli, public ::testing::WithParamInterface<FilesFromCase> {};

TEST_P(CliFilesFrom, WritesEveryListedFileUnderItsOwnPath) {
  // The awkward names are made for every case, but only those on the case's list may turn up under
  // out/.
  fs::create_directory(*this / "with space");
  fs::copy_file(*this / "sideways.tif", *this / "with space/a b.tif");
  fs::copy_file(*this / "sideways.tif", *this / "new\nline.tif");
  WriteText(*this / "list", GetParam().list);
  std::vector<std::string> arguments{"--files-from", "list", "-d", "out", "--engine-page"};
  arguments.insert(arguments.end(), GetParam().extra.begin(), GetParam().extra.end());
  const ToolRun run = Run(arguments);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err;
  // TreeNames sorts, so `written` has to be in sorted order. The exact match also fails on
  // additional files, such as a temporary left behind.
  EXPECT_EQ(TreeNames(*this / "out"), GetParam().written);
  for (const std::string& name : GetParam().written) {
    // The copies with a space or a newline in their names contain neither word and fall to the
    // last branch: both were made from sideways.tif.
    const std::string source = name.find("sideways") != std::string::npos  ? "sideways.tif"
                               : name.find("upright") != std::string::npos ? "upright.tif"
                                                                           : "sideways.tif";
    EXPECT_TRUE(PbmOf(LoadPage(*this / "out" / name)) == PbmOf(CorrectWithExports(*this / source)))
        << name;
  }
}

// The NUL list needs its length spelled out, since a plain literal would end at the first NUL: 12
// characters and a NUL, then 11 and a NUL, make 25. The last case has an empty line, which must be
// passed over, and no newline at its end. Its missing file costs exit code 1 but not the two good
// pages.
INSTANTIATE_TEST_SUITE_P(Lists, CliFilesFrom,
                         ::testing::Values(FilesFromCase{"SpacesInLines",
                                                         "with space/a b.tif\nupright.tif\n",
                                                         {},
                                                         {"upright.tif", "with space/a b.tif"},
                                                         0},
                                           FilesFromCase{
                                               "NewlineInANulList",
                                               std::string("new\nline.tif\0upright.tif\0", 25),
                                               {"-0"},
                                               {"new\nline.tif", "upright.tif"},
                                               0},
                                           FilesFromCase{"MissingAmongGood",
                                                         "sideways.tif\nmissing.tif\n\nupright.tif",
                                                         {},
                                                         {"sideways.tif", "upright.tif"},
                                                         1}));

// --- Trees --------------------------------------------------------------------

class CliTree : public Cli {
 protected:
  // scans/ three levels deep with equal names in different folders, a hidden
  // file, a text file, a PBM page without an extension and a link back up.
  void SetUp() override {
    // The base class comes first: the copies below start from the sample pages in its folder.
    Cli::SetUp();
    fs::create_directories(*this / "scans/a/1");
    fs::create_directories(*this / "scans/a/2");
    fs::create_directories(*this / "scans/b");
    fs::copy_file(*this / "sideways.tif", *this / "scans/0001.tif");
    fs::copy_file(*this / "upright.tif", *this / "scans/a/1/0001.tif");
    fs::copy_file(*this / "sideways.tif", *this / "scans/a/2/0001.tif");
    fs::copy_file(*this / "upright.tif", *this / "scans/b/0001.tif");
    fs::copy_file(*this / "sideways.tif", *this / "scans/b/.hidden.tif");
    WriteText(*this / "scans/b/notes.txt", "not a page\n");
    CxImage page = LoadPage(*this / "sideways.tif");
    // Saved with the extension, from which the format is chosen, and renamed afterwards. The tool
    // then has nothing but the contents to recognise the page by.
    ASSERT_TRUE(page.Save(*this / "scans/a/page.pbm"));
    fs::rename(*this / "scans/a/page.pbm", *this / "scans/a/page");
  }
  // What each page below scans/ is a copy of.
  static std::string SourceOf(const std::string& name) {
    // Names are relative to scans/ or to the output folder that mirrors it. All but the two named
    // here come from sideways.tif, including a/page.tif and b/.hidden.tif.
    return name == "a/1/0001.tif" || name == "b/0001.tif" ? "upright.tif" : "sideways.tif";
  }
  void ExpectCorrected(const fs::path& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      EXPECT_TRUE(PbmOf(LoadPage(folder / name)) ==
                  PbmOf(CorrectWithExports(*this / SourceOf(name))))
          << name;
    }
  }
};

TEST_F(CliTree, RecursiveRunMirrorsTheTreeAndReportsALinkLoop) {
  // The target is relative to the folder that holds the link, so scans/a/2/up leads to scans/a,
  // which contains 2/up again.
  fs::create_directory_symlink("..", *this / "scans/a/2/up");
  // A page without an extension needs a format named for its output.
  const ToolRun run =
      Run({"-r", "scans", "-d", "upright", "-j", "2", "--format", "tif", "--engine-page"});
  // The loop counts as a failure and sets the exit code, yet every page in the tree must still be
  // written.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, ::testing::StartsWith("scans/a/2/up: failed: a symbolic link loop"));
  // The walk is expected to pass over .hidden.tif and notes.txt, while a/page gains the extension
  // of --format. Four pages share the name 0001.tif, so a flattened tree would show at once as
  // missing files.
  const std::vector<std::string> pages{"0001.tif", "a/1/0001.tif", "a/2/0001.tif", "a/page.tif",
                                       "b/0001.tif"};
  EXPECT_EQ(TreeNames(*this / "upright"), pages) << run.err;
  ExpectCorrected(*this / "upright", pages);
  EXPECT_EQ(Lines(run.out).size(), pages.size()) << run.out;
}

TEST_F(CliTree, AListFromFindIsResumedWithSkipExistingAndPrintsOnlyJson) {
  // Unlike the walk with -r, find names the hidden page too, because its -name pattern matches a
  // leading dot; a/page has no .tif and stays out. The listed names begin with scans/, but the
  // outputs are expected without that shared folder.
  const std::string command =
      "find scans -name '*.tif' -print0 | $ORVALO --files-from - -0 -d upright --json "
      "--skip-existing --engine-page";
  const ToolRun first = RunShell(command, folder_.Path(""));
  EXPECT_EQ(first.exit_code, 0) << first.err;
  const std::vector<std::string> pages{"0001.tif", "a/1/0001.tif", "a/2/0001.tif", "b/.hidden.tif",
                                       "b/0001.tif"};
  EXPECT_EQ(TreeNames(*this / "upright"), pages);
  ExpectCorrected(*this / "upright", pages);
  // One output is taken away, so the second run has exactly one page to do and four to skip.
  fs::remove(*this / "upright/a/2/0001.tif");
  // json.loads raises on any line that is not JSON, and the exit code of the pipeline is Python's,
  // so a stray verdict on standard output fails the test. The script must not contain a single
  // quote, since the shell passes it between two.
  const ToolRun again = RunShell(command +
                                     " | python3 -c '"
                                     R"(
import json, sys
for line in sys.stdin:
    record = json.loads(line)
    print(record["status"], record["output"]))"
                                     "'",
                                 folder_.Path(""));
  EXPECT_EQ(again.exit_code, 0) << again.err;
  std::vector<std::string> statuses = Lines(again.out);
  // The records follow the order in which find lists the files, which is not fixed.
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"skipped upright/0001.tif", "skipped upright/a/1/0001.tif",
                                      "skipped upright/b/.hidden.tif", "skipped upright/b/0001.tif",
                                      "turned upright/a/2/0001.tif"}));
  ExpectCorrected(*this / "upright", {"a/2/0001.tif"});
}

// --- Stopped and resumed --------------------------------------------------------

// The batch is long enough that a shell slowed by a loaded machine still
// kills a run that is under way.
TEST_F(Cli, ARunKilledHalfwayIsFinishedBySkipExistingWithEveryPageWrittenOnce) {
  constexpr int kFiles = 60;
  fs::create_directory(*this / "in");
  for (int k = 0; k < kFiles; ++k) {
    // Counting from 100 gives every name three digits, page100 to page159, so sorted order is also
    // numeric order. The two sources alternate, so a page written under its neighbour's name is
    // noticed.
    fs::copy_file(*this / (k % 2 == 0 ? "sideways.tif" : "upright.tif"),
                  *this / "in" / ("page" + std::to_string(100 + k) + ".tif"));
  }
  // setsid gives the run its own process group: SIGKILL reaches the workers
  // too, as when a terminal or a scheduler ends the whole job.
  const ToolRun killed = RunShell(
      "setsid $ORVALO in/*.tif -d out -j 2 --engine-page 2>/dev/null >/dev/null & pid=$!; i=0; "
      "while [ $(ls out 2>/dev/null | wc -l) -lt 4 ] && [ $i -lt 1200 ]; do sleep 0.05; "
      "i=$((i+1)); done; kill -KILL -$pid; wait $pid; ls out | wc -l",
      folder_.Path(""));
  const int written_before = std::stoi(killed.out);
  // Both bounds matter: with fewer than 4 pages the run had hardly begun, and with all 60 there
  // would be nothing left to resume.
  ASSERT_GE(written_before, 4);
  ASSERT_LT(written_before, kFiles) << "the run ended before it was stopped";

  // The second run is given the folder instead of the expanded names and must arrive at the same
  // output paths, or nothing would be skipped.
  const ToolRun resumed =
      Run({"in", "-r", "-d", "out", "-j", "2", "--skip-existing", "--engine-page"});
  EXPECT_EQ(resumed.exit_code, 0) << resumed.err;
  const std::vector<std::string> lines = Lines(resumed.out);
  EXPECT_EQ(lines.size(), static_cast<size_t>(kFiles));
  // If 7 pages were complete when the run was killed, exactly 7 lines must end in "skipped" and
  // the other 53 must not. More would mean that a partial file passed for a finished one, fewer
  // that a finished page was done again.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.ends_with(": skipped"); }),
            written_before);
  std::vector<std::string> expected;
  for (int k = 0; k < kFiles; ++k) expected.push_back("page" + std::to_string(100 + k) + ".tif");
  EXPECT_EQ(TreeNames(*this / "out"), expected) << "a temporary file was left";
  for (int k = 0; k < kFiles; ++k) {
    EXPECT_TRUE(PbmOf(LoadPage(*this / "out" / expected[k])) ==
                PbmOf(CorrectWithExports(*this / (k % 2 == 0 ? "sideways.tif" : "upright.tif"))))
        << expected[k];
  }
}

// --- JSON a program can trust -------------------------------------------------------

TEST_F(Cli, EveryJsonLineParsesWhateverTheNameAndFailuresAndSkipsAreRecords) {
  // A lone byte E9 is not valid UTF-8, so this name cannot stand in JSON as it is. The escape ends
  // at the dot, which is no hexadecimal digit.
  const std::string latin1 = "caf\xe9.tif";
  fs::copy_file(*this / "sideways.tif", *this / latin1);
  fs::create_directory(*this / "out");
  fs::copy_file(*this / "upright.tif", *this / "out/upright.tif");
  // Older than its output by more than any file system's clock tick.
  fs::last_write_time(*this / "upright.tif",
                      fs::last_write_time(*this / "out/upright.tif") - std::chrono::minutes(1));
  // The tool's exit code is saved before Python runs and returned at the end. A failed assertion
  // in the script therefore shows not in the exit code but as lines missing from the output. The
  // script checks that "file" gives back the raw bytes through os.fsencode, also where
  // "file_base64" carries them.
  const ToolRun run = RunShell(
      "$ORVALO --json --skip-existing -d out 'caf\xe9.tif' missing.tif upright.tif multi.tif "
      "> records; status=$?; python3 -c '"
      R"(
import base64, json, os, sys
for line in sys.stdin:
    r = json.loads(line)
    raw = base64.b64decode(r["file_base64"]) if "file_base64" in r else r["file"].encode()
    assert os.fsencode(r["file"]) == raw, line
    output = os.fsencode(r["output"]) if r["output"] else None
    print(r["version"], raw, r["page"], r["status"], output, r["turn"], "error" in r,
          "blocks" in r))"
      "' < records; exit $status",
      folder_.Path(""));
  EXPECT_EQ(run.exit_code, 1);
  // The failed file is expected first although it stands second on the command line. Failed and
  // skipped files give one record with no page number, a file that was read gives one record per
  // page, so multi.tif has three.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "2 b'missing.tif' None failed None None True False",
                                "2 b'caf\\xe9.tif' 1 turned b'out/caf\\xe9.tif' 90 False False",
                                "2 b'upright.tif' None skipped b'out/upright.tif' None False False",
                                "2 b'multi.tif' 1 turned b'out/multi.tif' 90 False False",
                                "2 b'multi.tif' 2 kept b'out/multi.tif' 0 False False",
                                "2 b'multi.tif' 3 turned b'out/multi.tif' 90 False False"}))
      << run.err;
  // Files and pages are counted separately: the three turned pages are the one of the Latin-1 file
  // and pages 1 and 3 of multi.tif, and the kept one is its page 2.
  EXPECT_EQ(run.err, "orvalo: 4 files: 3 pages turned, 1 kept, 1 failed, 1 skipped\n");
}

// --- Workers ------------------------------------------------------------------

class CliWorkers : public Cli {
 protected:
  // The most worker processes seen at once under the script's run of orvalo.
  int MostWorkers(const std::string& prefix, const std::string& jobs) {
    // The shell samples the direct children of the tool about every 10 ms and keeps the highest
    // count. A finished process stays a zombie until wait collects it, so state Z has to end the
    // loop or it would run forever. taskset replaces itself with the tool, so $! is the tool's pid
    // with the prefix as well.
    const ToolRun run = RunShell(
        prefix + " $ORVALO multi.tif sideways.tif upright.tif grey-sideways.png -d out " + jobs +
            " >/dev/null & pid=$!; most=0; "
            "while [ -n \"$(ps -o stat= -p $pid | grep -v Z)\" ]; do "
            "n=$(pgrep -P $pid | wc -l); [ $n -gt $most ] && most=$n; sleep 0.01; done; "
            "wait $pid; echo $most",
        folder_.Path(""));
    // This is the exit code of the final echo, not the tool's; it shows that the script ran
    // through and that there is a number to parse.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return std::stoi(run.out);
  }
};

TEST_F(CliWorkers, DefaultToTheProcessorsTheProcessMayUse) {
  EXPECT_EQ(MostWorkers("taskset -c 0", ""), 1);
  // The outputs are removed so that the second run starts from the same state as the first.
  fs::remove_all(*this / "out");
  // This is the control for the line above: it proves that the sampling can see two workers,
  // without which a count of 1 would say little.
  EXPECT_EQ(MostWorkers("", "-j 2"), 2) << "the count of workers is not seen";
}

// --- The command line ---------------------------------------------------------------

struct CommandLineCase {
  std::vector<std::string> arguments;
  int exit_code;
  const char* out_start;  // what standard output starts with
  const char* err_has;    // a part of standard error
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.arguments);
}

class CliCommandLine : public Cli, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CliCommandLine, ReadsAsGetoptLongDoes) {
  const ToolRun run = Run(GetParam().arguments);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err;
  EXPECT_THAT(run.out, ::testing::StartsWith(GetParam().out_start));
  EXPECT_THAT(run.err, HasSubstr(GetParam().err_has));
}

// Exit code 2 stands for a command line that is refused, 1 for a file that failed. Among the rules
// covered: the first of -h and -V wins, short options may be bundled with a value as in -rj1, long
// names may be shortened while they stay unambiguous, options may follow file names, and after
// "--" even -o is a file.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliCommandLine,
    ::testing::Values(
        CommandLineCase{{"-hV"}, 0, "Usage: orvalo", ""},
        CommandLineCase{{"--vers"}, 0, "orvalo " ORVALO_PROJECT_VERSION "\n", ""},
        CommandLineCase{{"--js", "upright.tif"}, 0, "{\"version\":2,", ""},
        CommandLineCase{
            {"upright.tif", "-rj1", "--form=pbm", "-d", "o"}, 0, "upright.tif: kept", ""},
        CommandLineCase{{"upright.tif", "--jsno"}, 2, "", "did you mean '--json'?"},
        CommandLineCase{
            {"upright.tif", "--skip-exisitng"}, 2, "", "did you mean '--skip-existing'?"},
        CommandLineCase{{"upright.tif", "--out", "x.tif"}, 2, "", "'--out' is ambiguous"},
        CommandLineCase{
            {"upright.tif", "--", "-o"}, 1, "upright.tif: kept", "-o: failed: cannot open"},
        CommandLineCase{{"upright.tif", "-o", "-"}, 2, "", "-o - needs --format"},
        CommandLineCase{{"-", "-d", "out"}, 2, "", "no name to write under -d"},
        CommandLineCase{{"."}, 1, "", ".: failed: it is a folder (-r walks folders)"},
        // A missing output folder is found before the page is read.
        CommandLineCase{{"upright.tif", "-o", "nowhere/out.tif"},
                        1,
                        "",
                        "upright.tif: failed: cannot write nowhere/out.tif: No such file"},
        CommandLineCase{{"upright.tif", "--page-timeout", "-1"}, 2, "", "--page-timeout takes"}));

// The option name that starts at `at`: letters, digits and dashes, where the
// man page writes a dash as "\\-". (Parsed by hand: std::regex trips GCC's
// uninitialised-use warning under the sanitizers.)
std::string OptionNameAt(const std::string& line, size_t at) {
  std::string name;
  while (at < line.size()) {
    // The man page's dash is two characters and is taken as one, so "skip\-existing" ends up equal
    // to the "skip-existing" of the help text. The name ends at the first other character, such as
    // a space or an equals sign.
    if (line.compare(at, 2, "\\-") == 0) {
      name += '-';
      at += 2;
    } else if (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '-') {
      name += line[at++];
    } else {
      break;
    }
  }
  return name;
}

TEST_F(Cli, HelpFitsEightyColumnsAndListsTheManPagesOptions) {
  const ToolRun help = Run({"--help"});
  std::set<std::string> in_help;
  for (const std::string& line : Lines(help.out)) {
    EXPECT_LE(line.size(), 80u) << line;
    // "  -o, --output FILE" or "      --format EXT"
    const bool short_and_long = line.size() > 8 && line.starts_with("  -") &&
                                line.compare(4, 4, ", --") == 0;
    if (short_and_long) in_help.insert(OptionNameAt(line, 8));
    if (line.starts_with("      --")) in_help.insert(OptionNameAt(line, 8));
  }
  std::ifstream man(SourcePath("cli/orvalo.1"));
  std::set<std::string> in_man;
  bool in_options = false;
  bool after_tp = false;
  const std::string long_dashes = "\\-\\-";
  for (std::string line; std::getline(man, line);) {
    // Each section heading sets the flag anew, so options mentioned in other sections do not
    // count.
    if (line.starts_with(".SH")) in_options = line == ".SH OPTIONS";
    // Only the line right after .TP, the tag of an entry, declares options; a name mentioned in
    // the text of another entry must not hide that its own entry is absent.
    if (in_options && after_tp) {
      for (size_t at = line.find(long_dashes); at != std::string::npos;
           at = line.find(long_dashes, at + 1)) {
        in_man.insert(OptionNameAt(line, at + long_dashes.size()));
      }
    }
    // Set at the end of the round, so that it speaks of the line before when the next one is
    // looked at.
    after_tp = line == ".TP";
  }
  // Two empty sets would be equal and pass. If the help layout changes so that no option is
  // recognised, this line fails instead; a man page that cannot be opened fails in the comparison.
  EXPECT_FALSE(in_help.empty());
  EXPECT_EQ(in_help, in_man);
}

}  // namespace
}  // namespace orvalo::cli_testing
