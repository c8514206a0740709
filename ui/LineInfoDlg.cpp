// The information dialog of a line, built in code.
#include "ui/LineInfoDlg.h"

#include "geometry/Line.h"
#include "ui/InfoControlIds.h"

#include <QGridLayout>
#include <QGroupBox>

// Lays out the line dialog in its constructor and ties each value control to a string member. The
// numbers come later: OnInitDialog formats them from m_pLine into those strings, then hands over
// to the base class. The caller therefore has to set m_pLine after construction and before the
// dialog is initialised.
CLineInfoDlg::CLineInfoDlg(CWnd* pParentWnd) : CInfoDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    // Each group spans both grid columns in rows 0 to 2; the length row and the OK button follow
    // in rows 3 and 4.
    layout->addWidget(AddCoordinateGroup("Start Point", IDC_INFO_START_X, IDC_INFO_START_Y, IDC_INFO_START_Z),
                      0, 0, 1, 2);
    layout->addWidget(AddCoordinateGroup("End Point", IDC_INFO_END_X, IDC_INFO_END_Y, IDC_INFO_END_Z), 1, 0,
                      1, 2);
    layout->addWidget(AddCoordinateGroup("Direction", IDC_INFO_AXIS_X, IDC_INFO_AXIS_Y, IDC_INFO_AXIS_Z), 2,
                      0, 1, 2);
    AddValueRow(layout, 3, "Length:", IDC_INFO_LENGTH);
    AddOkButton(layout, 4);
    Exchange(IDC_INFO_START_X, m_strStartX);
    Exchange(IDC_INFO_START_Y, m_strStartY);
    Exchange(IDC_INFO_START_Z, m_strStartZ);
    Exchange(IDC_INFO_END_X, m_strEndX);
    Exchange(IDC_INFO_END_Y, m_strEndY);
    Exchange(IDC_INFO_END_Z, m_strEndZ);
    Exchange(IDC_INFO_AXIS_X, m_strDirX);
    Exchange(IDC_INFO_AXIS_Y, m_strDirY);
    Exchange(IDC_INFO_AXIS_Z, m_strDirZ);
    Exchange(IDC_INFO_LENGTH, m_strLength);
}

BOOL CLineInfoDlg::OnInitDialog() {
    // Without a line the strings keep their empty defaults and the dialog still opens.
    if (m_pLine) {
        const CPosition start = m_pLine->GetStartPoint(), end = m_pLine->GetEndPoint();
        // From (1, 2, 3) to (4, 6, 3) the difference is (3, 4, 0) and chord is 5, so the direction
        // reads 0.6, 0.8, 0.
        CVector dir = end - start;
        const double chord = dir.Length();
        // A line without length has no direction: it shows 0, 0, 0 rather than not-a-number.
        if (chord > 0.0)
            dir = CVector(dir.X() / chord, dir.Y() / chord, dir.Z() / chord);
        else
            dir = CVector(0.0, 0.0, 0.0);
        m_strStartX = FormatValue(start.X());
        m_strStartY = FormatValue(start.Y());
        m_strStartZ = FormatValue(start.Z());
        m_strEndX = FormatValue(end.X());
        m_strEndY = FormatValue(end.Y());
        m_strEndZ = FormatValue(end.Z());
        m_strDirX = FormatValue(dir.X());
        m_strDirY = FormatValue(dir.Y());
        m_strDirZ = FormatValue(dir.Z());
        // The length is the line's own GetLength(), not chord, which only scales the direction.
        m_strLength = FormatValue(m_pLine->GetLength());
    }
    // Runs last, because the base initialisation is what moves the member strings into the
    // controls.
    return CInfoDialog::OnInitDialog();
}
