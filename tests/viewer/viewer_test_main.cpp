// The viewer tests' entry point: one application object for the whole run,
// headless unless a display is given, with settings in a fresh temporary
// folder so the user's own recent-file list is never read or written.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "tavik_app.h"

int main(int argc, char** argv) {
  // The test list is read at build time, outside ctest's environment.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QTemporaryDir settings;
  if (!settings.isValid()) {
    return EXIT_FAILURE;
  }
  setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  testing::InitGoogleTest(&argc, argv);
  orvalo::viewer::CTavikApp app(argc, argv);
  return RUN_ALL_TESTS();
}
