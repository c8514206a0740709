// The surface base: construction and copies with or without the curves on the surface, settings,
// evaluation and corners, the natural boundary, the trim tests on parameters, the point cloud from
// a surface, resolving the curve ids after a load, scaling, transforming and the stored part.
//
// Stored after the drawable part: display mode and tessellation mode (bytes), chord tolerance, nu
// and nv, stale and normal-reversed (bytes), on-surface count, bounded, outer, lengths A and B,
// the reserved byte, then the number of trim curves with their ids and the number of referenced
// curves with their ids.  Grid, mesh and boundary curves are never stored.
#include "geometry/Surface.h"

#include "foundation/PntCloud.h"
#include "foundation/PolygonTests.h"
#include "geometry/CompositeCurve.h"
#include "geometry/Curve.h"
#include "geometry/Line.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

IMPLEMENT_SERIAL(CSurface, CGeoEntity, 1)

namespace {
// A boundary edge whose world box has a shorter diagonal than this collapses to a point and is left
// out (a sphere's poles, a cone's apex).
constexpr double kMinBoundaryDiagonal = 0.00001;
// The segment count of the uniform build that measures a new boundary edge.
constexpr int kBoundaryMeasureSegments = 10;
// Corners of a surface closer than this close the direction between them (a cylinder's seam).
constexpr double kClosedGap = 0.00001;
// Parameters of the cloud points are kept this far inside the range ends.
constexpr double kEndInset = 1e-10;

CCurve* CurveAt(const CObList& list, POSITION& pos) {
    return static_cast<CCurve*>(list.GetNext(pos));
}

template <class F> void ForEachCurve(const CObList& list, F f) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        f(CurveAt(list, pos));
}

bool Inside(double x, const CInterval& r) {
    return !(x < r.lo) && !(x > r.hi);
}

// The (u, v) of a trim curve's adaptive samples: its loop as a closed polygon in parameters.
void TrimPolygon(CCurve& curve, std::vector<double>& us, std::vector<double>& vs) {
    us.clear();
    vs.clear();
    CurveSampleList samples = curve.AdaptiveSample();
    if (!samples)
        return;
    for (POSITION pos = samples->GetHeadPosition(); pos;) {
        const auto* s = static_cast<const CSamplePoint*>(samples->GetNext(pos));
        us.push_back(s->u);
        vs.push_back(s->v);
    }
}

int PointInLoop(const std::vector<double>& us, const std::vector<double>& vs, double u, double v) {
    return point_in_polygon(static_cast<int>(us.size()), us.data(), vs.data(), u, v);
}

// Reads a stored id count and the ids, refusing a count that is negative as a 32-bit int or that
// the bytes left cannot hold.
void LoadIds(CArchive& ar, std::vector<DWORD>& ids, const char* what) {
    DWORD n;
    ar >> n;
    ar.CheckCount(static_cast<LONG>(n) < 0 ? UINT64_MAX : n, sizeof(DWORD), what);
    ids.resize(n);
    for (DWORD& id : ids)
        ar >> id;
}

// Writes the ids of the linked curves, or the loaded ids while they are not yet resolved.
void StoreIds(CArchive& ar, const CObList& curves, const std::vector<DWORD>& loaded) {
    if (curves.IsEmpty() && !loaded.empty()) {
        ar << static_cast<DWORD>(loaded.size());
        for (DWORD id : loaded)
            ar << id;
        return;
    }
    ar << static_cast<DWORD>(curves.GetCount());
    ForEachCurve(curves, [&](CCurve* c) { ar << static_cast<DWORD>(c->GetId()); });
}

// Reads a grid interval count.  It is a plain stored value, not the length of anything that follows:
// the grid is sized, and a size too large for memory refused, only when it is built.  A negative
// count cannot come from a grid and marks a damaged file.
int LoadIntervals(CArchive& ar, const char* what) {
    DWORD n;
    ar >> n;
    if (static_cast<LONG>(n) < 0)
        CArchive::Fail(CArchiveException::generic, std::string("negative ") + what);
    return static_cast<int>(n);
}

