// What the command line asks the viewer to do at start-up: nothing, a new
// empty document, open a file, or print a file and quit; or, before all
// that, only to print its usage or version.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orvalo::viewer {

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FileNothing };

  ShellCommand m_nShellCommand = FileNew;
  QString m_strFileName;
};

// Reads the arguments (without the program name) into info. The first
// argument that is not a flag is the file; "/p", "-p" and "--print" ask to
// print it without the print dialog. Unknown flags are ignored. With no file
// the shell command stays as it was.
void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& info);

// The text to print instead of starting when the arguments (program name
// first) ask for the usage ("--help", "-h", "-?") or the version
// ("--version", "-v"); nothing otherwise. Needs an application object.
std::optional<QString> InformationRequested(const QStringList& arguments);

}  // namespace orvalo::viewer
