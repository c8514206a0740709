// The data-unit dialog of the point-file import, built in code.
#include "ui/DataUnitDlg.h"

#include "app/TobrinDoc.h"
#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

// clang-format off
BEGIN_MESSAGE_MAP(CDataUnitDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDataUnitDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CDataUnitDlg::CDataUnitDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddListBox(IDC_UNIT_LIST), 0, 0, 3, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 1);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 1, 1);
}

BOOL CDataUnitDlg::OnInitDialog() {
    auto* list = static_cast<QListWidget*>(GetDlgItem(IDC_UNIT_LIST));
    list->clear();
    for (const char* name : kDataUnitNames)
        list->addItem(QString::fromUtf8(name));
    CHelpDialog::OnInitDialog();
    SetHelpContext(kHelpContext);
    return TRUE;
}

void CDataUnitDlg::DoDataExchange(CDataExchange* pDX) {
    int index = DataUnitIndex;
    DDX_LBIndex(pDX, IDC_UNIT_LIST, index);
    // A list without a selection leaves the unit as it was.
    if (pDX->m_bSaveAndValidate && index >= 0 && index < DU_COUNT)
        DataUnitIndex = index;
}
