// The user-view label dialog, built in code.
#include "ui/UserViewDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Asks for one line of text, which DoDataExchange moves between the edit field and m_strLabel.
CUserViewDlg::CUserViewDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic("Label:"), 0, 0);
    layout->addWidget(AddEdit(IDC_LABEL), 0, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 2);
}

void CUserViewDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The label is passed on as typed, with no check for length or emptiness.
    DDX_Text(pDX, IDC_LABEL, m_strLabel);
}
