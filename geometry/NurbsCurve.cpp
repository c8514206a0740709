// NURBS curves: evaluation with rational derivatives, normals, the control-polygon display of low
// degrees, break parameters, projection into a plane and the stored part (the CCurve part, the
// record's header, knots and control points with weights), checked when it is read.
#include "geometry/NurbsCurve.h"

#include "foundation/BSplineBasis.h"
#include "foundation/EntityTypes.h"
#include "foundation/SortedList.h"
#include "geometry/SamplePoint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CNurbsCurve, CCurve, 1)

namespace {
// Control points whose coordinate differs from the first one's by at most this share its plane.
constexpr double kPlaneTolerance = 1.0e-6;
// The first break candidate lies this far inside the range; the polygon's joint normals are taken
// this far on either side of the joint.
constexpr double kBreakOffset = 1.0e-10;
// A degree-1 curve is drawn exactly by its control polygon; its chord tolerance is reported as this.
constexpr double kPolygonTolerance = 1.0;
// Bytes of one stored control point (x, y, z, w) and one knot.
constexpr size_t kControlPointBytes = 32;
constexpr size_t kKnotBytes = 8;

struct RecordDeleter {
    void operator()(NurbsCurveData* rec) const { nurbs_curve_delete(rec); }
};
using RecordHolder = std::unique_ptr<NurbsCurveData, RecordDeleter>;

// Why a record read from a file cannot be a curve, or null when it can.
const char* invalid_record(const NurbsCurveData& r) {
    const int n = r.count, p = r.degree;
    for (int i = 0; i < n + p + 1; ++i) {
        if (!std::isfinite(r.knots[i]))
            return "a knot that is not finite";
        if (i > 0 && r.knots[i] < r.knots[i - 1])
            return "decreasing knots";
    }
    if (!(r.knots[p] < r.knots[n]))
        return "an empty knot range";
    // A range of no extent (t0 equal to t1) is a curve trimmed to a point, as edits could leave it:
    // it is read; only a reversed range is damage.
    if (!std::isfinite(r.t0) || !std::isfinite(r.t1))
        return "a parameter range that is not finite";
    if (!(r.t0 <= r.t1))
        return "a reversed parameter range";
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(r.x[i]) || !std::isfinite(r.y[i]) || !std::isfinite(r.z[i]) ||
            !std::isfinite(r.w[i]))
            return "a control point that is not finite";
        if (r.rational && !(r.w[i] > 0.0))
            return "a weight that is not positive";
    }
    return nullptr;
}

} // namespace

void CNurbsCurve::InitDefaults() {
    SetType(ENT_NURBSCURVE);
    AssignDefaultName();
}

CNurbsCurve::CNurbsCurve() {
    InitDefaults();
}

CNurbsCurve::CNurbsCurve(NurbsCurveData* data, int copy) {
    InitDefaults();
    if (!copy || !data) {
        m_pData = data;
        return;
    }
    auto* rec = new NurbsCurveData;
    nurbs_curve_init(rec);
    if (nurbs_curve_copy(data, rec))
        m_pData = rec;
    else
        nurbs_curve_delete(rec);
}

CNurbsCurve::CNurbsCurve(int n, const double* x, const double* y, const double* z) {
    InitDefaults();
    if (n < 2)
        return;
    m_pData = nurbs_curve_new(1, n);
    if (!m_pData)
        return;
    m_pData->knots[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        m_pData->x[i] = x[i];
        m_pData->y[i] = y[i];
        m_pData->z[i] = z[i];
        m_pData->w[i] = 1.0;
        m_pData->knots[i + 1] = i;
    }
    m_pData->knots[n + 1] = n - 1;
    m_pData->t0 = 0.0;
    m_pData->t1 = n - 1;
}

CNurbsCurve::CNurbsCurve(const CNurbsCurve& other) : CCurve(other), m_nNormalPlane(other.m_nNormalPlane) {
    if (!other.m_pData)
        return;
    auto* rec = new NurbsCurveData;
    nurbs_curve_init(rec);
    if (nurbs_curve_copy(other.m_pData, rec))
        m_pData = rec;
    else
        nurbs_curve_delete(rec);
}

