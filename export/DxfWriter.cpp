// The DXF writer: the group writers, the object coordinate system, the colour numbers and one
// writer per entity kind.
//
// A group is two lines, the code ("%3d") and the value: a string as it is, an integer "%d", a real
// "%15.15lf" in the C locale.
#include "export/DxfWriter.h"

#include "algorithms/Frames.h"
#include "export/ExportText.h"
#include "foundation/Angles.h"
#include "foundation/EntityTypes.h"
#include "foundation/PntCloud.h"
#include "geometry/Arc.h"
#include "geometry/Ellipse.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/PntCurve.h"
#include "platform/ObList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// Below this, a normal's x and y make the arbitrary-axis rule take the world Y axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Parameters of an ellipse's ends closer than this mean a whole ellipse.
constexpr double kWholeEllipseGap = 1e-10;
// Knot, control-point and fit tolerances of a spline.
constexpr double kSplineTolerance = 1e-8;
constexpr int kSplineClosed = 1, kSplineRational = 4, kSplinePlanar = 8;

CExportTextFile* g_dxf = nullptr;

void DxfWriteCode(int code) {
    g_dxf->Line(ExportFormat("%3d", code));
}

void DxfWriteInt(int value) {
    g_dxf->Line(ExportFormat("%d", value));
}

void DxfWriteReal(double value) {
    g_dxf->Line(ExportFormat("%15.15lf", value));
}

void DxfWriteGroup(int code, const char* text) {
    DxfWriteCode(code);
    g_dxf->Line(text);
}

void DxfWriteIntGroup(int code, int value) {
    DxfWriteCode(code);
    DxfWriteInt(value);
}

void DxfWriteRealGroup(int code, double value) {
    DxfWriteCode(code);
    DxfWriteReal(value);
}

// Codes c, c + 10, c + 20 with x, y, z.
void DxfWriteXYZ(int code, double x, double y, double z) {
    DxfWriteRealGroup(code, x);
    DxfWriteRealGroup(code + 10, y);
    DxfWriteRealGroup(code + 20, z);
}

void DxfWriteXYZ(int code, const CPosition& p) {
    DxfWriteXYZ(code, p.X(), p.Y(), p.Z());
}

void DxfWriteXYZ(int code, const CVector& v) {
    DxfWriteXYZ(code, v.X(), v.Y(), v.Z());
}

// (0, name), (100, "AcDbEntity"), (100, subclass).
void DxfBeginRecord(const char* name, const char* subclass) {
    DxfWriteGroup(0, name);
    DxfWriteGroup(100, "AcDbEntity");
    DxfWriteGroup(100, subclass);
}

void DxfWriteLayerAndColor(const CGeoEntity& g) {
    DxfWriteIntGroup(8, g.GetLayer());
    DxfWriteIntGroup(62, DxfColor(g.GetColorIndex()));
}

void DxfWritePointAt(const CPosition& p, const CGeoEntity& attributes) {
    DxfBeginRecord("POINT", "AcDbPoint");
    DxfWriteLayerAndColor(attributes);
    DxfWriteXYZ(10, p);
}

void DxfWritePoint(const CPntCurve& p) {
    DxfWritePointAt(p.GetPosition(), p);
}

void DxfWriteLine(const CLine& l) {
    DxfBeginRecord("LINE", "AcDbLine");
    DxfWriteLayerAndColor(l);
    DxfWriteXYZ(10, l.GetStartPoint());
    DxfWriteXYZ(11, l.GetEndPoint());
}

// The angle in degrees, in [0, 360], of p about the centre c in the OCS.
double OcsAngle(const CPosition& p, const CPosition& c) {
    return angle_from(0.0, std::atan2(p.Y() - c.Y(), p.X() - c.X())) * kDegreesPerRadian;
}

