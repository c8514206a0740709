// The fillet construction: two clicks pick two lines, or a line and an arc, and by where they hit
// the parts of them that stay; a circular arc of the radius the user types rounds the corner
// between them.  The fillet arc is added to the document and the two picked entities are shortened
// (or lengthened) in place to end at its tangent points.  Fillets keep no undo copies.
//
// The fillet of a line and an arc is worked in the arc's frame (its centre at the origin, its plane
// z = 0).  The radius lives in the document (m_dFilletRadius) and is offered again next time.
#include "ui/GraphicsView.h"

#include "algorithms/CurveIntersection.h"
#include "algorithms/CurvePoints.h"
#include "algorithms/Frames.h"
#include "algorithms/VectorTests.h"
#include "app/CommandMode.h"
#include "app/TobrinDoc.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"
#include "geometry/Line.h"
#include "platform/MessageBox.h"
#include "ui/FilletRadiusDlg.h"

#include <cmath>

double FilletParam1 = 0.0;
double FilletParam2 = 0.0;

namespace {

// "Can not create the fillet", "The line and the arc are not co-planar!", "Invalid fillet
// radius!" and "These two lines are not co-planar!".
constexpr UINT IDS_CANNOT_FILLET = 61529;
constexpr UINT IDS_LINE_ARC_NOT_COPLANAR = 61548;
constexpr UINT IDS_INVALID_FILLET_RADIUS = 61549;
constexpr UINT IDS_LINES_NOT_COPLANAR = 61550;

// A line end further than this from the arc's plane is not in it.
constexpr double kInPlane = 1e-10;
// Below this the fillet circle's centre line does not reach the circle of centres.
constexpr double kNoRoot = 1e-10;
constexpr double kPi = 3.141592653589793;

CLine* AsLine(CObject* object) {
    auto* entity = dynamic_cast<CGeoEntity*>(object);
    return entity && entity->GetType() == ENT_LINE ? dynamic_cast<CLine*>(entity) : nullptr;
}

CArc* AsArc(CObject* object) {
    auto* entity = dynamic_cast<CGeoEntity*>(object);
    return entity && entity->GetType() == ENT_ARC ? dynamic_cast<CArc*>(entity) : nullptr;
}

CVector Unit(const CVector& v) {
    const double length = v.Length();
    return length > 0.0 ? (1.0 / length) * v : CVector(0.0, 0.0, 0.0);
}

bool Finite(const CPosition& p) {
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

// The radius dialog, offering the document's radius; an accepted radius is stored back.  False on
// Cancel.
bool AskRadius(CGraphicsView* view, CTobrinDoc* doc, double& r) {
    CFilletRadiusDlg dlg(view);
    dlg.m_dRadius = doc->m_dFilletRadius;
    if (dlg.DoModal() != IDOK)
        return false;
    r = dlg.m_dRadius;
    doc->m_dFilletRadius = r;
    return true;
}

bool RadiusUsable(double r) {
    return std::isfinite(r) && r > 0.0;
}

// The line moved along itself by s from its start (in world axes), keeping its direction.
void MoveStartBy(CLine* line, double s) {
    const CVector along = line->GetPlacement().GetMatrix().GetColumn(0);
    line->Transform(CTransf::Translation(s * along));
}

// The line cut back or lengthened so that it ends at its tangent point, at distance xT from its
// start; the corner is at distance xX.  A tangent point before the start of a line that keeps its
// first part leaves the line as it is.
void ShortenLine(CLine* line, double xT, double xX) {
    const double length = line->GetLength();
    if (xT < xX) {
        if (xT < 0.0)
            return;
        line->SetLength(xT);
        line->Tessellate();
    } else if (xT < length) {
        MoveStartBy(line, xT);
        line->SetLength(length - xT);
        line->Tessellate();
    } else {
        line->SetLength(xT);
        line->Tessellate();
    }
}

} // namespace

int IsLeftOfLine(const CPosition& a, const CPosition& b, const CPosition& c) {
    const double cross = (b.X() - a.X()) * (c.Y() - a.Y()) - (c.X() - a.X()) * (b.Y() - a.Y());
    return cross <= 0.0 ? 1 : 0;
}

void CGraphicsView::OnFilletPick(UINT, int x, int y) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc)
        return;
    const bool first = doc->m_selection.IsEmpty();
    const unsigned types = !first && AsArc(doc->m_selection.GetHead()) ? kPickLines : kPickLines | kPickArcs;
    if (!PickOne(x, y, types, kPickUnselectedColours, TRUE))
        return;
    auto* picked = dynamic_cast<CCurve*>(doc->m_selection.GetTail());
    if (!picked)
        return;
    double t = 0.0;
    picked->NearestParamToScreenPoint(&m_device, x, y, t);
    if (first) {
        FilletParam1 = t;
        return;
    }
    FilletParam2 = t;

    CObject* e1 = doc->m_selection.GetHead();
    CObject* e2 = doc->m_selection.GetTail();
    CArc* fillet = nullptr;
    if (AsLine(e1) && AsLine(e2))
        fillet = FilletLines(AsLine(e1), FilletParam1, AsLine(e2), FilletParam2);
    else if (AsLine(e1) && AsArc(e2))
        fillet = FilletLineArc(AsLine(e1), FilletParam1, AsArc(e2), FilletParam2);
    else if (AsArc(e1) && AsLine(e2))
        fillet = FilletLineArc(AsLine(e2), FilletParam2, AsArc(e1), FilletParam1);
    if (fillet)
        doc->AddEntity(fillet);
    doc->ClearSelection();
    CommandMode = MODE_IDLE;
    doc->RedrawAllViews();
}

