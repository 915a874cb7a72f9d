// The viewer's one way to tell the user something: a message box with an OK
// button, captioned with the application title. Tests install a hook that
// records the text instead of showing a box that would wait for a click.
#pragma once

#include <QString>
#include <functional>

namespace orvalo::viewer {

using MessageBoxHook = std::function<void(const QString& caption, const QString& text)>;

// Shows the text and waits for OK, or hands it to the hook when one is set.
void AfxMessageBox(const QString& text);

// Replaces the box by the hook; an empty hook brings the box back.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace orvalo::viewer
