#pragma once
// CScrollPickedDlg, "Scroll Picked Entities": when a pick hits several entities, Prev and Next step
// through the candidates, round from either end, and the one reached replaces the last entity of the
// selection (highlighted in its place).  Accept and Cancel end the dialog; the caller (the view's
// pick) takes it from there.  Both lists belong to the caller and must outlive the dialog.

#include "platform/ObList.h"
#include "ui/HelpDialog.h"

class CScrollPickedDlg : public CHelpDialog {
public:
    static constexpr UINT kTemplateId = 20035;
    static constexpr int IDC_PREV = 1050;
    static constexpr int IDC_NEXT = 1051;
    static constexpr int IDC_HELP_BUTTON = 1052;

    explicit CScrollPickedDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnPrev();
    void OnNext();

    CObList* m_pCandidates = nullptr;
    CObList* m_pSelection = nullptr;
    POSITION m_posCurrent = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    // The current candidate in place of the selection's last entity, then the views redrawn.
    void HighlightCurrent();
};
