// Start-up and what carries over between sessions: the command line (open,
// print, a file that cannot be opened) and the recent-file list.
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "command_line.h"
#include "main_frame.h"
#include "resources/resource.h"
#include "settings_names.h"
#include "tavik_app.h"
#include "tavik_doc.h"
#include "viewer_fixture.h"

namespace orvalo::viewer::testing {
namespace {

TEST(CommandLineTest, ArgumentsChooseTheShellCommand) {
  using Info = CCommandLineInfo;
  // A leading slash alone does not make a switch: "/home/me/page.tif" is a file, while "/p" asks
  // to print. The print switch works in either case and on either side of the file name. The
  // unknown "-x" is skipped, and of two names the first wins.
  const struct {
    QStringList arguments;
    Info::ShellCommand command;
    const char* file;
  } cases[] = {
      {{}, Info::FileNew, ""},
      {{"page.tif"}, Info::FileOpen, "page.tif"},
      {{"/home/me/page.tif"}, Info::FileOpen, "/home/me/page.tif"},
      {{"/p", "page.tif"}, Info::FilePrint, "page.tif"},
      {{"page.tif", "/P"}, Info::FilePrint, "page.tif"},
      {{"--print", "page.tif"}, Info::FilePrint, "page.tif"},
      {{"-x"}, Info::FileNew, ""},
      {{"a.tif", "b.tif"}, Info::FileOpen, "a.tif"},
  };
  for (const auto& c : cases) {
    Info info;
    ParseCommandLine(c.arguments, info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(info.m_strFileName, QString::fromLatin1(c.file));
  }
}

// Unlike the lists given to ParseCommandLine above, these start with the program's name. A help or
// version switch is answered even after a file name; the print switch and the unknown "-x" give no
// answer.
TEST(CommandLineTest, HelpAndVersionAreAnsweredInsteadOfStarting) {
  const struct {
    QStringList arguments;
    const char* answer;  // a line of it; null when the viewer starts
  } cases[] = {
      {{"OrvaloView", "--help"}, "Usage: "},
      {{"OrvaloView", "-h"}, "[FILE]"},
      {{"OrvaloView", "--version"}, "OrvaloView 1.0"},
      {{"OrvaloView", "page.tif", "-v"}, "OrvaloView 1.0"},
      {{"OrvaloView", "page.tif"}, nullptr},
      {{"OrvaloView", "/p", "page.tif"}, nullptr},
      {{"OrvaloView", "-x"}, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<QString> answer = InformationRequested(c.arguments);
    // This has to be an ASSERT, since the lines below dereference the answer whenever the case
    // expects one.
    ASSERT_EQ(answer.has_value(), c.answer != nullptr) << c.arguments.join(' ').toStdString();
    if (c.answer) {
      EXPECT_TRUE(answer->contains(QString::fromLatin1(c.answer))) << answer->toStdString();
    }
  }
}

// The program itself, without any display: it prints and returns at once.
TEST(ProgramTest, HelpAndVersionPrintAndReturn) {
  for (const char* option : {"--help", "--version"}) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would inherit these three, and the tests' own main may have set QT_QPA_PLATFORM to
    // offscreen. Without them the environment names neither a display nor a platform, so the
    // answer has to come without one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVALO_VIEWER_PROGRAM), {QString::fromLatin1(option)});
    ASSERT_TRUE(program.waitForFinished(30000)) << option;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << option;
    EXPECT_EQ(program.exitCode(), 0) << option;
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("OrvaloView"))) << option << ": " << out.toStdString();
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  }
}

class StartupTest : public ViewerTest {
 protected:
  // Ends the running viewer and starts it again with these arguments.
  bool Restart(const QStringList& arguments) {
    // SetUp() has already started the viewer, so that session must end first; both run on the one
    // application object. The fixture's message hook stays set, so boxes from the new start are
    // recorded in m_messages too. The result is InitInstance()'s own.
    App()->ExitInstance();
    const bool started = App()->InitInstance(arguments);
    Pump();
    return started;
  }
};

TEST_F(StartupTest, FileOnTheCommandLineOpens) {
  const QString path = WriteImage("start.bmp", MakeImage(40, 30, 24, [](int, int y) { return y < 3; }));
  ASSERT_TRUE(Restart({path}));
  ASSERT_NE(ActiveDocument(), nullptr);
  EXPECT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("start.bmp"));
  EXPECT_EQ(MainFrame()->GetMenuId(), IDR_TAVIKTYPE);
  EXPECT_TRUE(MainFrame()->isVisible());
}

