// The two curve-editing engines of the Edit commands: trimming or extending one end of a line, arc
// or spline to a new parameter, and breaking one of them into two pieces at a parameter.  The view's
// edit clicks find the parameters (an intersection or the picked position), keep the undo copies
// and put the changed and new entities in m_lastCreated; these only change the curves.
//
// Parameters: a line's distance from its start (0 to its length), an arc's angle in radians (start
// to start + sweep), a NURBS curve's own parameter within the range of its record.  A spline is
// never extended itself: the piece beyond its range is a straight line along its end tangent, and
// never trimmed to nothing: a trim that would leave no range leaves it as it was.
#include "app/TobrinDoc.h"

#include "algorithms/ExtendedCurve.h"
#include "algorithms/Frames.h"
#include "app/PickMarker.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"

#include <cmath>

namespace {

// Breaking an arc this close to its end changes nothing.
constexpr double kBreakAtEndTolerance = 1e-8;

// The unit direction of a line in world axes.
CVector LineDirection(const CLine* line) {
    return line->GetPlacement().GetMatrix().GetColumn(0);
}

// The point at distance s from a line's start, along its placement's x axis (scale not applied).
CPosition LinePointAt(const CLine* line, double s) {
    return PointFromFrame(line->GetPlacement(), CPosition(s, 0.0, 0.0));
}

void MarkPoint(CTobrinDoc* doc, const CPosition& p) {
    doc->AddPreviewObject(new CPickMarker(p, CPickMarker::MARK_CROSS));
}

} // namespace

void CTobrinDoc::TrimExtendCurve(CCurve* curve, double tn, double tp) {
    if (!curve || !std::isfinite(tn) || !std::isfinite(tp))
        return;
    auto* line = curve->GetType() == ENT_LINE ? dynamic_cast<CLine*>(curve) : nullptr;
    auto* arc = curve->GetType() == ENT_ARC ? dynamic_cast<CArc*>(curve) : nullptr;
    auto* spline = curve->GetType() == ENT_NURBSCURVE ? dynamic_cast<CNurbsCurve*>(curve) : nullptr;
    if (spline && !spline->GetData())
        return;
    double s = 0.0, e = 0.0;
    if (line) {
        e = line->GetLength();
    } else if (arc) {
        s = arc->GetStartAngle();
        e = angle_from(s, arc->GetEndAngle());
        tp = angle_from(s, tp);
        tn = angle_from(s, tn);
        // Beyond the end but picked nearer the start: the arc grows backwards instead.
        if (tn > e && std::fabs(tp - s) < std::fabs(e - tp))
            tn -= kTwoPi;
    } else if (spline) {
        const CInterval range = spline->GetParamRange();
        s = range.Low();
        e = range.High();
    } else {
        return;
    }

    // The part on the picked side remains; beyond the range the nearer end is extended.
    const bool inside = s <= tn && tn <= e;
    const bool endMoves = tn > e || (inside && tn >= tp);
    const bool startMoves = tn < s || (inside && tn < tp);

    if (startMoves) {
        if (line) {
            line->Transform(CTransf::Translation(tn * LineDirection(line)));
            line->SetLength(e - tn);
            line->Tessellate();
        } else if (arc) {
            double start = tn;
            angle_0_2pi(start);
            const double end = angle_from(start, e);
            arc->SetStartAngle(start);
            arc->SetEndAngle(end);
            arc->Tessellate();
        } else if (tn >= s) {
            // Up to the end nothing would be left: the spline stays as it was.
            if (tn < e) {
                spline->GetData()->t0 = tn;
                spline->Tessellate();
            }
            m_pExtensionLine = nullptr;
        } else {
            const CExtendedCurve extended(spline);
            auto* piece = new CLine(spline->PointAt(s), extended.PointAt(tn));
            AddEntityWithAttributes(piece, spline->GetColorIndex(), spline->GetLayer());
            m_pExtensionLine = piece;
        }
    } else if (endMoves) {
        if (line) {
            line->SetLength(tn);
            line->Tessellate();
        } else if (arc) {
            arc->SetEndAngle(tn);
            arc->Tessellate();
        } else if (tn <= e) {
            if (tn > s) {
                spline->GetData()->t1 = tn;
                spline->Tessellate();
            }
            m_pExtensionLine = nullptr;
        } else {
            const CExtendedCurve extended(spline);
            auto* piece = new CLine(spline->PointAt(e), extended.PointAt(tn));
            AddEntityWithAttributes(piece, spline->GetColorIndex(), spline->GetLayer());
            m_pExtensionLine = piece;
        }
    }
}

CCurve* CTobrinDoc::BreakCurveAt(CCurve* curve, double t) {
    if (!curve || !std::isfinite(t))
        return nullptr;
    switch (curve->GetType()) {
    case ENT_LINE: {
        auto* line = dynamic_cast<CLine*>(curve);
        // A position off the line would stretch it and give a second piece running backwards.
        if (!line || t < 0.0 || t > line->GetLength())
            return nullptr;
        const CPosition p = LinePointAt(line, t);
        const CPosition end = LinePointAt(line, line->GetLength());
        MarkPoint(this, p);
        line->SetLength(t);
        line->Tessellate();
        auto* piece = new CLine(p, end);
        piece->Tessellate();
        return piece;
    }
    case ENT_ARC: {
        auto* arc = dynamic_cast<CArc*>(curve);
        if (!arc)
            return nullptr;
        const double s = arc->GetStartAngle();
        if (arc->GetSweepAngle() == kTwoPi)
            MarkPoint(this, arc->PointAt(s));
        MarkPoint(this, arc->PointAt(t));
        const double e = angle_from(s, arc->GetEndAngle());
        t = angle_from(s, t);
        // At the end nothing is broken; beyond it (off the arc) the pieces would overlap.
        if (std::fabs(t - e) < kBreakAtEndTolerance || t > e)
            return nullptr;
        arc->SetEndAngle(t);
        arc->Tessellate();
        auto* piece = new CArc(*arc);
        piece->SetStartAngle(t);
        piece->SetEndAngle(e);
        piece->Tessellate();
        return piece;
    }
    case ENT_NURBSCURVE: {
        auto* spline = dynamic_cast<CNurbsCurve*>(curve);
        if (!spline || !spline->GetData())
            return nullptr;
        const CInterval range = spline->GetParamRange();
        // Outside the range (or at an end) one piece would have no extent.
        if (!(t > range.Low() && t < range.High()))
            return nullptr;
        MarkPoint(this, spline->PointAt(t));
        const double t1 = range.High();
        spline->GetData()->t1 = t;
        spline->Tessellate();
        auto* piece = new CNurbsCurve(*spline);
        if (!piece->GetData()) {
            delete piece;
            spline->GetData()->t1 = t1;
            spline->Tessellate();
            return nullptr;
        }
        piece->GetData()->t0 = t;
        piece->GetData()->t1 = t1;
        piece->Tessellate();
        return piece;
    }
    default:
        return nullptr;
    }
}