// A plain surface never carries the type code of a surface class: code that tells surfaces apart
// by their type would take it for one.
bool IsSurfaceClassType(int type) {
    switch (type) {
    case ENT_PLANE:
    case ENT_CYLINDER:
    case ENT_CONE:
    case ENT_SPHERE:
    case ENT_REVSURF:
    case ENT_TABSURF:
    case ENT_RULEDSURF:
    case ENT_NURBSSURF:
        return true;
    default:
        return false;
    }
}

// nu parameters from the range's low end, over the range (closed) or to its high end (open), each
// kept kEndInset inside the ends.
std::vector<double> CloudParams(const CInterval& r, int n, bool open) {
    const int steps = open ? n - 1 : n;
    const double step = steps > 0 ? (r.hi - r.lo) / steps : 0.0;
    std::vector<double> params(n);
    for (int i = 0; i < n; ++i) {
        double p = r.lo + i * step;
        if (!(p > r.lo))
            p += kEndInset;
        else if (p >= r.hi)
            p -= kEndInset;
        params[i] = p;
    }
    return params;
}
} // namespace

// ---- construction ----

CSurface::CSurface() = default;

CSurface::CSurface(const CSurface& other, BOOL copyRefs)
    : CGeoEntity(other), m_nDisplayMode(other.m_nDisplayMode), m_nTessellationMode(other.m_nTessellationMode),
      m_dChordTolerance(other.m_dChordTolerance), m_nU(other.m_nU), m_nV(other.m_nV),
      m_bStale(other.m_bStale), m_bNormalReversed(other.m_bNormalReversed), m_dLengthA(other.m_dLengthA),
      m_dLengthB(other.m_dLengthB), m_nReservedByte(other.m_nReservedByte) {
    if (other.HasGrid() && AllocateGrid(other.m_gridX.RowHigh() - other.m_gridX.RowLow(),
                                        other.m_gridX.ColHigh() - other.m_gridX.ColLow())) {
        for (int i = m_gridX.RowLow(); i <= m_gridX.RowHigh(); ++i)
            for (int j = m_gridX.ColLow(); j <= m_gridX.ColHigh(); ++j) {
                m_gridX[i][j] = other.m_gridX[i][j];
                m_gridY[i][j] = other.m_gridY[i][j];
                m_gridZ[i][j] = other.m_gridZ[i][j];
            }
    }
    if (!copyRefs)
        return;
    m_bBounded = other.m_bBounded;
    m_bOuter = other.m_bOuter;
    ForEachCurve(other.m_trimCurves, [this](CCurve* c) {
        m_trimCurves.AddTail(c);
        c->AddRef();
    });
    ForEachCurve(other.m_referencedCurves, [this](CCurve* c) {
        m_referencedCurves.AddTail(c);
        c->AddRef();
    });
}

CSurface::~CSurface() {
    FreeGrid();
    FreeMesh();
    FreeBoundaryCurves();
}

CSurface* CSurface::Clone(BOOL copyRefs) const {
    return new CSurface(*this, copyRefs);
}

// ---- settings ----

void CSurface::SetTessellationMode(int mode) {
    if (mode == m_nTessellationMode)
        return;
    m_nTessellationMode = mode;
    m_bStale = 1;
    FreeGrid();
    FreeMesh();
    auto pass = [mode](CCurve* c) { c->SetTessellationMode(mode); };
    ForEachCurve(m_trimCurves, pass);
    ForEachCurve(m_referencedCurves, pass);
    ForEachCurve(m_boundaryCurves, pass);
}

