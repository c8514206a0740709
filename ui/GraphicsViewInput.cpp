// Keys of the graphics view: RETURN completes the current step of the command that runs.  (The other
// keys, the mouse and ESC come with the view's input handling.)
#include "ui/GraphicsView.h"

#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/PntCloud.h"
#include "platform/MessageBox.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
// "No measured point" and "Insufficient number of measured points".
constexpr UINT IDS_NO_MEASURED_POINT = 61470;
constexpr UINT IDS_TOO_FEW_POINTS = 61468;
// Views zoomed in further than this keep the finest display tolerance.
constexpr double kMaxToleranceScale = 100.0;

// The fewest points RETURN accepts for a measurement of the kind.
int MinimumPoints(int kind) {
    switch (kind) {
    case MEASURE_LINE:
        return 2;
    case MEASURE_CIRCLE:
    case MEASURE_ARC:
    case MEASURE_PLANE:
        return 3;
    case MEASURE_SPLINE:
        return 4;
    case MEASURE_ELLIPSE:
        return 5;
    default:
        return 0;
    }
}
} // namespace

double CGraphicsView::GetDisplayTolerance() const {
    return m_dBaseTolerance / std::min(m_dScale, kMaxToleranceScale);
}

void CGraphicsView::OnReturnKey(UINT, UINT, UINT) {
    CTobrinDoc* doc = GetDocument();
    if (!doc)
        return;
    if (CommandMode == MODE_MEASURE) {
        CPntCloud* cloud = doc->m_pMeasureCloud;
        if (!cloud) {
            AfxMessageBox(IDS_NO_MEASURED_POINT);
            return;
        }
        if (cloud->GetCount() < MinimumPoints(doc->m_nMeasureKind)) {
            AfxMessageBox(IDS_TOO_FEW_POINTS);
            return;
        }
        doc->FinishMeasurement();
    }
    // Idle and recognised: the automatic recognition of the gathered points comes with its own code.
}

void CGraphicsView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OnReturnKey(0x0D, static_cast<UINT>(e->isAutoRepeat() ? 2 : 1), 0);
        return;
    }
    CView::keyPressEvent(e);
}
