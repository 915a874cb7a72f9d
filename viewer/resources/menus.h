// The menus, the accelerator table and the toolbar of the viewer, as data:
// every entry names a command number, and the main window makes one action
// per command and places it wherever the tables say.
#pragma once

#include <QKeySequence>
#include <QString>
#include <span>

namespace orvalo::viewer {

// Separator in a menu or on the toolbar.
inline constexpr int ID_SEPARATOR = 0;

struct MenuResource {
  const char* title;
  std::span<const int> items;  // command numbers; ID_FILE_MRU_FILE1 stands for the recent files
};

struct AcceleratorResource {
  int id;
  QKeyCombination keys;
};

// The popups of menu IDR_MAINFRAME (128) or IDR_TAVIKTYPE (129), left to right.
std::span<const MenuResource> LoadMenu(int menuId);

// The text of a command's menu item ("&Open...\tCtrl+O"); for a command that
// has no menu item, its tooltip.
QString CommandMenuText(int id);

// Accelerator table 128.
std::span<const AcceleratorResource> LoadAccelerators();

// Toolbar 128: its buttons in order; each command's image is the next one of
// the toolbar bitmap.
std::span<const int> LoadToolBarButtons();
inline constexpr int kToolBarImageSize = 16;

}  // namespace orvalo::viewer
