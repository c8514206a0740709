// The fillet-radius dialog of the fillet construction, built in code.
#include "ui/FilletRadiusDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds a one-field dialog whose radius edit and m_dRadius are linked by the shared id
// IDC_RADIUS.
CFilletRadiusDlg::CFilletRadiusDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic("Radius:"), 0, 0);
    layout->addWidget(AddEdit(IDC_RADIUS), 0, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 2);
}

void CFilletRadiusDlg::DoDataExchange(CDataExchange* pDX) {
    // Runs both ways, so the radius offered on opening is overwritten by the typed one on OK.
    DDX_Text(pDX, IDC_RADIUS, m_dRadius);
}