CNurbsCurve::~CNurbsCurve() {
    nurbs_curve_delete(m_pData);
}

BOOL CNurbsCurve::Evaluate(double t, double& x, double& y, double& z) const {
    const NurbsCurveData* r = m_pData;
    if (!r)
        return 0;
    const int p = r->degree;
    const int k = bspline_basis(t, r->count, p, r->knots, r->basis);
    if (k < 0)
        return 0;
    double sx = 0.0, sy = 0.0, sz = 0.0, sw = 0.0;
    for (int j = 0; j <= p; ++j) {
        const int i = k - p + j;
        const double f = r->rational ? r->basis[j] * r->w[i] : r->basis[j];
        sx += f * r->x[i];
        sy += f * r->y[i];
        sz += f * r->z[i];
        sw += f;
    }
    if (r->rational) {
        sx /= sw;
        sy /= sw;
        sz /= sw;
    }
    x = sx;
    y = sy;
    z = sz;
    return 1;
}

CVector CNurbsCurve::LocalDerivative(double t, int order) const {
    const NurbsCurveData* r = m_pData;
    if (!r || r->degree < 0)
        return CVector(0.0, 0.0, 0.0);
    const int p = r->degree, n = r->count;
    std::vector<double> n0(p + 1), n1(p + 1), n2(p + 1);
    const int k = bspline_basis(t, n, p, r->knots, n0.data());
    if (k < 0 || bspline_basis_d1(t, n, p, r->knots, n1.data()) < 0 ||
        bspline_basis_d2(t, n, p, r->knots, n2.data()) < 0)
        return CVector(0.0, 0.0, 0.0);
    // The sums A, A', A'' of the weighted points and W, W', W'' of the weights.
    double a[3][3] = {}, w[3] = {};
    const std::vector<double>* basis[3] = {&n0, &n1, &n2};
    for (int j = 0; j <= p; ++j) {
        const int i = k - p + j;
        const double wi = r->rational ? r->w[i] : 1.0;
        for (int d = 0; d < 3; ++d) {
            const double f = (*basis[d])[j] * wi;
            a[d][0] += f * r->x[i];
            a[d][1] += f * r->y[i];
            a[d][2] += f * r->z[i];
            w[d] += f;
        }
    }
    double c[3];
    for (int q = 0; q < 3; ++q) {
        if (!r->rational)
            c[q] = a[order][q];
        else if (order == 1)
            c[q] = (a[1][q] * w[0] - w[1] * a[0][q]) / (w[0] * w[0]);
        else
            c[q] =
                (w[0] * (w[0] * a[2][q] - w[2] * a[0][q]) - 2.0 * w[1] * (w[0] * a[1][q] - w[1] * a[0][q])) /
                (w[0] * w[0] * w[0]);
    }
    return CVector(c[0], c[1], c[2]);
}

void CNurbsCurve::CollectBreakParams(CSortedList& samples) const {
    const NurbsCurveData* r = m_pData;
    if (!r)
        return;
    const int p = r->degree, total = r->count + p + 1;
    double c = r->t0 + kBreakOffset;
    int run = 0;
    bool added = false;
    double last = 0.0;
    for (int i = 0; i < total; ++i) {
        const double u = r->knots[i];
        if (u == c) {
            ++run;
            continue;
        }
        // A value is added once, however often the walk meets it again.
        if (run == p - 1 && !(added && last == c)) {
            samples.AddTail(new CSamplePoint(c));
            added = true;
            last = c;
        }
        if (run == p - 1)
            run = 0;
        if (u > c && u < r->t1) {
            c = u;
            run = 0;
        }
    }
}

