#pragma once
// CColorDialog: the framework's colour chooser, run through the user-interface service (a
// QColorDialog in the program, a script in tests).  Colours are RGB values with red in the low byte.
// This header includes no widget header.

#include "platform/Object.h"
#include "platform/Types.h"

class CWnd;

class CColorDialog : public CObject {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    ~CColorDialog() override = default;

    // IDOK with the chosen colour, or IDCANCEL.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }

    struct {
        COLORREF rgbResult = 0;
        DWORD Flags = 0;
    } m_cc;
    CWnd* m_pParentWnd;
};