void CSurface::SetChordTolerance(double tolerance) {
    if (tolerance == m_dChordTolerance)
        return;
    m_dChordTolerance = tolerance;
    FreeGrid();
    FreeMesh();
    auto pass = [tolerance](CCurve* c) { c->SetChordTolerance(tolerance); };
    ForEachCurve(m_trimCurves, pass);
    ForEachCurve(m_referencedCurves, pass);
    ForEachCurve(m_boundaryCurves, pass);
    m_bStale = 1;
}

int CSurface::GetUCount() {
    if (!HasGrid() || m_bStale)
        BuildGrid();
    return m_nU;
}

int CSurface::GetVCount() {
    if (!HasGrid() || m_bStale)
        BuildGrid();
    return m_nV;
}

BOOL CSurface::HasReferencedCurves() const {
    return m_referencedCurves.GetCount() >= (m_bBounded ? 2 : 1);
}

// ---- evaluation ----

CPosition CSurface::PointAt(double, double) const {
    return CPosition();
}

BOOL CSurface::PointAtXYZ(double u, double v, double* x, double* y, double* z) const {
    const CPosition p = PointAt(u, v);
    *x = p.X();
    *y = p.Y();
    *z = p.Z();
    return 1;
}

CPosition CSurface::CornerU0V0() const {
    return PointAt(GetURange().lo, GetVRange().lo);
}
CPosition CSurface::CornerU1V0() const {
    return PointAt(GetURange().hi, GetVRange().lo);
}
CPosition CSurface::CornerU0V1() const {
    return PointAt(GetURange().lo, GetVRange().hi);
}
CPosition CSurface::CornerU1V1() const {
    return PointAt(GetURange().hi, GetVRange().hi);
}

CUnitVector CSurface::NormalAt(double, double) const {
    return CUnitVector();
}

CInterval CSurface::GetURange() const {
    return CInterval();
}
CInterval CSurface::GetVRange() const {
    return CInterval();
}

// ---- natural boundary ----

void CSurface::FreeBoundaryCurves() {
    ForEachCurve(m_boundaryCurves, [](CCurve* c) { delete c; });
    m_boundaryCurves.RemoveAll();
}

void CSurface::AddBoundaryCurve(const CPosition& p, const CPosition& q) {
    auto* line = new CLine(p, q);
    line->SetSurfaceFlags(CCurve::ON_SURFACE | CCurve::SURFACE_PARAMS);
    // A boundary line lies on the surface but is the surface's own: it is not counted.
    line->SetSupportSurface(this);
    Release();
    line->SetTessellationMode(TESS_UNIFORM);
    line->SetSegmentCount(kBoundaryMeasureSegments);
    CBox box;
    if (line->GetWorldBox(box) && BoxDiagonal(box) >= kMinBoundaryDiagonal) {
        m_boundaryCurves.AddTail(line);
        line->SetTessellationMode(TESS_ADAPTIVE);
    } else {
        delete line;
    }
}

void CSurface::BuildNaturalBoundary() {
    FreeBoundaryCurves();
    const CInterval ur = GetURange(), vr = GetVRange();
    const CPosition c00(ur.lo, vr.lo, 0.0), c10(ur.hi, vr.lo, 0.0), c11(ur.hi, vr.hi, 0.0),
        c01(ur.lo, vr.hi, 0.0);
    AddBoundaryCurve(c00, c10);
    AddBoundaryCurve(c10, c11);
    AddBoundaryCurve(c11, c01);
    AddBoundaryCurve(c01, c00);
}

// ---- trimmed region ----

BOOL CSurface::IsInsideParam(double u, double v) {
    if (!IsBounded())
        return Inside(u, GetURange()) && Inside(v, GetVRange());
    std::vector<double> us, vs;
    bool first = true;
    for (POSITION pos = m_trimCurves.GetHeadPosition(); pos;) {
        TrimPolygon(*CurveAt(m_trimCurves, pos), us, vs);
        // Bounded: inside the outer loop, outside the holes.  Bounded by referenced curves only:
        // every trim loop is a hole.
        const int wanted = m_bBounded && first ? 1 : 0;
        if (PointInLoop(us, vs, u, v) != wanted)
            return 0;
        first = false;
    }
    return 1;
}