void CNurbsCurve::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        // A curve without a record stores the header of an empty one (degree and count 0, range
        // [0, 1]) and nothing after it; that header reads back as no record.
        const NurbsCurveData empty;
        const NurbsCurveData& r = m_pData ? *m_pData : empty;
        ar << static_cast<DWORD>(r.prop1) << static_cast<DWORD>(r.rational) << static_cast<DWORD>(r.prop3)
           << static_cast<DWORD>(r.prop4) << static_cast<DWORD>(r.degree) << static_cast<DWORD>(r.count);
        ar << r.t0 << r.t1;
        if (!m_pData)
            return;
        for (int i = 0; i < r.count + r.degree + 1; ++i)
            ar << r.knots[i];
        for (int i = 0; i < r.count; ++i)
            ar << r.x[i] << r.y[i] << r.z[i] << r.w[i];
        return;
    }
    CheckLoadedType(ar, ENT_NURBSCURVE);
    DWORD head[6];
    for (DWORD& h : head)
        ar >> h;
    double t0 = 0.0, t1 = 0.0;
    ar >> t0 >> t1;
    const int64_t p = static_cast<int32_t>(head[4]), n = static_cast<int32_t>(head[5]);
    if (p == 0 && n == 0) {
        nurbs_curve_delete(m_pData);
        m_pData = nullptr;
        m_nNormalPlane = -1;
        m_bStale = 1;
        return;
    }
    if (p < 0 || n <= p)
        CArchive::Fail(CArchiveException::generic, "a NURBS curve whose count is not above its degree");
    ar.CheckCount(static_cast<uint64_t>(n + p + 1), kKnotBytes, "NURBS knots");
    ar.CheckCount(static_cast<uint64_t>(n), kControlPointBytes, "NURBS control points");
    RecordHolder rec(nurbs_curve_new(static_cast<int>(p), static_cast<int>(n)));
    if (!rec)
        CArchive::Fail(CArchiveException::generic, "a NURBS curve too large to hold");
    rec->prop1 = static_cast<int>(head[0]);
    rec->rational = static_cast<int>(head[1]);
    rec->prop3 = static_cast<int>(head[2]);
    rec->prop4 = static_cast<int>(head[3]);
    rec->t0 = t0;
    rec->t1 = t1;
    for (int i = 0; i < n + p + 1; ++i)
        ar >> rec->knots[i];
    for (int i = 0; i < n; ++i)
        ar >> rec->x[i] >> rec->y[i] >> rec->z[i] >> rec->w[i];
    if (const char* why = invalid_record(*rec))
        CArchive::Fail(CArchiveException::generic, std::string("a NURBS curve with ") + why);
    nurbs_curve_delete(m_pData);
    m_pData = rec.release();
    m_nNormalPlane = -1;
    m_bStale = 1;
}

void CNurbsCurve::Scale(double factor) {
    CCurve::Scale(factor);
    if (m_nSurfaceFlags != 0 || !m_pData)
        return;
    for (int i = 0; i < m_pData->count; ++i) {
        m_pData->x[i] *= factor;
        m_pData->y[i] *= factor;
        m_pData->z[i] *= factor;
    }
}

int CNurbsCurve::GetPlanarState() {
    if (m_nPlanarState != PLANAR_UNKNOWN)
        return m_nPlanarState;
    m_nPlanarState = PLANAR_XY;
    if (m_pData)
        for (int i = 0; i < m_pData->count; ++i)
            if (m_pData->z[i] != 0.0) {
                m_nPlanarState = PLANAR_3D;
                break;
            }
    return m_nPlanarState;
}

