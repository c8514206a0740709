// The one-way exchange and the layout helpers of the entity information dialogs.
#include "ui/InfoDialog.h"

#include "platform/DataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Shows computed texts in read-only labels. Derived dialogs bind each text member to a control id
// through Exchange, and DoDataExchange later copies every bound text out to its label. Bindings
// must therefore be made before the controls are filled.
CInfoDialog::CInfoDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CString CInfoDialog::FormatValue(double value) {
    CString s;
    s.Format("%2.7G", value);
    return s;
}

// Keeps a pointer, not a copy: the text must outlive the exchanges, and its value at the time of
// the exchange is what shows.
void CInfoDialog::Exchange(int nID, CString& text) {
    m_bindings.push_back({nID, &text});
}

void CInfoDialog::DoDataExchange(CDataExchange* pDX) {
    // The values only go out: the controls are labels, and OK takes nothing back.
    if (pDX->m_bSaveAndValidate)
        return;
    for (const Binding& b : m_bindings)
        DDX_Text(pDX, b.nID, *b.pText);
}

QGroupBox* CInfoDialog::AddCoordinateGroup(const char* lpszTitle, int nIDX, int nIDY, int nIDZ) {
    auto* group = new QGroupBox(QString::fromUtf8(lpszTitle), this);
    auto* layout = new QGridLayout(group);
    const struct {
        const char* label;
        int nID;
    } rows[] = {{"x:", nIDX}, {"y:", nIDY}, {"z:", nIDZ}};
    int row = 0;
    for (const auto& r : rows) {
        layout->addWidget(AddStatic(r.label), row, 0);
        QLabel* value = AddStatic("", r.nID);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Reserves room for a signed number in exponent form, so long values are not cut off.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000E+000")));
        layout->addWidget(value, row, 1);
        ++row;
    }
    // The group is a child of the dialog but in no layout yet; the caller places it.
    return group;
}

void CInfoDialog::AddValueRow(QGridLayout* pLayout, int nRow, const char* lpszLabel, int nID) {
    pLayout->addWidget(AddStatic(lpszLabel), nRow, 0);
    QLabel* value = AddStatic("", nID);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLayout->addWidget(value, nRow, 1);
}

void CInfoDialog::AddOkButton(QGridLayout* pLayout, int nRow) {
    pLayout->addWidget(AddButton(IDOK, "OK"), nRow, 0, 1, 2, Qt::AlignHCenter);
}
