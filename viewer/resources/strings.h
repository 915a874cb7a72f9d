// The viewer's string table: titles, status-bar prompts and tooltips, looked up
// by resource or command number. A command's string holds its prompt and its
// tooltip separated by a line break.
#pragma once

#include <QString>

namespace orvalo::viewer {

// The string with that number; empty when the table has none.
QString LoadResString(int id);

// The status-bar prompt of a command: its string up to the line break.
QString CommandPrompt(int id);

// The tooltip of a command: its string after the line break; empty if none.
QString CommandToolTip(int id);

}  // namespace orvalo::viewer
