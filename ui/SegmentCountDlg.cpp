// The span-count dialog of the spline measurement, built in code.
#include "ui/SegmentCountDlg.h"

#include "algorithms/SplineFit.h"
#include "app/TobrinDoc.h"
#include "geometry/NurbsCurve.h"
#include "platform/WaitCursor.h"
#include "ui/GraphicsView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {
// Measured splines are open cubic least-squares approximations.
constexpr int kSplineDegree = 3;
} // namespace

CSegmentCountDlg::CSegmentCountDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd) {
    setWindowTitle("Adjust Number of Segments");
    m_pSlider = new QSlider(Qt::Horizontal, this);
    AddControl(IDC_TRACKBAR, m_pSlider);
    m_pCountLabel = AddStatic("", IDC_COUNT_LABEL);
    m_pLowLabel = AddStatic("", IDC_LOW_LABEL);
    m_pHighLabel = AddStatic("", IDC_HIGH_LABEL);
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddStatic("Number of Segments:"), 0, 0);
    layout->addWidget(m_pCountLabel, 0, 1);
    layout->addWidget(m_pSlider, 1, 0, 1, 3);
    layout->addWidget(m_pLowLabel, 2, 0, Qt::AlignLeft);
    layout->addWidget(m_pHighLabel, 2, 2, Qt::AlignRight);
    layout->addWidget(AddButton(IDOK, "OK"), 3, 2);
    // Setting the slider's value from code emits neither signal, so OnInitDialog has to fill the
    // labels and build the first preview itself.
    QObject::connect(m_pSlider, &QSlider::sliderMoved, [this](int pos) { OnThumbTrack(pos); });
    QObject::connect(m_pSlider, &QSlider::sliderReleased, [this] { OnThumbPosition(m_pSlider->value()); });
}

BOOL CSegmentCountDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The step is a divisor below, so zero and negative values are raised to 1.
    if (m_nStep < 1)
        m_nStep = 1;
    // There is nothing to choose here. OK is given only when the fit succeeds, because
    // BuildPreview has already ended the dialog with Cancel when it fails.
    if (m_nHigh <= 2) {
        m_nCount = m_nHigh;
        if (BuildPreview())
            EndDialog(IDOK);
        return FALSE;
    }
    // Starts at the middle count, rounded down to a multiple of the step. Low 4, high 21 and step
    // 4 give 25 / 2 = 12, then 4 * (12 / 4) = 12.
    m_nCount = m_nStep * ((m_nHigh + m_nLow) / 2 / m_nStep);
    // The slider counts steps from 1, not segments. In the same example it runs from 1 to 17 / 4 +
    // 1 = 5 and starts at (12 - 4) / 4 + 1 = 3.
    m_pSlider->setRange(1, (m_nHigh - m_nLow) / m_nStep + 1);
    m_pSlider->setValue((m_nCount - m_nLow) / m_nStep + 1);
    ShowLabels();
    BuildPreview();
    return TRUE;
}

void CSegmentCountDlg::OnThumbTrack(int position) {
    // Turns the slider position back into a count: position 1 is m_nLow, and position 3 with low 4
    // and step 4 is 12.
    m_nCount = (position - 1) * m_nStep + m_nLow;
    ShowLabels();
}

void CSegmentCountDlg::OnThumbPosition(int position) {
    // Sets the count first, since BuildPreview fits whatever m_nCount holds.
    OnThumbTrack(position);
    BuildPreview();
}

void CSegmentCountDlg::ShowLabels() {
    m_strCount.Format("%d", m_nCount);
    m_strHigh.Format("%d", m_nHigh);
    m_strLow.Format("%d", m_nLow);
    m_pCountLabel->setText(QString::fromStdString(m_strCount.str()));
    m_pHighLabel->setText(QString::fromStdString(m_strHigh.str()));
    m_pLowLabel->setText(QString::fromStdString(m_strLow.str()));
}

BOOL CSegmentCountDlg::BuildPreview() {
    CTobrinDoc* doc = GetActiveDoc();
    // The old preview goes before the new fit, so the document holds at most one of them, and a
    // failed fit leaves none and a null m_pPreview.
    if (m_pPreview && doc) {
        doc->DeleteEntity(m_pPreview);
        m_pPreview = nullptr;
    }
    CWaitCursor wait;
    int status = 0;
    CNurbsCurve* spline = fit_nurbs_curve(m_pCloud, kSplineDegree, m_nCount, 0, nullptr, &status);
    // A curve that comes back with a nonzero status, or with no document to take it, has no other
    // owner yet and is deleted here.
    if (!spline || status != 0 || !doc) {
        delete spline;
        EndDialog(IDCANCEL);
        return FALSE;
    }
    spline->SetPlanarState(0);
    spline->SetChordTolerance(ActiveDisplayTolerance());
    doc->AddEntity(spline);
    m_pPreview = spline;
    doc->RedrawAllViews();
    return TRUE;
}
