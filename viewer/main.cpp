// OrvaloView: a multiple-document viewer for scanned pages that reduces them
// to black and white and turns pages lying on their side upright.
#include "tavik_app.h"

int main(int argc, char** argv) {
  orvalo::viewer::CTavikApp app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (!app.InitInstance(arguments)) {
    return app.ExitCode();
  }
  return QApplication::exec();
}