TEST_F(StartupTest, UnreadableFileOnTheCommandLineEndsTheProgram) {
  // A TIFF file starts with "II" or "MM", so a run of 0x01 bytes cannot be taken for one.
  const QString corrupt = WriteBytes("corrupt.tif", QByteArray(100, '\x01'));
  EXPECT_FALSE(Restart({corrupt}));
  EXPECT_NE(App()->ExitCode(), 0);
  EXPECT_EQ(m_messages.size(), 1);
  // The frame is asked for after the refused start, so it must still exist then, only hidden.
  EXPECT_FALSE(MainFrame()->isVisible());
}

TEST_F(StartupTest, PrintRequestForAnUnreadableFileEndsWithFailure) {
  // These bytes lack the "BM" a bitmap starts with, so there is no image to print. The start must
  // report that once and leave a non-zero exit code.
  const QString corrupt = WriteBytes("corrupt.bmp", QByteArray(100, '\x02'));
  EXPECT_FALSE(Restart({QStringLiteral("/p"), corrupt}));
  EXPECT_NE(App()->ExitCode(), 0);
  EXPECT_EQ(m_messages.size(), 1);
}

TEST_F(StartupTest, RecentFileListKeepsTheLastFour) {
  QStringList paths;
  // Five files for a list of four: recent0.bmp, opened first, is pushed out.
  for (int i = 0; i < 5; ++i) {
    paths.append(WriteImage(QStringLiteral("recent%1.bmp").arg(i),
                            MakeImage(10, 10, 24, [](int, int) { return false; })));
    ASSERT_NE(App()->OpenDocumentFile(paths.back()), nullptr);
  }
  const QStringList newestFirst = {paths[4], paths[3], paths[2], paths[1]};
  EXPECT_EQ(MainFrame()->GetRecentFileList().Paths(), newestFirst);

  // The next session reads the same list from the settings.
  ASSERT_TRUE(Restart({}));
  EXPECT_EQ(MainFrame()->GetRecentFileList().Paths(), newestFirst);
  QSettings settings(kRegistryKey, QStringLiteral("Marnet DEMO"));
  EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), paths[4]);
  const QMenu* file = MainFrame()->menuBar()->actions().front()->menu();
  QStringList shown;
  for (const QAction* action : file->actions()) {
    // A recent file is told from the other File menu items by a label of & and a digit; hidden
    // items do not count.
    if (action->isVisible() && action->text().startsWith('&') && action->text()[1].isDigit()) {
      shown.append(action->text());
    }
  }
  EXPECT_EQ(shown.size(), 4);
  EXPECT_EQ(shown.front(), QStringLiteral("&1 ") + paths[4]);

  // An entry whose file has gone is dropped when chosen.
  ASSERT_TRUE(QFile::remove(paths[3]));
  // The ids count from the newest at 0, so + 1 means paths[3], the file just removed. Once it is
  // dropped, paths[1] stands at index 2, which the second trigger opens and so moves to the front.
  Trigger(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(MainFrame()->GetRecentFileList().Paths(),
            QStringList({paths[4], paths[2], paths[1]}));
  Trigger(ID_FILE_MRU_FILE1 + 2);
  EXPECT_EQ(ActiveDocument()->GetTitle(), QStringLiteral("recent1.bmp"));
  EXPECT_EQ(MainFrame()->GetRecentFileList().Paths().front(), paths[1]);
}

}  // namespace
}  // namespace orvalo::viewer::testing
