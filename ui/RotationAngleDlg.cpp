// The rotation-angle dialog of the Rotate transform, built in code.
#include "ui/RotationAngleDlg.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Explains the sign of the angle: 90 is a quarter turn counter-clockwise, -90 the same turn
// clockwise.
const char* const kDirectionNote =
    "The positive direction is along the counter clockwise direction when viewing the entities";
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CRotationAngleDlg, CHelpDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CRotationAngleDlg::OnHelpButton)
END_MESSAGE_MAP()
// clang-format on

CRotationAngleDlg::CRotationAngleDlg(CWnd* pParentWnd) : CHelpDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    QLabel* note = AddStatic(kDirectionNote);
    // Lets the long sentence break into lines; otherwise it would stretch the dialog to its full
    // width.
    note->setWordWrap(true);
    layout->addWidget(note, 0, 0, 1, 2);
    layout->addWidget(AddEdit(IDC_ANGLE), 1, 0);
    layout->addWidget(AddStatic("degrees"), 1, 1);
    layout->addWidget(AddButton(IDOK, "OK"), 0, 2);
    layout->addWidget(AddButton(IDCANCEL, "Cancel"), 1, 2);
    layout->addWidget(AddButton(IDC_HELP_BUTTON, "&Help"), 2, 2);
}

// The number is taken as typed, in degrees, with no range check: negative angles and those above
// 360 reach the caller, who has to convert to radians where those are needed.
void CRotationAngleDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ANGLE, m_dAngle);
}