CArc* CGraphicsView::FilletLines(CLine* pLine1, double t1, CLine* pLine2, double t2) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc || !pLine1 || !pLine2)
        return nullptr;
    CurveIntersection records[kMaxCurveIntersections];
    int count = 0, status = 0;
    if (!intersect_curves(pLine1, pLine2, records, &count, &status) || count <= 0) {
        AfxMessageBox(status == INTERSECT_NOT_COPLANAR ? IDS_LINES_NOT_COPLANAR : IDS_CANNOT_FILLET);
        return nullptr;
    }
    double r = 0.0;
    if (!AskRadius(this, doc, r))
        return nullptr;
    // A radius of no size (or a negative one) would put the tangent points behind the corner.
    if (!RadiusUsable(r)) {
        AfxMessageBox(IDS_INVALID_FILLET_RADIUS);
        return nullptr;
    }
    const CPosition X = records[0].point;
    const CVector u1 = Unit(pLine1->LocalPoint(t1) - X);
    const CVector u2 = Unit(pLine2->LocalPoint(t2) - X);
    const double theta = AngleBetweenVectors(u1, u2);
    const CVector b = Unit(u1 + u2);
    const double d = r / std::sin(theta / 2.0);
    const double t = r / std::tan(theta / 2.0);
    const double e = d - r;
    const CPosition T1 = X + t * u1, T2 = X + t * u2, M = X + e * b;
    // A click on the corner itself, or two halves in one straight line, give no fillet; the lines
    // stay as they are.
    CArc* fillet = Finite(T1) && Finite(T2) && Finite(M) ? ArcThroughThreePoints(T1, M, T2, 0) : nullptr;
    if (!fillet) {
        AfxMessageBox(IDS_CANNOT_FILLET);
        return nullptr;
    }
    ShortenLine(pLine1, PointToFrame(pLine1->GetPlacement(), T1).X(), records[0].param1);
    ShortenLine(pLine2, PointToFrame(pLine2->GetPlacement(), T2).X(), records[0].param2);
    fillet->Tessellate();
    return fillet;
}

