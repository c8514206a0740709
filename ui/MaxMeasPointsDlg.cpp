// The measurement-count dialog, built in code, and the profile values its Save writes.
#include "ui/MaxMeasPointsDlg.h"

#include "app/TobrinDoc.h"
#include "platform/DataExchange.h"
#include "platform/WinApp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The fewest points that define each feature.
constexpr int kMinLine = 2, kMinCircle = 3, kMinArc = 3, kMinSpline = 4, kMinEllipse = 5, kMinSetPlane = 3;
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMaxMeasPointsDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_SAVE, &CMaxMeasPointsDlg::OnSave)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CMaxMeasPointsDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CMaxMeasPointsDlg::CMaxMeasPointsDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    struct Row {
        const char* label;
        int nID;
        const char* minimum;
    };
    // The third column is plain text; the limits that are enforced are the kMin constants used in
    // DoDataExchange, so a changed minimum has to be changed in both places.
    const Row rows[] = {
        {"Line:", IDC_LINE, "Points   (  >= 2 )"},
        {"Circle:", IDC_CIRCLE, "(  >= 3 )"},
        {"Arc:", IDC_ARC, "(  >= 3 )"},
        {"Spline:", IDC_SPLINE, "(  >= 4 )"},
        {"Ellipse:", IDC_ELLIPSE, "(  >= 5 )"},
        {"Set Plane:", IDC_SET_PLANE, "(  >= 3 )"},
    };
    auto* layout = new QGridLayout(this);
    int row = 0;
    // The table index becomes the grid row, so the order of the table is the order on screen:
    // "Line:" in row 0 down to "Set Plane:" in row 5.
    for (const Row& r : rows) {
        layout->addWidget(AddStatic(r.label), row, 0);
        layout->addWidget(AddEdit(r.nID), row, 1);
        layout->addWidget(AddStatic(r.minimum), row, 2);
        ++row;
    }
    layout->addWidget(AddButton(IDOK, "OK"), 0, 3);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 3);
    layout->addWidget(AddButton(IDC_SAVE, "&Save"), 2, 3);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "Help"), 3, 3);
}

BOOL CMaxMeasPointsDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    // Gives the Help button this dialog's own page.
    SetHelpContext(kHelpContext);
    return TRUE;
}

// Each range check directly follows the transfer of its own field, so the member already holds the
// entered number when it is tested. Both ends are allowed: for an arc 3 and 99999 pass, 2 and
// 100000 do not. A new count needs such a pair here, a table row, a profile key and a line in
// SetCounts and GetCounts.
void CMaxMeasPointsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ARC, m_nArc);
    DDV_MinMaxInt(pDX, m_nArc, kMinArc, kMaxCount);
    DDX_Text(pDX, IDC_CIRCLE, m_nCircle);
    DDV_MinMaxInt(pDX, m_nCircle, kMinCircle, kMaxCount);
    DDX_Text(pDX, IDC_ELLIPSE, m_nEllipse);
    DDV_MinMaxInt(pDX, m_nEllipse, kMinEllipse, kMaxCount);
    DDX_Text(pDX, IDC_LINE, m_nLine);
    DDV_MinMaxInt(pDX, m_nLine, kMinLine, kMaxCount);
    DDX_Text(pDX, IDC_SET_PLANE, m_nSetPlane);
    DDV_MinMaxInt(pDX, m_nSetPlane, kMinSetPlane, kMaxCount);
    DDX_Text(pDX, IDC_SPLINE, m_nSpline);
    DDV_MinMaxInt(pDX, m_nSpline, kMinSpline, kMaxCount);
}

void CMaxMeasPointsDlg::OnSave() {
    // Runs DoDataExchange in the reading direction, so the members written below hold what the
    // fields show now, not the counts the dialog opened with.
    if (!UpdateData(TRUE))
        return;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Pairs each profile key with its member. The key strings are the stored format: a renamed key
    // would leave the values already saved under the old name unread.
    const struct {
        const char* key;
        int value;
    } entries[] = {{"Line", m_nLine},       {"Circle", m_nCircle}, {"Arc", m_nArc},
                   {"Ellipse", m_nEllipse}, {"Spline", m_nSpline}, {"SetPlane", m_nSetPlane}};
    for (const auto& e : entries)
        pApp->WriteProfileInt(kAutoMeasureSection, e.key, e.value);
}

// The array is indexed by the AM_ constants, not by the order of the lines here, and must have an
// element at each of the six. Nothing is range-checked at this point, and the fields change only
// with the next exchange, so the call belongs before the dialog is shown.
void CMaxMeasPointsDlg::SetCounts(const int counts[]) {
    m_nLine = counts[AM_LINE];
    m_nCircle = counts[AM_CIRCLE];
    m_nArc = counts[AM_ARC];
    m_nSpline = counts[AM_SPLINE];
    m_nEllipse = counts[AM_ELLIPSE];
    m_nSetPlane = counts[AM_SETPLANE];
}

// Copies the members, not the text of the fields, so the result is as recent as the last exchange.
// Elements of the array other than these six are left as they were.
void CMaxMeasPointsDlg::GetCounts(int counts[]) const {
    counts[AM_LINE] = m_nLine;
    counts[AM_CIRCLE] = m_nCircle;
    counts[AM_ARC] = m_nArc;
    counts[AM_SPLINE] = m_nSpline;
    counts[AM_ELLIPSE] = m_nEllipse;
    counts[AM_SETPLANE] = m_nSetPlane;
}
