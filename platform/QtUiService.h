#pragma once
// The user-interface service of the program: real message boxes (QMessageBox), modal dialogs
// (QDialog::exec), QFileDialog and QColorDialog, popup menus (QMenu::exec), the desktop's opener for
// the help file and the system clipboard.  A busy cursor is set aside while the user is asked.

#include "platform/UiService.h"

class CQtUiService : public CUiService {
public:
    int ShowMessageBox(const CString& text, const CString& caption, UINT nType) override;
    int RunModalDialog(CDialog& dlg) override;
    int RunFileDialog(CFileDialog& dlg) override;
    int RunColorDialog(CColorDialog& dlg) override;
    UINT TrackPopupMenu(CMenu& menu, int x, int y) override;
    BOOL OpenHelpFile(const CString& path, UINT nCmd, DWORD dwData) override;
    BOOL SetClipboardImage(const QImage& image) override;
};
