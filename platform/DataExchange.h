#pragma once
// Dialog data exchange: DoDataExchange calls a DDX_ function per control, to fill the control from a
// member (UpdateData(FALSE)) or to take the member back from the control (UpdateData(TRUE)), each
// DDX_ of a value optionally followed by a DDV_ check:
//
//     void CMaxMeasPointsDlg::DoDataExchange(CDataExchange* pDX) {
//         DDX_Text(pDX, 1012, m_nArc);
//         DDV_MinMaxInt(pDX, m_nArc, 3, 99999);
//         DDX_Radio(pDX, 1024, m_nChoice);
//     }
//
// A refused value shows the framework's message ("Please enter an integer.", "Please enter a
// number.", "Please enter an integer between %1 and %2.", ...), puts the focus on the control (an
// edit's text selected), and the exchanges after it do nothing; UpdateData returns FALSE and the
// dialog stays open.  This header includes no widget header.

#include "platform/String.h"
#include "platform/Types.h"

class CDialog;
class QWidget;

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control of the id, remembered as the one the next DDV_ checks.
    QWidget* PrepareCtrl(int nIDC);
    QWidget* PrepareEditCtrl(int nIDC);
    // The value of the last control was refused (its message shown): focus it, stop the exchange.
    void Fail();

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
    bool m_bFailed = false;
};

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A check box: 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The radio group that starts at nIDC: the index of the checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// A drop-down list or a list box: the index of the selection, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// The number parsers of the exchange: blanks around the number are allowed, anything else is not;
// a value out of range or not finite is refused.
bool AfxParseInt(const char* text, int& value);
bool AfxParseUInt(const char* text, UINT& value);
bool AfxParseDouble(const char* text, double& value);
