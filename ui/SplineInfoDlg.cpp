// The information dialog of a spline, built in code.
#include "ui/SplineInfoDlg.h"

#include "foundation/Interval.h"
#include "geometry/Curve.h"
#include "ui/InfoControlIds.h"

#include <QGridLayout>
#include <QGroupBox>

// Shows the end points and the approximate length of a curve as text. The constructor lays out the
// fields and ties each control id to a string member; OnInitDialog then fills those strings from
// m_pSpline. ChordLength needs no dialog and can be used on any curve.
CSplineInfoDlg::CSplineInfoDlg(CWnd* pParentWnd) : CInfoDialog(kTemplateId, pParentWnd) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddCoordinateGroup("Start Point", IDC_INFO_START_X, IDC_INFO_START_Y, IDC_INFO_START_Z),
                      0, 0, 1, 2);
    layout->addWidget(AddCoordinateGroup("End Point", IDC_INFO_END_X, IDC_INFO_END_Y, IDC_INFO_END_Z), 1, 0,
                      1, 2);
    AddValueRow(layout, 2, "Length:", IDC_INFO_LENGTH);
    AddOkButton(layout, 3);
    Exchange(IDC_INFO_START_X, m_strStartX);
    Exchange(IDC_INFO_START_Y, m_strStartY);
    Exchange(IDC_INFO_START_Z, m_strStartZ);
    Exchange(IDC_INFO_END_X, m_strEndX);
    Exchange(IDC_INFO_END_Y, m_strEndY);
    Exchange(IDC_INFO_END_Z, m_strEndZ);
    Exchange(IDC_INFO_LENGTH, m_strLength);
}

double CSplineInfoDlg::ChordLength(const CCurve& curve) {
    const CInterval range = curve.GetParamRange();
    // A range of 0 to 2 gives a step of 0.002. Each parameter is computed from t0 and i rather
    // than by repeated adding, so rounding errors do not pile up.
    const double t0 = range.Low(), step = (range.High() - range.Low()) / kLengthChords;
    double length = 0.0;
    CPosition previous = curve.PointAt(t0);
    for (int i = 1; i <= kLengthChords; ++i) {
        const CPosition p = curve.PointAt(t0 + i * step);
        // A chord is never longer than its arc, so the sum approaches the true length from below.
        length += (p - previous).Length();
        previous = p;
    }
    return length;
}

BOOL CSplineInfoDlg::OnInitDialog() {
    // Without a spline the strings keep what they held.
    if (m_pSpline) {
        const CInterval range = m_pSpline->GetParamRange();
        const CPosition start = m_pSpline->PointAt(range.Low()), end = m_pSpline->PointAt(range.High());
        m_strStartX = FormatValue(start.X());
        m_strStartY = FormatValue(start.Y());
        m_strStartZ = FormatValue(start.Z());
        m_strEndX = FormatValue(end.X());
        m_strEndY = FormatValue(end.Y());
        m_strEndZ = FormatValue(end.Z());
        m_strLength = FormatValue(ChordLength(*m_pSpline));
    }
    // Called last because the base initialisation moves the strings into the controls; text set
    // after it would not be shown.
    return CInfoDialog::OnInitDialog();
}
