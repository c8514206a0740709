// The exchange between dialog controls and members, with the framework's validation messages.
#include "platform/DataExchange.h"

#include "platform/Dialog.h"
#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {
// The view points into the caller's buffer and copies nothing, so it may be used only while that
// text lives. Null counts as empty text; only spaces and tabs are stripped, so a line break stays
// in and makes the parse fail.
std::string_view Trimmed(const char* text) {
    std::string_view s(text ? text : "");
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Writes value only on full success, so a caller's member keeps its former content when the text
// is refused.
template <class T> bool ParseWhole(const char* text, T& value) {
    std::string_view s = Trimmed(text);
    // std::from_chars accepts a leading minus but not a plus, so without this step "+5" would be
    // refused.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    T v{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Both tests are needed: ec catches text with no number or one too large for T, while ptr
    // catches leftovers. "12abc" parses as 12 with no error, but ptr stops at the 'a'.
    if (ec != std::errc() || ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

// The message box comes first, so that the focus Fail() sets is not taken away again by the box.
void FailWith(CDataExchange* pDX, const CString& message) {
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Fifteen significant digits keep binary rounding noise out of sight: 0.1 shows as "0.1", where
// seventeen would give 0.10000000000000001.
CString Number(double v) {
    CString s;
    s.Format("%.15g", v);
    return s;
}
} // namespace

bool AfxParseInt(const char* text, int& value) {
    return ParseWhole(text, value);
}

bool AfxParseUInt(const char* text, UINT& value) {
    std::string_view s = Trimmed(text);
    // Any leading minus is refused here, so even "-0" fails.
    if (!s.empty() && s.front() == '-')
        return false;
    return ParseWhole(text, value);
}

bool AfxParseDouble(const char* text, double& value) {
    double v = 0;
    // from_chars reads "inf" and "nan" as valid doubles, hence the finite test. It also ignores
    // the locale: "1,5" stops at the comma and is refused.
    if (!ParseWhole(text, v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC) {
    QWidget* w = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears this flag.
    m_bEditLastControl = TRUE;
    return w;
}

void CDataExchange::Fail() {
    m_bFailed = true;
    // An id of 0 means no control has been prepared yet, so there is nothing to focus.
    if (m_pDlgWnd && m_idLastControl)
        m_pDlgWnd->GotoDlgCtrl(m_idLastControl);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    // Returning before PrepareEditCtrl keeps m_idLastControl on the refused control, and the
    // members of later exchanges stay untouched.
    if (pDX->m_bFailed)
        return;
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, value);
        return;
    }
    if (!AfxParseInt(pDX->m_pDlgWnd->GetDlgItemText(nIDC), value))
        FailWith(pDX, AfxLoadString(AFX_IDP_PARSE_INT));
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->m_bFailed)
        return;
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString s;
        // The unsigned format matters above the int range: 4000000000 would otherwise show as a
        // negative number.
        s.Format("%u", value);
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, s);
        return;
    }
    if (!AfxParseUInt(pDX->m_pDlgWnd->GetDlgItemText(nIDC), value))
        FailWith(pDX, AfxLoadString(AFX_IDP_PARSE_INT));
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    if (pDX->m_bFailed)
        return;
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, Number(value));
        return;
    }
    if (!AfxParseDouble(pDX->m_pDlgWnd->GetDlgItemText(nIDC), value))
        FailWith(pDX, AfxLoadString(AFX_IDP_PARSE_REAL));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed)
        return;
    pDX->PrepareEditCtrl(nIDC);
    // Any text is accepted, so this overload cannot fail; a length limit needs a DDV_MaxChars
    // after it.
    if (!pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
    else
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed)
        return;
    pDX->PrepareCtrl(nIDC);
    // A negative member clears the box; cast directly, -1 would become a huge unsigned state.
    if (!pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, value < 0 ? 0u : static_cast<UINT>(value));
    else
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed)
        return;
    pDX->PrepareCtrl(nIDC);
    std::vector<QAbstractButton*> group = pDX->m_pDlgWnd->GetRadioGroup(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button is checked or the group is empty.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = static_cast<int>(i);
        return;
    }
    // -1 (or an index past the group) leaves every button unchecked.
    QButtonGroup* buttons = group.empty() ? nullptr : group.front()->group();
    bool exclusive = buttons && buttons->exclusive();
    // An exclusive QButtonGroup will not let its checked button be unchecked, so with value -1 the
    // old choice would survive the loop. Exclusivity is lifted for the loop and restored only if
    // it was on.
    if (exclusive)
        buttons->setExclusive(false);
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(static_cast<int>(i) == value);
    if (exclusive)
        buttons->setExclusive(true);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->m_bFailed)
        return;
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(nIDC));
    // A missing control or one of another class leaves index as it was, without a message.
    if (!combo)
        return;
    // When filling, an index outside the list becomes -1: with three entries, 2 selects the last
    // and 3 clears the selection. The list must therefore be filled before this call.
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->m_bFailed)
        return;
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(nIDC));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate)
        index = list->currentRow();
    else
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Both bounds are allowed: with 3 and 99999, 3 passes and 2 is refused. The check has no
    // control id of its own and Fail() focuses the last prepared control, so it must directly
    // follow the DDX_ call of its value.
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi, message;
    lo.Format("%d", minVal);
    hi.Format("%d", maxVal);
    AfxFormatString2(message, AFX_IDP_PARSE_INT_RANGE, lo, hi);
    FailWith(pDX, message);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi, message;
    lo.Format("%u", minVal);
    hi.Format("%u", maxVal);
    AfxFormatString2(message, AFX_IDP_PARSE_INT_RANGE, lo, hi);
    FailWith(pDX, message);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    // A NaN fails both comparisons and so counts as out of range.
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString message;
    AfxFormatString2(message, AFX_IDP_PARSE_REAL_RANGE, Number(minVal), Number(maxVal));
    FailWith(pDX, message);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    // A text of exactly nChars passes. The DDX_ call has already stored the text, so a refusal
    // here does not bring back the member's former value.
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate || value.GetLength() <= nChars)
        return;
    CString n, message;
    n.Format("%d", nChars);
    AfxFormatString1(message, AFX_IDP_PARSE_STRING_SIZE, n);
    FailWith(pDX, message);
}
