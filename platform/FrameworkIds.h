#pragma once
// The framework's own command ids, window ids and string ids.  The command ids are the ones the
// application's menus carry (File, Edit, Window, Help); the string ids name the framework's messages in
// the string table of res/.  The application's own ids live with the application.

#include "platform/Types.h"

// Commands the framework knows.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PAGE_SETUP = 57605;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_FILE16 = 57631;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_WINDOW_TILE_VERT = 57652;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57666;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_HELP_USING = 57668;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671;

// Commands are ids from 0x8000 up; lower ids are controls of dialogs and string ids.
constexpr bool IsCommandId(UINT nID) {
    return (nID & 0x8000) != 0;
}

// Windows and bars of a frame.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Strings of the framework (res/strings.tsv).
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDS_UNTITLED = 61696;
constexpr UINT AFX_IDS_OPENFILE = 61697;
constexpr UINT AFX_IDS_SAVEFILE = 61698;
constexpr UINT AFX_IDS_ALLFILTER = 61699;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61700;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61701;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61702;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61703;
constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 61704;
constexpr UINT AFX_IDP_FAILED_MEMORY_ALLOC = 61705;
constexpr UINT AFX_IDP_COMMAND_FAILURE = 61706;
constexpr UINT AFX_IDP_FAILED_TO_LAUNCH_HELP = 61707;
constexpr UINT AFX_IDP_PARSE_INT = 61708;
constexpr UINT AFX_IDP_PARSE_REAL = 61709;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 61710;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 61711;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 61712;
