// The viewer's one way to tell the user something or ask a yes-or-no
// question: a message box captioned with the application title and wide
// enough to show that caption. Tests install a hook that records the text
// and answers instead of showing a box that would wait for a click.
#pragma once

#include <QString>
#include <functional>

namespace orvalo::viewer {

// Kinds of box and the answers they give.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

using MessageBoxHook =
    std::function<int(const QString& caption, const QString& text, unsigned type)>;

// Shows the text and waits for the user's answer (IDOK for an MB_OK box,
// IDYES or IDNO for an MB_YESNO one), or hands it to the hook when one is set.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);

// Replaces the box by the hook; an empty hook brings the box back.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace orvalo::viewer