CArc* CGraphicsView::FilletLineArc(CLine* pLine, double tLine, CArc* pArc, double tArc) {
    CTobrinDoc* doc = m_pDoc ? m_pDoc : GetDocument();
    if (!doc || !pLine || !pArc)
        return nullptr;
    const CTransf frame = pArc->GetPlacement();
    const CPosition s = PointToFrame(frame, pLine->LocalPoint(0.0));
    const CPosition f = PointToFrame(frame, pLine->LocalPoint(1.0));
    if (!(std::fabs(s.Z()) <= kInPlane && std::fabs(f.Z()) <= kInPlane)) {
        AfxMessageBox(IDS_LINE_ARC_NOT_COPLANAR);
        return nullptr;
    }
    const double R = pArc->GetRadius();
    const CPosition CA = pArc->PointAt(tArc);
    const CPosition CL = pLine->LocalPoint(tLine);
    const CPosition O = PointFromFrame(frame, CPosition(0.0, 0.0, 0.0));
    // The line clicked on the centre's side of the arc click: the fillet lies inside the circle.
    const int internal = VectorsSameDirection(CL - CA, O - CA) ? 1 : 0;

    const CVector chord = VectorToFrame(frame, pLine->LocalPoint(1.0) - pLine->LocalPoint(0.0));
    const CVector u = Unit(CVector(chord.X(), chord.Y(), 0.0));
    const CPosition cl = PointToFrame(frame, CL), ca = PointToFrame(frame, CA);
    const CPosition clXY(cl.X(), cl.Y(), 0.0);
    CVector n(u.Y(), -u.X(), 0.0);
    if (CVector::DotProduct(ca - cl, n) < 0.0)
        n = -1.0 * n;

    double r = 0.0, a = 0.0;
    CPosition c;
    for (;;) {
        if (!AskRadius(this, doc, r))
            return nullptr;
        const double Rp = internal ? std::fabs(r - R) : R + r;
        const CPosition p0 = clXY + r * n;
        const CVector p0v = p0 - CPosition(0.0, 0.0, 0.0);
        const double b = CVector::DotProduct(p0v, u);
        const double D = b * b - (CVector::DotProduct(p0v, p0v) - Rp * Rp);
        // A radius that is not a positive number fits no better than one that does not reach.
        if (!RadiusUsable(r) || !(D >= kNoRoot)) {
            AfxMessageBox(IDS_INVALID_FILLET_RADIUS);
            continue;
        }
        const CPosition c1 = p0 + (std::sqrt(D) - b) * u;
        const CPosition c2 = p0 + (-b - std::sqrt(D)) * u;
        double a1 = std::atan2(c1.Y(), c1.X()), a2 = std::atan2(c2.Y(), c2.X());
        if (internal && R < r) {
            a1 += kPi;
            a2 += kPi;
        }
        const double d1 = std::fabs(angle_from(-kPi, a1 - tArc));
        const double d2 = std::fabs(angle_from(-kPi, a2 - tArc));
        if (d2 > d1) {
            c = c1;
            a = a1;
        } else {
            c = c2;
            a = a2;
        }
        break;
    }

    const CPosition TA(R * std::cos(a), R * std::sin(a), 0.0);
    const CPosition TL = c - r * n;
    const double alpha1 = std::atan2(TA.Y() - c.Y(), TA.X() - c.X());
    const double alpha2 = std::atan2(TL.Y() - c.Y(), TL.X() - c.X());
    const bool fromLine = angle_from(alpha1, alpha2) - alpha1 > kPi;
    const double m =
        fromLine ? (alpha2 + angle_from(alpha2, alpha1)) / 2.0 : (alpha1 + angle_from(alpha1, alpha2)) / 2.0;
    const CPosition M(c.X() + r * std::cos(m), c.Y() + r * std::sin(m), 0.0);
    // Counter-clockwise about the arc's normal, over at most a half turn.
    const CPosition first = PointFromFrame(frame, fromLine ? TL : TA);
    const CPosition last = PointFromFrame(frame, fromLine ? TA : TL);
    CArc* fillet = ArcThroughThreePoints(first, PointFromFrame(frame, M), last, 0);
    if (!fillet) {
        AfxMessageBox(IDS_CANNOT_FILLET);
        return nullptr;
    }

    // The line keeps the part on the side of its click: from its start to TL, or from TL to its
    // end.  A tangent point off the line's kept part would leave it without length: it stays.
    const CPosition tlWorld = PointFromFrame(frame, TL), taWorld = PointFromFrame(frame, TA);
    const double xT = PointToFrame(pLine->GetPlacement(), tlWorld).X();
    const double xA = PointToFrame(pLine->GetPlacement(), taWorld).X();
    const double length = pLine->GetLength();
    if (xT < xA) {
        if (xT > 0.0) {
            pLine->SetLength(xT);
            pLine->Tessellate();
        }
    } else if (xT < length) {
        MoveStartBy(pLine, xT);
        pLine->SetLength(length - xT);
        pLine->Tessellate();
    }

    // The arc keeps the part on the side of its click: from TA to its end, or from its start to TA.
    const double phi = std::atan2(TA.Y(), TA.X());
    const int side = IsLeftOfLine(c, TA, TL);
    if (side == internal) {
        const double oldEnd = pArc->GetEndAngle();
        const double start = angle_from(0.0, phi);
        pArc->SetStartAngle(start);
        pArc->SetEndAngle(angle_from(start, oldEnd));
    } else {
        pArc->SetEndAngle(angle_from(pArc->GetStartAngle(), phi));
    }
    pArc->Tessellate();
    fillet->Tessellate();
    return fillet;
}
