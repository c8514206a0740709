#pragma once
// The program's menus: resource 20002, the main frame's menu while no document is open, and 20003,
// the document's menu.  Accelerators are part of the item texts ("\tCtrl+N").

#include "platform/Types.h"

// The menu resources of the main frame and of the document template.
constexpr UINT IDR_MAINFRAME_MENU = 20002;
constexpr UINT IDR_DOCUMENT_MENU = 20003;

// Registers both descriptions with the framework (again, harmlessly, on a second call).
void RegisterMenuResources();
