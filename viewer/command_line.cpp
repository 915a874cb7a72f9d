// Command-line parsing in the manner of Windows programs, where flags begin
// with "/" or "-"; "--print" is the spelling Linux users expect. Only the
// known Windows flags are taken from arguments that begin with "/", so
// absolute paths stay paths (a file named "/p" must be given as "//p").
// Usage and version come from Qt's parser, which knows the options users of
// Linux programs try first.
#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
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
constexpr const char* kVersion = "1.0";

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

std::optional<QString> InformationRequested(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Shows images, makes black-and-white copies of them and turns scanned pages\n"
      "lying on their side upright."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addOption(QCommandLineOption({QStringLiteral("p"), QStringLiteral("print")},
                                      QStringLiteral("Print FILE without showing the window "
                                                     "(also /p), then quit.")));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The image to open."),
                               QStringLiteral("[FILE]"));
  parser.parse(arguments);  // unknown flags are ignored, as at start-up
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    return parser.helpText();
  }
  if (parser.isSet(version)) {
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.front()).fileName();
    return QStringLiteral("%1 %2\n").arg(program, QLatin1String(kVersion));
  }
  return std::nullopt;
}

}  // namespace orvalo::viewer
