// Automatic recognition of points gathered while no measure command runs.  RETURN asks which
// feature the points describe: each of a line, a circle or arc and an ellipse is fitted on a scratch
// entity, judged by its RMS deviation over a size of the feature, and the best that passes wins; with
// none a spline is built.  The feature is built like a measured one, and a copy of the points is
// kept so that ESC can have them rebuilt as another kind through the override dialog.
#include "app/TobrinDoc.h"

#include "algorithms/CircleFit.h"
#include "algorithms/EllipseFit.h"
#include "algorithms/LineFit.h"
#include "algorithms/SortValues.h"
#include "app/CommandMode.h"
#include "foundation/DevCloud.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "ui/MainFrame.h"
#include "ui/OverrideFeatureDlg.h"

#include <cmath>

namespace {

// String id of "POINT entity is recognized"; the next five follow in measure-kind order.
constexpr UINT IDS_POINT_RECOGNIZED = 61462;
// A fit passes when its RMS deviation is below this part of the feature's size.
constexpr double kMaxFitRatio = 0.01;
// Circles and ellipses larger than 160 inches are no measured feature (times the unit factor).
constexpr double kMaxFeatureInches = 160.0;
// An arc must sweep more than 20 degrees to count as one.
constexpr double kMinArcSweep = 0.3490658503988;
// An ellipse whose minor axis exceeds 0.9 of its major one is taken for a circle.
constexpr double kMaxEllipseAxisRatio = 0.9;
// The ellipse test needs this many points.
constexpr int kEllipseTestPoints = 6;
// The override offers a spline from 4 points and an ellipse from 5.
constexpr int kSplineOverridePoints = 4;
constexpr int kEllipseOverridePoints = 5;
// The ratio of a test that did not pass, so that it sorts behind every candidate.
constexpr double kNoCandidate = 1e10;
constexpr double kPi = 3.141592653589793;

enum FitTest : int { TEST_LINE = 0, TEST_CIRCLE = 1, TEST_ELLIPSE = 2 };

// The override dialog's radio buttons (line, arc, circle, ellipse, spline) as measure kinds.
constexpr int kDialogKinds[COverrideFeatureDlg::kKindCount] = {MEASURE_LINE, MEASURE_ARC, MEASURE_CIRCLE,
                                                               MEASURE_ELLIPSE, MEASURE_SPLINE};

void ShowRecognizedKind(int kind) {
    if (CMainFrame* frame = GetMainFrame())
        frame->SetStatusPrompt(IDS_POINT_RECOGNIZED + static_cast<UINT>(kind));
}

} // namespace

double RmsOfValues(const CDevCloud* deviations) {
    const int n = deviations ? deviations->GetCount() : 0;
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        CPosition foot;
        CVector direction;
        double d = 0.0;
        int valid = 0;
        deviations->GetDeviation(i, foot, direction, d, valid);
        sum += d * d;
    }
    return std::sqrt(sum / n);
}

void TestFeatureFit(CTobrinDoc* doc, int test, BOOL& pass, double& ratio) {
    pass = FALSE;
    CPntCloud* cloud = doc->m_pMeasureCloud;
    if (!cloud)
        return;
    const double maxSize = kMaxFeatureInches * doc->m_dUnitFactor;
    CDevCloud deviations;
    switch (test) {
    case TEST_LINE: {
        CLine line;
        line.SetPlanarState(0);
        if (FitLineToCloud(cloud, &line, &deviations) != 0)
            return;
        ratio = RmsOfValues(&deviations) / line.GetLength();
        pass = ratio < kMaxFitRatio;
        return;
    }
    case TEST_CIRCLE: {
        CArc arc;
        if (FitArcToCloud(cloud, &arc, &deviations) != 0)
            return;
        const double d = 2.0 * arc.GetRadius();
        ratio = RmsOfValues(&deviations) / d;
        pass = ratio < kMaxFitRatio && d < maxSize && arc.GetSweepAngle() > kMinArcSweep;
        return;
    }
    case TEST_ELLIPSE: {
        CEllipse ellipse;
        if (FitEllipseToCloud(cloud, &ellipse, &deviations, 0.0, 0) != 0)
            return;
        const double a = ellipse.GetMajorAxis(), b = ellipse.GetMinorAxis();
        ratio = RmsOfValues(&deviations) / b;
        pass = ratio < kMaxFitRatio && a < maxSize && kMaxEllipseAxisRatio * a > b;
        return;
    }
    default:
        return;
    }
}

