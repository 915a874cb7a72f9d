// The "Open image file" dialog shared by the main window and the documents.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalo::viewer {

// The dialog's file-type list, in the order it offers them.
QStringList ImageFileFilters();

// Asks for an existing image file; the chosen path, or empty on cancel.
QString PromptForImageFile();

}  // namespace orvalo::viewer
