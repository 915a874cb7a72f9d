// The viewer's resource and command numbers. The menus, the accelerators, the
// toolbar and the string table are keyed by these numbers, so a command keeps
// one identity from the key that starts it to the prompt the status bar shows.
#pragma once

namespace orvalo::viewer {

// Resources.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDR_MAINFRAME = 128;  // menu, keys, toolbar, icon and title of the main window
inline constexpr int IDR_TAVIKTYPE = 129;  // menu, icon and document string of an image document

// The viewer's own commands.
inline constexpr int ID_COLOR_DECREASE_DEPTH = 32777;
inline constexpr int ID_LANDSCAPE_CORRECTION = 32778;

// The framework's standard commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_WINDOW_NEW = 57648;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// Prompts of the document windows' system menu.
inline constexpr int AFX_IDS_SCSIZE = 61184;
inline constexpr int AFX_IDS_SCMOVE = 61185;
inline constexpr int AFX_IDS_SCMINIMIZE = 61186;
inline constexpr int AFX_IDS_SCMAXIMIZE = 61187;
inline constexpr int AFX_IDS_SCCLOSE = 61190;
inline constexpr int AFX_IDS_SCRESTORE = 61202;
inline constexpr int AFX_IDS_MDICHILD = 61215;

// Strings that are not command prompts.
inline constexpr int IDS_APP_TITLE = 57344;  // "Marnet DEMO": message-box caption, settings section
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// The recent-file list holds this many paths, as commands ID_FILE_MRU_FILE1 onwards.
inline constexpr int kRecentFileCount = 4;

// View-update hint: the document has just received its image.
inline constexpr int HINT_NEW_IMAGE = 1025;

}  // namespace orvalo::viewer
