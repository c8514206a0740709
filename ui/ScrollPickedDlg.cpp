// The dialog that scrolls through the candidates of one pick, built in code.
#include "ui/ScrollPickedDlg.h"

#include "app/TobrinDoc.h"
#include "foundation/GeoEntity.h"

#include <QGridLayout>
#include <QPushButton>

// clang-format off
BEGIN_MESSAGE_MAP(CScrollPickedDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_PREV, &CScrollPickedDlg::OnPrev)
    ON_BN_CLICKED(IDC_NEXT, &CScrollPickedDlg::OnNext)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CScrollPickedDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CScrollPickedDlg::CScrollPickedDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddButton(IDC_PREV, "&Prev"), 0, 0);
    layout->addWidget(AddButton(IDC_NEXT, "&Next"), 0, 1);
    layout->addWidget(AddButton(IDOK, "&Accept"), 1, 0);
    layout->addWidget(AddButton(IDCANCEL, "&Cancel"), 1, 1);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&HELP"), 1, 2);
}

// Starts at the first candidate without highlighting it, so the selection stays as the caller left
// it until a button is pressed, and the first Next goes to the second candidate. A missing or
// empty list leaves the position null, which turns Prev and Next into no-ops.
BOOL CScrollPickedDlg::OnInitDialog() {
    CHelpDialog::OnInitDialog();
    m_posCurrent = m_pCandidates ? m_pCandidates->GetHeadPosition() : nullptr;
    return TRUE;
}

void CScrollPickedDlg::OnPrev() {
    if (!m_posCurrent)
        return;
    // GetPrev moves the position itself and makes it null when it steps off the head. With
    // candidates A, B, C, Prev at A therefore wraps to C.
    m_pCandidates->GetPrev(m_posCurrent);
    if (!m_posCurrent)
        m_posCurrent = m_pCandidates->GetTailPosition();
    HighlightCurrent();
}

void CScrollPickedDlg::OnNext() {
    if (!m_posCurrent)
        return;
    // The mirror of OnPrev: Next at C wraps to A, and a single candidate is simply reached again.
    m_pCandidates->GetNext(m_posCurrent);
    if (!m_posCurrent)
        m_posCurrent = m_pCandidates->GetHeadPosition();
    HighlightCurrent();
}

void CScrollPickedDlg::HighlightCurrent() {
    if (!m_pSelection || !m_posCurrent)
        return;
    // The old entity is deselected before the new one is selected, so when both are the same
    // entity it ends up highlighted. The tail is removed even if it is not a CGeoEntity, which
    // keeps the count of the selection unchanged.
    if (!m_pSelection->IsEmpty())
        if (auto* last = dynamic_cast<CGeoEntity*>(m_pSelection->RemoveTail()))
            last->SetSelected(FALSE);
    CObject* current = m_pCandidates->GetAt(m_posCurrent);
    if (auto* entity = dynamic_cast<CGeoEntity*>(current))
        entity->SetSelected(TRUE);
    m_pSelection->AddTail(current);
    if (CTobrinDoc* doc = GetActiveDoc())
        doc->RedrawAllViews();
}