// An arc runs counter-clockwise about its normal from 50 to 51: an arc of negative sweep is written
// from its end to its start, and a whole turn either way is a circle.
void DxfWriteArc(const CArc& a) {
    const bool circle = std::fabs(a.GetSweepAngle()) >= CArc::kFullSweep;
    const CTransf ocs = DxfArbitraryAxisFrame(a.GetPlacement());
    const CPosition centre = PointToFrame(ocs, EntityOrigin(&a));
    DxfBeginRecord(circle ? "CIRCLE" : "ARC", "AcDbCircle");
    DxfWriteLayerAndColor(a);
    DxfWriteXYZ(10, centre);
    DxfWriteRealGroup(40, a.GetRadius());
    DxfWriteXYZ(210, ocs.GetMatrix().GetColumn(2));
    if (circle)
        return;
    double from, to;
    CounterClockwise(a.GetStartAngle(), a.GetSweepAngle(), from, to);
    const CPosition start = PointToFrame(ocs, a.PointAt(from));
    const CPosition end = PointToFrame(ocs, a.PointAt(to));
    DxfWriteGroup(100, "AcDbArc");
    DxfWriteRealGroup(50, OcsAngle(start, centre));
    DxfWriteRealGroup(51, OcsAngle(end, centre));
}

// The parameter of a point of the ellipse, in [0, 2 pi], from its place in the ellipse's own frame:
// DXF measures the parameters from the major axis.
double EllipseParameter(const CEllipse& e, const CPosition& p) {
    const CPosition v = PointToFrame(e.GetPlacement(), p);
    return angle_from(0.0, std::atan2(v.Y() * e.GetRadius(), v.X() * e.GetMinorRadius()));
}

void DxfWriteEllipse(const CEllipse& e) {
    const double a = e.GetRadius(), b = e.GetMinorRadius();
    const CTransf& placement = e.GetPlacement();
    const CPosition centre = CPosition() + placement.GetTranslation();
    const CVector major = PointFromFrame(placement, CPosition(a, 0.0, 0.0)) - centre;
    const CVector normal = DxfArbitraryAxisFrame(placement).GetMatrix().GetColumn(2);
    double from, to;
    CounterClockwise(e.GetStartAngle(1, 0), e.GetSweepParameter(), from, to);
    double start = EllipseParameter(e, e.PointAt(from)), end = EllipseParameter(e, e.PointAt(to));
    if (std::fabs(end - start) < kWholeEllipseGap) {
        start = 0.0;
        end = kTwoPi;
    }
    DxfBeginRecord("ELLIPSE", "AcDbEllipse");
    DxfWriteIntGroup(5, e.GetId());
    DxfWriteLayerAndColor(e);
    DxfWriteXYZ(10, centre);
    DxfWriteXYZ(11, major);
    DxfWriteXYZ(210, normal);
    DxfWriteRealGroup(40, b / a);
    DxfWriteRealGroup(41, start);
    DxfWriteRealGroup(42, end);
}

// DXF splines live in world coordinates: the control points go through the curve's placement, and
// a rational curve writes its weights after the knots.  False for a curve without a whole record.
bool DxfWriteSpline(const CNurbsCurve& c) {
    const NurbsCurveData* r = c.GetData();
    if (!r || r->count < 1 || r->degree < 0 || !r->knots || !r->x || !r->y || !r->z || !r->w)
        return false;
    const int n = r->count, p = r->degree;
    int flags = 0;
    if (r->prop3 == 1)
        flags += kSplineClosed;
    if (r->rational == 1)
        flags += kSplineRational;
    if (r->prop4 == 1)
        flags += kSplinePlanar;
    DxfBeginRecord("SPLINE", "AcDbSpline");
    DxfWriteIntGroup(5, c.GetId());
    DxfWriteLayerAndColor(c);
    DxfWriteXYZ(210, DxfArbitraryAxisFrame(c.GetPlacement()).GetMatrix().GetColumn(2));
    DxfWriteIntGroup(70, flags);
    DxfWriteIntGroup(71, p);
    DxfWriteIntGroup(72, n + p + 1);
    DxfWriteIntGroup(73, n);
    DxfWriteRealGroup(42, kSplineTolerance);
    DxfWriteRealGroup(43, kSplineTolerance);
    DxfWriteRealGroup(44, kSplineTolerance);
    for (int i = 0; i < n + p + 1; ++i)
        DxfWriteRealGroup(40, r->knots[i]);
    if (r->rational)
        for (int i = 0; i < n; ++i)
            DxfWriteRealGroup(41, r->w[i]);
    for (int i = 0; i < n; ++i)
        DxfWriteXYZ(10, c.GetPlacement() * CPosition(r->x[i], r->y[i], r->z[i]));
    return true;
}

void DxfWritePointCloud(const CPntCloud& cloud) {
    CPntCurve point;
    point.SetLayer(cloud.GetLayer());
    point.SetColor(cloud.GetColor());
    for (int i = 0; i < cloud.GetCount(); ++i)
        DxfWritePointAt(cloud.GetPosition(i), point);
}

