// The string table. The viewer's own texts stand as the product gives them;
// the prompts of the standard commands use the framework's usual English
// wording, so the status bar reads the way users of such viewers expect.
#include "resources/strings.h"

#include <array>
#include <string_view>

#include "resources/resource.h"

namespace orvalo::viewer {
namespace {

// Maps resource and command numbers to UTF-8 texts and cuts command strings into prompt and
// tooltip. LoadResString searches the table and returns the whole text, line breaks included;
// CommandPrompt and CommandToolTip both call it and pick one field. A missing number therefore
// comes out of all three as an empty string, not as an error.
struct StringEntry {
  int id;
  std::string_view text;
};

// Field positions matter, so blank fields must stay: the IDR_TAVIKTYPE string starts with a line
// break, which makes its field 0 empty and "OrvaloDEMO" field 1. The four ID_FILE_MRU_FILE1 rows
// match kRecentFileCount, and a larger count needs more rows. The IDS_APP_TITLE text also names
// the settings, so changing it would leave the stored recent files behind.
constexpr std::array kStringTable{
    StringEntry{IDR_MAINFRAME, "Orvalo DEMO"},
    StringEntry{IDR_TAVIKTYPE,
                "\nOrvaloDEMO\nOrvaloDEMO\n\n\nOrvaloDEMO.Document\nOrvaloDEMO Document"},
    StringEntry{IDS_APP_TITLE, "Marnet DEMO"},
    StringEntry{AFX_IDS_IDLEMESSAGE, "Ready"},
    StringEntry{ID_COLOR_DECREASE_DEPTH, "Decrease Color Depth\nDecrease Color Depth"},
    StringEntry{ID_LANDSCAPE_CORRECTION, "Landscape\nLandscape correction"},
    StringEntry{ID_FILE_NEW, "Create a new document\nNew"},
    StringEntry{ID_FILE_OPEN, "Open an existing document\nOpen"},
    StringEntry{ID_FILE_CLOSE, "Close the active document\nClose"},
    StringEntry{ID_FILE_SAVE, "Save the active document\nSave"},
    StringEntry{ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    StringEntry{ID_FILE_PRINT, "Print the active document\nPrint"},
    StringEntry{ID_FILE_MRU_FILE1, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 1, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 2, "Open this document"},
    StringEntry{ID_FILE_MRU_FILE1 + 3, "Open this document"},
    StringEntry{ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    StringEntry{ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    StringEntry{ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    StringEntry{ID_EDIT_UNDO, "Undo the last action\nUndo"},
    StringEntry{ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    StringEntry{ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
    StringEntry{ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
    StringEntry{ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
    StringEntry{ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    StringEntry{ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    StringEntry{ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    StringEntry{ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
    StringEntry{ID_INDICATOR_CAPS, "CAP"},
    StringEntry{ID_INDICATOR_NUM, "NUM"},
    StringEntry{ID_INDICATOR_SCRL, "SCRL"},
    StringEntry{ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    StringEntry{ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    StringEntry{AFX_IDS_SCSIZE, "Change the window size"},
    StringEntry{AFX_IDS_SCMOVE, "Change the window position"},
    StringEntry{AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
    StringEntry{AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
    StringEntry{AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
    StringEntry{AFX_IDS_SCRESTORE, "Restore the window to normal size"},
    StringEntry{AFX_IDS_MDICHILD, "Activate this window"},
};

}  // namespace

QString LoadResString(int id) {
  // The rows need no sorting, as the search is linear; the first match wins, so a second row with
  // the same number would never be reached.
  for (const StringEntry& entry : kStringTable) {
    if (entry.id == id) {
      return QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
    }
  }
  // No row has an empty text, so an empty result means that the number is not in the table.
  return {};
}

QString CommandPrompt(int id) {
  // A string without a line break is returned whole: "Ready" stays "Ready".
  return LoadResString(id).section(QLatin1Char('\n'), 0, 0);
}

QString CommandToolTip(int id) {
  // Field 1 ends at the next line break, so further fields are left out. A string with no line
  // break has no field 1: "Open this document" gives an empty tooltip, and CommandMenuText, which
  // falls back to this, is then empty too for ID_FILE_MRU_FILE1 + 1.
  return LoadResString(id).section(QLatin1Char('\n'), 1, 1);
}

}  // namespace orvalo::viewer
