// Where the viewer keeps its settings: under this organisation, in the
// section named by the application title (string IDS_APP_TITLE). On Linux the
// file is $XDG_CONFIG_HOME/<organisation>/<application title>.conf.
#pragma once

#include <QString>

namespace orvalo::viewer {

inline const QString kRegistryKey = QStringLiteral("Local AppWizard-Generated Applications");

}  // namespace orvalo::viewer
