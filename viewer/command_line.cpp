// Command-line parsing in the manner of Windows programs, where flags begin
// with "/" or "-"; "--print" is the spelling Linux users expect. Only the
// known Windows flags are taken from arguments that begin with "/", so
// absolute paths stay paths (a file named "/p" must be given as "//p").
#include "command_line.h"

#include <algorithm>
#include <array>

namespace orvalo::viewer {
namespace {

bool IsPrintFlag(const QString& argument) {
  return argument.compare(QLatin1String("/p"), Qt::CaseInsensitive) == 0 ||
         argument.compare(QLatin1String("-p"), Qt::CaseInsensitive) == 0 ||
         argument == QLatin1String("--print");
}

// The Windows-style flags that may begin with "/"; any other argument that
// begins with "/" is an absolute path.
constexpr std::array kSlashFlags{"/pt", "/dde", "/automation", "/embedding", "/unregister",
                                 "/unregserver"};

bool IsFlag(const QString& argument) {
  if (argument.startsWith(QLatin1Char('-'))) {
    return argument.size() > 1;
  }
  return std::any_of(kSlashFlags.begin(), kSlashFlags.end(), [&](const char* flag) {
    return argument.compare(QLatin1String(flag), Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& info) {
  bool print = false;
  QString file;
  for (const QString& argument : arguments) {
    if (IsPrintFlag(argument)) {
      print = true;
    } else if (!IsFlag(argument) && file.isEmpty()) {
      file = argument;
    }
  }
  if (file.isEmpty()) {
    return;
  }
  info.m_strFileName = file;
  info.m_nShellCommand = print ? CCommandLineInfo::FilePrint : CCommandLineInfo::FileOpen;
}

}  // namespace orvalo::viewer
