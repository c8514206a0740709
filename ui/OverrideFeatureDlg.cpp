// The override dialog of an automatic recognition, built in code.
#include "ui/OverrideFeatureDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The kind offered when none of line, arc, circle and ellipse is allowed.
constexpr int kSplineKind = 4;
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(COverrideFeatureDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_LINE, &COverrideFeatureDlg::OnLine)
    ON_BN_CLICKED(IDC_ARC, &COverrideFeatureDlg::OnArc)
    ON_BN_CLICKED(IDC_CIRCLE, &COverrideFeatureDlg::OnCircle)
    ON_BN_CLICKED(IDC_ELLIPSE, &COverrideFeatureDlg::OnEllipse)
    ON_BN_CLICKED(IDC_SPLINE, &COverrideFeatureDlg::OnSpline)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &COverrideFeatureDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

COverrideFeatureDlg::COverrideFeatureDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    // The order line, arc, circle, ellipse, spline is shared by these buttons, the index in
    // m_nChoice, the m_allow array and the ids in OnInitDialog. A kind moved in one of them has to
    // move in all.
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddRadio(IDC_LINE, "&Line", TRUE), 0, 0);
    layout->addWidget(AddRadio(IDC_ARC, "&Arc"), 1, 0);
    layout->addWidget(AddRadio(IDC_CIRCLE, "&Circle"), 2, 0);
    layout->addWidget(AddRadio(IDC_ELLIPSE, "&Ellipse"), 3, 0);
    layout->addWidget(AddRadio(IDC_SPLINE, "&Spline"), 4, 0);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 1);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 1);
}

BOOL COverrideFeatureDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    // Position i here is the button for m_allow[i], which the caller must have filled before the
    // dialog opens; any nonzero entry enables the button.
    const int ids[kKindCount] = {IDC_LINE, IDC_ARC, IDC_CIRCLE, IDC_ELLIPSE, IDC_SPLINE};
    for (int i = 0; i < kKindCount; ++i)
        GetDlgItem(ids[i])->setEnabled(m_allow[i] != 0);
    // Starts from the fallback and lets the first allowed kind among 0 to 3 replace it. With
    // m_allow {0, 0, 1, 1, 1} the loop stops at 2, circle; with {0, 0, 0, 0, 1} it finds nothing
    // and 4 stays. A choice set by the caller beforehand is overwritten.
    m_nChoice = kSplineKind;
    for (int i = 0; i < kSplineKind; ++i) {
        if (m_allow[i]) {
            m_nChoice = i;
            break;
        }
    }
    // Needed after the loop, because the base initialisation ran before m_nChoice was known.
    UpdateData(FALSE);
    return TRUE;
}

void COverrideFeatureDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_LINE, m_nChoice);
}

// Common path of the five button handlers: the number passed must be the button's position counted
// from IDC_LINE, as DDX_Radio uses it to decide which button is checked.
void COverrideFeatureDlg::Choose(int nKind) {
    m_nChoice = nKind;
    UpdateData(FALSE);
}

void COverrideFeatureDlg::OnLine() {
    Choose(0);
}

void COverrideFeatureDlg::OnArc() {
    Choose(1);
}

void COverrideFeatureDlg::OnCircle() {
    Choose(2);
}

void COverrideFeatureDlg::OnEllipse() {
    Choose(3);
}

void COverrideFeatureDlg::OnSpline() {
    Choose(kSplineKind);
}