BOOL CSurface::TrimMask(int nu, int nv, const double* us, const double* vs, const IntMatrix& mask) {
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            mask[i][j] = 1;
    if (!IsBounded()) {
        const CInterval ur = GetURange(), vr = GetVRange();
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j)
                if (!Inside(us[i], ur) || !Inside(vs[j], vr))
                    mask[i][j] = 0;
        return 1;
    }
    std::vector<double> lu, lv;
    for (POSITION pos = m_trimCurves.GetHeadPosition(); pos;) {
        TrimPolygon(*CurveAt(m_trimCurves, pos), lu, lv);
        // A counter-clockwise loop keeps its inside, a clockwise one (or a degenerate one) its
        // outside; the outer flag swaps the two.
        const int n = static_cast<int>(lu.size());
        const bool clockwise = polygon_is_clockwise(n, lu.data(), lv.data()) != 0;
        const int keepInside = clockwise == (m_bOuter != 0) ? 1 : 0;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j)
                if (mask[i][j])
                    mask[i][j] = PointInLoop(lu, lv, us[i], vs[j]) == keepInside ? 1 : 0;
    }
    return 1;
}

// ---- point cloud ----

CPntCloud* CSurface::ToPointCloud(int nu, int nv, double offset, BOOL trimmed) {
    const bool openU = (CornerU0V0() - CornerU1V0()).Length() > kClosedGap &&
                       (CornerU0V1() - CornerU1V1()).Length() > kClosedGap;
    const bool openV = (CornerU0V0() - CornerU0V1()).Length() > kClosedGap &&
                       (CornerU1V0() - CornerU1V1()).Length() > kClosedGap;
    // An open direction steps over n - 1 intervals, so it needs two points; a count the cloud's
    // capacity cannot hold makes no cloud either.
    if (nu < (openU ? 2 : 1) || nv < (openV ? 2 : 1) || static_cast<long long>(nu) * nv > INT_MAX)
        return nullptr;
    const std::vector<double> us = CloudParams(GetURange(), nu, openU);
    const std::vector<double> vs = CloudParams(GetVRange(), nv, openV);
    std::optional<ScopedIntMatrix> mask;
    if (trimmed) {
        mask.emplace(0, nu - 1, 0, nv - 1);
        if (!*mask)
            return nullptr;
        TrimMask(nu, nv, us.data(), vs.data(), *mask);
    }

    auto* cloud = new CPntCloud(nu * nv, 0, 0);
    cloud->SetName((std::string("From_") + GetName().c_str()).c_str());
    int next = 0;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            if (trimmed && !(*mask)[i][j])
                continue;
            CPosition p = PointAt(us[i], vs[j]);
            if (offset != 0.0)
                p += offset * NormalAt(us[i], vs[j]);
            cloud->SetPoint(next++, p.X(), p.Y(), p.Z(), 1, 0);
        }
    if (next == nu * nv) {
        cloud->SetGridFlag(1);
        cloud->SetGrid(nv, nu);
    }
    cloud->FreeExtra();
    return cloud;
}

// ---- references ----

// Only curves can lie on a surface: an id that names an entity of any other kind, or a stored
// object that claims a curve type without being one, is left out like an id that names nothing.
void CSurface::ResolveReferences(const CObList& entities) {
    auto resolve = [&entities](const std::vector<DWORD>& ids, CObList& curves) {
        for (DWORD id : ids) {
            CEntity* found = CEntity::FindInList(entities, static_cast<int>(id), CAT_CURVE);
            if (found && found->IsKindOf(RUNTIME_CLASS(CCurve)))
                curves.AddTail(found);
        }
    };
    resolve(m_loadedTrimIds, m_trimCurves);
    resolve(m_loadedReferencedIds, m_referencedCurves);
    m_loadedTrimIds = {};
    m_loadedReferencedIds = {};
    if (!m_bBounded)
        BuildNaturalBoundary();
}

