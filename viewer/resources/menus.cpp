// Menus 128 and 129, accelerator table 128 and toolbar 128.
#include "resources/menus.h"

#include <array>
#include <string_view>

#include "resources/resource.h"
#include "resources/strings.h"

namespace orvalo::viewer {
namespace {

// Holds the viewer's menus, keys and toolbar as constant tables of command numbers and hands them
// out as spans. The item lists come first because the menu tables below only refer to them: a
// MenuResource views its list and copies nothing. The spans stay valid as the arrays have static
// storage. Wording is kept apart from placement: CommandMenuText finds it by command number and
// falls back to the string table.
constexpr std::array kFileMenu128{ID_FILE_OPEN, ID_SEPARATOR, ID_FILE_MRU_FILE1, ID_SEPARATOR,
                                  ID_APP_EXIT};
constexpr std::array kFileMenu129{ID_FILE_OPEN,      ID_FILE_CLOSE, ID_FILE_SAVE,
                                  ID_FILE_SAVE_AS,   ID_SEPARATOR,  ID_FILE_MRU_FILE1,
                                  ID_SEPARATOR,      ID_APP_EXIT};
constexpr std::array kEditMenu{ID_EDIT_COPY, ID_EDIT_PASTE};
constexpr std::array kViewMenu{ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR};
constexpr std::array kColorMenu{ID_COLOR_DECREASE_DEPTH};
constexpr std::array kLandscapeMenu{ID_LANDSCAPE_CORRECTION};
constexpr std::array kWindowMenu{ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,
                                 ID_WINDOW_ARRANGE};
constexpr std::array kHelpMenu{ID_APP_ABOUT};

// Both menus view the same kViewMenu and kHelpMenu arrays, so an item added to either list appears
// in both menus.
const std::array kMenu128{
    MenuResource{"&File", kFileMenu128},
    MenuResource{"&View", kViewMenu},
    MenuResource{"&Help", kHelpMenu},
};

const std::array kMenu129{
    MenuResource{"&File", kFileMenu129},   MenuResource{"&Edit", kEditMenu},
    MenuResource{"&View", kViewMenu},      MenuResource{"Color", kColorMenu},
    MenuResource{"Landscape", kLandscapeMenu}, MenuResource{"&Window", kWindowMenu},
    MenuResource{"&Help", kHelpMenu},
};

struct MenuText {
  int id;
  std::string_view text;
};

// The key name after the tab is only text; the combination itself stands in kAccelerators, so a
// changed key must be changed in both places.
constexpr std::array kMenuTexts{
    MenuText{ID_FILE_OPEN, "&Open...\tCtrl+O"},
    MenuText{ID_FILE_CLOSE, "&Close"},
    MenuText{ID_FILE_SAVE, "&Save\tCtrl+S"},
    MenuText{ID_FILE_SAVE_AS, "Save &As..."},
    MenuText{ID_FILE_MRU_FILE1, "Recent File"},
    MenuText{ID_APP_EXIT, "E&xit"},
    MenuText{ID_EDIT_COPY, "&Copy\tCtrl+C"},
    MenuText{ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    MenuText{ID_VIEW_TOOLBAR, "&Toolbar"},
    MenuText{ID_VIEW_STATUS_BAR, "&Status Bar"},
    MenuText{ID_COLOR_DECREASE_DEPTH, "Decrease Color Depth"},
    MenuText{ID_LANDSCAPE_CORRECTION, "Landscape correction"},
    MenuText{ID_WINDOW_NEW, "&New Window"},
    MenuText{ID_WINDOW_CASCADE, "&Cascade"},
    MenuText{ID_WINDOW_TILE_HORZ, "&Tile"},
    MenuText{ID_WINDOW_ARRANGE, "&Arrange Icons"},
    MenuText{ID_APP_ABOUT, "&About Orvalo..."},
};

// A command may have several rows: ID_EDIT_COPY has Ctrl+C and Ctrl+Insert. Code that collects a
// command's keys must therefore not stop at the first match.
const std::array kAccelerators{
    AcceleratorResource{ID_FILE_NEW, Qt::CTRL | Qt::Key_N},
    AcceleratorResource{ID_FILE_OPEN, Qt::CTRL | Qt::Key_O},
    AcceleratorResource{ID_FILE_SAVE, Qt::CTRL | Qt::Key_S},
    AcceleratorResource{ID_FILE_PRINT, Qt::CTRL | Qt::Key_P},
    AcceleratorResource{ID_EDIT_UNDO, Qt::CTRL | Qt::Key_Z},
    AcceleratorResource{ID_EDIT_UNDO, Qt::ALT | Qt::Key_Backspace},
    AcceleratorResource{ID_EDIT_CUT, Qt::CTRL | Qt::Key_X},
    AcceleratorResource{ID_EDIT_CUT, Qt::SHIFT | Qt::Key_Delete},
    AcceleratorResource{ID_EDIT_COPY, Qt::CTRL | Qt::Key_C},
    AcceleratorResource{ID_EDIT_COPY, Qt::CTRL | Qt::Key_Insert},
    AcceleratorResource{ID_EDIT_PASTE, Qt::CTRL | Qt::Key_V},
    AcceleratorResource{ID_EDIT_PASTE, Qt::SHIFT | Qt::Key_Insert},
    AcceleratorResource{ID_NEXT_PANE, QKeyCombination(Qt::Key_F6)},
    AcceleratorResource{ID_PREV_PANE, Qt::SHIFT | Qt::Key_F6},
};

// Images are counted over commands, not separators: ID_EDIT_CUT is at index 3 here but takes image
// 2, after Open and Save. Adding or moving a button needs the same change in the bitmap.
constexpr std::array kToolBarButtons{ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT,
                                     ID_EDIT_COPY,  ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT,
                                     ID_SEPARATOR,  ID_APP_ABOUT};

}  // namespace

std::span<const MenuResource> LoadMenu(int menuId) {
  if (menuId == IDR_MAINFRAME) {
    return kMenu128;
  }
  // Any number other than IDR_MAINFRAME gets the document menu; there is no empty result for an
  // unknown one.
  return kMenu129;
}

QString CommandMenuText(int id) {
  for (const MenuText& entry : kMenuTexts) {
    if (entry.id == id) {
      return QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
    }
  }
  // ID_EDIT_CUT has no row above, so it yields "Cut" from its string "Cut the selection...\nCut".
  // A number unknown to both tables yields an empty text.
  return CommandToolTip(id);
}

std::span<const AcceleratorResource> LoadAccelerators() {
  return kAccelerators;
}

std::span<const int> LoadToolBarButtons() {
  return kToolBarButtons;
}

}  // namespace orvalo::viewer
