#pragma once
// The user-interface service: everything that would stop the program to ask the user (message
// boxes, modal dialogs, the file and colour dialogs, popup menus), and the desktop services (help,
// clipboard).  The program's GUI installs nothing and gets the Qt implementation (QtUiService); tests
// install a CUiRecorder, which records every text and answers from a script, so that no test ever
// waits on a real window.  This header includes no widget header.

#include "platform/String.h"
#include "platform/Types.h"

class CDialog;
class CFileDialog;
class CColorDialog;
class CMenu;
class QImage;

class CUiService {
public:
    virtual ~CUiService() = default;

    // Shows a message box; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT nType) = 0;
    // Runs a dialog modally (its OnInitDialog first); returns its result, IDCANCEL when it was closed
    // without one.
    virtual int RunModalDialog(CDialog& dlg) = 0;
    // Runs a file dialog; IDOK with the chosen path stored in the dialog, or IDCANCEL.
    virtual int RunFileDialog(CFileDialog& dlg) = 0;
    // Runs a colour dialog; IDOK with the chosen colour stored in the dialog, or IDCANCEL.
    virtual int RunColorDialog(CColorDialog& dlg) = 0;
    // Shows a popup menu at a screen point; the command id chosen, or 0.
    virtual UINT TrackPopupMenu(CMenu& menu, int x, int y) = 0;
    // Opens the help file (which exists) at a help command and context id.
    virtual BOOL OpenHelpFile(const CString& path, UINT nCmd, DWORD dwData) = 0;
    // Puts an image on the clipboard.
    virtual BOOL SetClipboardImage(const QImage& image) = 0;
};

// The service in use: the one installed last, or the Qt implementation.
CUiService& AfxGetUiService();
// Installs a service (not owned) and returns the previous one; null goes back to the Qt implementation.
CUiService* AfxSetUiService(CUiService* pService);
