// OrvaloView: a multiple-document viewer for scanned pages that reduces them
// to black and white and turns pages lying on their side upright.
#include <QCoreApplication>
#include <cstdio>

#include "command_line.h"
#include "tavik_app.h"

int main(int argc, char** argv) {
  // Usage and version are answered before the window system is reached, so
  // they work without a display and the command returns.
  {
    const QCoreApplication probe(argc, argv);
    if (const std::optional<QString> text =
            orvalo::viewer::InformationRequested(QCoreApplication::arguments())) {
      std::fputs(text->toLocal8Bit().constData(), stdout);
      return 0;
    }
  }
  orvalo::viewer::CTavikApp app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (!app.InitInstance(arguments)) {
    return app.ExitCode();
  }
  return QApplication::exec();
}