void ClassifyCloud(CTobrinDoc* doc, int& kind) {
    for (int& allow : doc->m_allowOverride)
        allow = 0;
    CPntCloud* cloud = doc->m_pMeasureCloud;
    const int n = cloud ? cloud->GetCount() : 0;

    const int testKinds[3] = {MEASURE_LINE, MEASURE_CIRCLE, MEASURE_ELLIPSE};
    double ratios[3] = {kNoCandidate, kNoCandidate, kNoCandidate};
    int candidates = 0, found = MEASURE_SPLINE;
    for (int test = TEST_LINE; test <= TEST_ELLIPSE; ++test) {
        if (test == TEST_ELLIPSE && n < kEllipseTestPoints)
            break;
        BOOL pass = FALSE;
        double ratio = kNoCandidate;
        TestFeatureFit(doc, test, pass, ratio);
        // A ratio that is not a number would sort anywhere: such a fit passes nothing.
        if (pass && std::isfinite(ratio)) {
            ratios[test] = ratio;
            found = testKinds[test];
            ++candidates;
        }
    }
    if (candidates > 1) {
        int order[3];
        SortWithIndex(ratios, order, 3, 1);
        found = testKinds[order[0]];
    }
    if (found == MEASURE_CIRCLE) {
        // A circle candidate that covers no more than half a turn is an arc.
        CArc arc;
        CDevCloud deviations;
        if (FitArcToCloud(cloud, &arc, &deviations) == 0 && !(arc.GetSweepAngle() > kPi))
            found = MEASURE_ARC;
    }
    kind = found;

    delete doc->m_pRecognized;
    doc->m_pRecognized = cloud ? new CPntCloud(*cloud) : nullptr;

    doc->m_allowOverride[MEASURE_LINE] = 1;
    doc->m_allowOverride[MEASURE_CIRCLE] = 1;
    doc->m_allowOverride[MEASURE_ARC] = 1;
    doc->m_allowOverride[MEASURE_SPLINE] = n >= kSplineOverridePoints ? 1 : 0;
    doc->m_allowOverride[MEASURE_ELLIPSE] = n >= kEllipseOverridePoints ? 1 : 0;
    doc->m_allowOverride[kind] = 0;
}

BOOL CTobrinDoc::AutoRecognizeFeature() {
    const int n = m_pMeasureCloud ? m_pMeasureCloud->GetCount() : 0;
    if (n == 0)
        return FALSE;
    int kind = MEASURE_POINT;
    if (n <= 2) {
        kind = n == 1 ? MEASURE_POINT : MEASURE_LINE;
        delete m_pRecognized;
        m_pRecognized = nullptr;
    } else {
        ClassifyCloud(this, kind);
    }
    ShowRecognizedKind(kind);

    CPntCloud* cloud = m_pMeasureCloud;
    m_pMeasureCloud = nullptr;
    // Only what this build makes counts as the recognised feature: a later override must never
    // delete an entity built before.
    m_pLastBuilt = nullptr;
    if (!BuildEntityFromPoints(cloud, kind, TRUE)) {
        m_pLastBuilt = nullptr;
        RedrawAllViews();
        return FALSE;
    }
    DeleteEntity(cloud);
    RedrawAllViews();
    return TRUE;
}

BOOL CTobrinDoc::OverrideRecognizedFeature() {
    CPntCloud* cloud = m_pRecognized;
    if (!cloud) {
        CommandMode = MODE_IDLE;
        return FALSE;
    }
    m_pRecognized = nullptr;
    AddEntity(cloud);
    RedrawAllViews();

    COverrideFeatureDlg dlg;
    for (int i = 0; i < COverrideFeatureDlg::kKindCount; ++i)
        dlg.m_allow[i] = m_allowOverride[kDialogKinds[i]];
    BOOL result = TRUE;
    if (dlg.DoModal() != IDOK || dlg.m_nChoice < 0 || dlg.m_nChoice >= COverrideFeatureDlg::kKindCount) {
        DeleteEntity(cloud);
        RedrawAllViews();
    } else {
        const int kind = kDialogKinds[dlg.m_nChoice];
        if (m_pLastBuilt) {
            CGeoEntity* built = m_pLastBuilt;
            m_pLastBuilt = nullptr;
            DeleteEntity(built);
        }
        if (BuildEntityFromPoints(cloud, kind, TRUE))
            DeleteEntity(cloud);
        else
            result = FALSE;
        RedrawAllViews();
    }
    CommandMode = MODE_IDLE;
    return result;
}