// The handle (group 5) of an entity that carries one: its id, written in decimal digits, which a
// reader takes as a hexadecimal number.
bool HasHandle(CEntity* e) {
    return (e->GetType() == ENT_ELLIPSE && ExportedAs<CEllipse>(e)) ||
           (e->GetType() == ENT_NURBSCURVE && ExportedAs<CNurbsCurve>(e));
}

// The header: the format version, without which readers take the file for the oldest one, which has
// no SPLINE and no ELLIPSE and reads no subclass data; and the next free handle, above every handle
// in the file, for a reader that adds objects.
void DxfWriteHeader(const CObList& entities) {
    unsigned long long seed = 1;
    for (POSITION pos = entities.GetHeadPosition(); pos;) {
        CEntity* e = ExportedEntity(entities.GetNext(pos));
        if (!e || !HasHandle(e) || !ExportedValuesAreWritable(e))
            continue;
        const unsigned long long handle = std::strtoull(std::to_string(e->GetId()).c_str(), nullptr, 16);
        seed = std::max(seed, handle + 1);
    }
    DxfWriteGroup(0, "SECTION");
    DxfWriteGroup(2, "HEADER");
    DxfWriteGroup(9, "$ACADVER");
    DxfWriteGroup(1, "AC1015");
    DxfWriteGroup(9, "$HANDSEED");
    DxfWriteGroup(5, ExportFormat("%llX", seed).c_str());
    DxfWriteGroup(0, "ENDSEC");
}

void DxfWriteEntity(CEntity* e) {
    switch (e->GetType()) {
    case ENT_PNTCLOUD:
        if (const auto* c = ExportedAs<CPntCloud>(e))
            return DxfWritePointCloud(*c);
        break;
    case ENT_PNTCURVE:
        if (const auto* p = ExportedAs<CPntCurve>(e))
            return DxfWritePoint(*p);
        break;
    case ENT_LINE:
        if (const auto* l = ExportedAs<CLine>(e))
            return DxfWriteLine(*l);
        break;
    case ENT_ARC:
        if (const auto* a = ExportedAs<CArc>(e))
            return DxfWriteArc(*a);
        break;
    case ENT_ELLIPSE:
        if (const auto* el = ExportedAs<CEllipse>(e))
            return DxfWriteEllipse(*el);
        break;
    case ENT_NURBSCURVE:
        if (const auto* n = ExportedAs<CNurbsCurve>(e); n && DxfWriteSpline(*n))
            return;
        break;
    default:
        break;
    }
    ReportUnsupportedEntity(kDxfUnsupportedEntity);
}
} // namespace

CTransf DxfArbitraryAxisFrame(const CTransf& placement) {
    const CVector n = AppliedRotation(placement).GetColumn(2);
    const CVector ax = std::fabs(n.X()) < kArbitraryAxisLimit && std::fabs(n.Y()) < kArbitraryAxisLimit
                           ? CVector::CrossProduct(CVector(0, 1, 0), n)
                           : CVector::CrossProduct(CVector(0, 0, 1), n);
    const CVector ay = CVector::CrossProduct(n, ax);
    return CTransf(CMatrix(CUnitVector(ax), CUnitVector(ay), CUnitVector(n)), CVector(0, 0, 0), 1.0, 1);
}

int DxfColor(int paletteIndex) {
    static const int colors[] = {8, 1, 3, 5, 6, 4, 7, 30, 161, 74, 52, 185, 132, 14, 170, 2, 8};
    if (paletteIndex < 0 || paletteIndex >= static_cast<int>(sizeof colors / sizeof colors[0]))
        return 7;
    return colors[paletteIndex];
}

void ExportDxf(const char* path, const CObList& entities) {
    CExportTextFile file;
    if (!file.Open(path))
        return;
    g_dxf = &file;
    DxfWriteHeader(entities);
    DxfWriteGroup(0, "SECTION");
    DxfWriteGroup(2, "ENTITIES");
    for (POSITION pos = entities.GetHeadPosition(); pos;)
        if (CEntity* e = ExportedEntity(entities.GetNext(pos)); e && WritableOrReported(e))
            DxfWriteEntity(e);
    DxfWriteGroup(0, "ENDSEC");
    DxfWriteGroup(0, "EOF");
    g_dxf = nullptr;
    file.Close();
}