BOOL CSurface::IsFreeOfReferences() {
    int count = 0;
    for (POSITION pos = m_trimCurves.GetHeadPosition(); pos;) {
        const CCurve* c = CurveAt(m_trimCurves, pos);
        ++count;
        if (c->GetUseCount() > 1)
            return 0;
        // A composite trim loop counts its member curves as well.
        if (c->GetType() == ENT_CMPSCURVE && c->IsKindOf(RUNTIME_CLASS(CCompositeCurve))) {
            const CObList& members = static_cast<const CCompositeCurve*>(c)->GetCurveList();
            for (POSITION m = members.GetHeadPosition(); m;) {
                const CCurve* member = CurveAt(members, m);
                ++count;
                if (member && member->GetUseCount() > 1)
                    return 0;
            }
        }
    }
    return count == m_nOnSurfaceCount ? 1 : 0;
}

// ---- scaling and transformation ----

void CSurface::Scale(double factor) {
    CGeoEntity::Scale(factor);
    m_dChordTolerance *= factor;
    ScaleDisplayData(factor);
    ForEachCurve(m_boundaryCurves, [factor](CCurve* c) { c->Scale(factor); });
    m_dLengthA *= factor;
    m_dLengthB *= factor;
}

void CSurface::Transform(const CTransf& t) {
    m_placement *= t;
    ForEachCurve(m_referencedCurves, [&t](CCurve* c) {
        if (c->IsOnSurface())
            c->TransformDisplayPoints(t);
        else
            c->Transform(t);
    });
    ForEachCurve(m_boundaryCurves, [&t](CCurve* c) { c->TransformDisplayPoints(t); });
    TransformDisplayData(t);
}

// ---- storage ----

void CSurface::Serialize(CArchive& ar) {
    CGeoEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(m_nDisplayMode) << static_cast<BYTE>(m_nTessellationMode) << m_dChordTolerance
           << static_cast<DWORD>(m_nU) << static_cast<DWORD>(m_nV) << static_cast<BYTE>(m_bStale)
           << static_cast<BYTE>(m_bNormalReversed) << static_cast<DWORD>(m_nOnSurfaceCount)
           << static_cast<DWORD>(m_bBounded) << static_cast<DWORD>(m_bOuter) << m_dLengthA << m_dLengthB
           << static_cast<BYTE>(m_nReservedByte);
        StoreIds(ar, m_trimCurves, m_loadedTrimIds);
        StoreIds(ar, m_referencedCurves, m_loadedReferencedIds);
        return;
    }

    if (GetRuntimeClass() == RUNTIME_CLASS(CSurface) && IsSurfaceClassType(m_nType))
        CArchive::Fail(CArchiveException::badClass,
                       "plain surface with the type code " + std::to_string(m_nType));
    BYTE display, tessellation, stale, reversed, reserved;
    DWORD count, bounded, outer;
    ar >> display >> tessellation >> m_dChordTolerance;
    m_nU = LoadIntervals(ar, "surface u intervals");
    m_nV = LoadIntervals(ar, "surface v intervals");
    ar >> stale >> reversed >> count >> bounded >> outer >> m_dLengthA >> m_dLengthB >> reserved;
    m_nDisplayMode = display;
    m_nTessellationMode = tessellation;
    m_bStale = stale;
    m_bNormalReversed = reversed;
    m_nOnSurfaceCount = static_cast<int>(count);
    m_bBounded = static_cast<BOOL>(bounded);
    m_bOuter = static_cast<BOOL>(outer);
    m_nReservedByte = reserved;
    LoadIds(ar, m_loadedTrimIds, "trim curve ids");
    LoadIds(ar, m_loadedReferencedIds, "referenced curve ids");
    m_trimCurves.RemoveAll();
    m_referencedCurves.RemoveAll();
    FreeGrid();
    FreeMesh();
    FreeBoundaryCurves();
}