void CNurbsCurve::Tessellate() {
    FreeDisplayPoints();
    if (!m_pData || m_pData->degree > 1 || IsOnSurface()) {
        CCurve::Tessellate();
        return;
    }
    const NurbsCurveData& r = *m_pData;
    const int n = r.count;
    m_dChordTolerance = kPolygonTolerance;
    m_nSegmentCount = n - 1;
    AllocateDisplayPoints(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        SetDisplayPoint(static_cast<size_t>(i), m_placement * CPosition(r.x[i], r.y[i], r.z[i]));
    if (m_bBandShown && n > 0) {
        SetDisplayNormal(0, NormalAt(r.knots[1]));
        for (int i = 1; i + 1 < n; ++i) {
            const double h = r.knots[i + 1];
            const CUnitVector n1 = NormalAt(h - kBreakOffset), n2 = NormalAt(h + kBreakOffset);
            // The bisector, lengthened so that the band keeps its width on both segments.  The cosine
            // is clamped (rounding can take it past 1), and a reversal has no bisector: the first
            // normal stands.
            const double cosine = std::clamp(CVector::DotProduct(n1, n2), -1.0, 1.0);
            const double half = std::cos(0.5 * std::acos(cosine));
            const CVector sum = n1 + n2;
            const double len = std::sqrt(CVector::DotProduct(sum, sum));
            if (half > kBreakOffset && len > 0.0)
                SetDisplayNormal(static_cast<size_t>(i), (1.0 / (len * half)) * sum);
            else
                SetDisplayNormal(static_cast<size_t>(i), n1);
        }
        if (n > 1)
            SetDisplayNormal(static_cast<size_t>(n - 1), NormalAt(r.knots[n]));
    }
    m_bStale = 0;
}

BOOL CNurbsCurve::GetSurfaceParams(double t, double& u, double& v) const {
    double x = 0.0, y = 0.0, z = 0.0;
    const BOOL ok = Evaluate(t, x, y, z);
    const CPosition p = m_placement * CPosition(x, y, z);
    u = p.X();
    v = p.Y();
    return ok;
}

CPosition CNurbsCurve::LocalPoint(double t) const {
    double x = 0.0, y = 0.0, z = 0.0;
    if (!Evaluate(t, x, y, z))
        return CPosition(0.0, 0.0, 0.0);
    return m_placement * CPosition(x, y, z);
}

CVector CNurbsCurve::Derivative(double t) const {
    return m_placement * LocalDerivative(t, 1);
}

CVector CNurbsCurve::SecondDerivative(double t) const {
    return m_placement * LocalDerivative(t, 2);
}

int CNurbsCurve::NormalPlane() const {
    if (m_nNormalPlane != -1)
        return m_nNormalPlane;
    const NurbsCurveData* r = m_pData;
    if (!r || r->count < 2)
        return m_nNormalPlane = 1;
    auto flat = [&](const double* c) {
        for (int i = 1; i < r->count; ++i)
            if (std::fabs(c[i] - c[0]) > kPlaneTolerance)
                return false;
        return true;
    };
    m_nNormalPlane = flat(r->z) ? 1 : flat(r->y) ? 2 : flat(r->x) ? 3 : 0;
    return m_nNormalPlane;
}

CUnitVector CNurbsCurve::NormalAt(double t) const {
    const CVector d = LocalDerivative(t, 1);
    CVector n;
    switch (NormalPlane()) {
    case 1:
        n = CVector(-d.Y(), d.X(), 0.0);
        break;
    case 2:
        n = CVector(d.Z(), 0.0, -d.X());
        break;
    case 3:
        n = CVector(0.0, -d.Z(), d.Y());
        break;
    default: {
        // d x (d x e): in the osculating plane, away from the centre of curvature.
        const CVector e = LocalDerivative(t, 2);
        n = CVector::DotProduct(d, e) * d + (-CVector::DotProduct(d, d)) * e;
        break;
    }
    }
    if (n.X() == 0.0 && n.Y() == 0.0 && n.Z() == 0.0)
        return CUnitVector(CVector(0.0, 0.0, 1.0));
    const CVector turned = RotateByPlacement(m_placement, n);
    return CUnitVector(m_bNormalReversed ? -turned : turned);
}

CCurve* CNurbsCurve::Clone() const {
    return new CNurbsCurve(*this);
}

CInterval CNurbsCurve::GetParamRange() const {
    return m_pData ? CInterval(m_pData->t0, m_pData->t1) : CInterval(0.0, 1.0);
}

void CNurbsCurve::ProjectOnto(const CTransf& plane) {
    if (!m_pData || GetPlanarState() == PLANAR_XY)
        return;
    const CVector& o = plane.GetTranslation();
    const CVector ex = plane.GetMatrix().GetColumn(0), ey = plane.GetMatrix().GetColumn(1);
    for (int i = 0; i < m_pData->count; ++i) {
        const CPosition p = m_placement * CPosition(m_pData->x[i], m_pData->y[i], m_pData->z[i]);
        const CVector q(p.X() - o.X(), p.Y() - o.Y(), p.Z() - o.Z());
        m_pData->x[i] = CVector::DotProduct(q, ex);
        m_pData->y[i] = CVector::DotProduct(q, ey);
        m_pData->z[i] = 0.0;
    }
    m_placement = plane;
    SyncTransf();
    m_nPlanarState = PLANAR_XY;
    m_nNormalPlane = -1;
    m_bStale = 1;
}
