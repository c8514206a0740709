// NURBS surfaces: evaluation of points and normals from the record, scaling, and the stored part:
// prop1, rational, prop3, the u degree and count, the u range and knots, the v flag, the v degree
// and count, the v range and knots, then the control points (x, y, z, w) with the v index outer.
#include "geometry/NurbsSurface.h"

#include "foundation/BSplineBasis.h"
#include "foundation/EntityTypes.h"
#include "geometry/Curve.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Evaluates a tensor-product B-spline surface from the one record it owns, and stores and loads
// that record. Evaluation asks the basis functions for a span in each direction, sums the few
// control points that act there, divides by the summed weight when the record is rational, and
// finishes with the placement. Loading builds and checks a separate record and swaps it in at the
// end, so the evaluators never meet a half-filled one. The constructors can leave the surface
// without a record, and each method that reads the record handles that case itself.
IMPLEMENT_SERIAL(CNurbsSurface, CSurface, 1)

namespace {
// Bytes of one stored control point (x, y, z, w) and one knot.
constexpr size_t kControlPointBytes = 32;
constexpr size_t kKnotBytes = 8;

// Lets a record under construction be freed when Serialize leaves early through a failure;
// release() hands it over once it is accepted.
struct RecordDeleter {
    void operator()(NurbsSurfaceData* rec) const { nurbs_surface_delete(rec); }
};
using RecordHolder = std::unique_ptr<NurbsSurfaceData, RecordDeleter>;

// Needs degree + count + 1 knots and a count above the degree. Finiteness is tested first because
// a comparison with a not-a-number is false and would let a decreasing pair through.
const char* invalid_knots(const double* knots, int degree, int count) {
    for (int i = 0; i < degree + count + 1; ++i) {
        if (!std::isfinite(knots[i]))
            return "a knot that is not finite";
        if (i > 0 && knots[i] < knots[i - 1])
            return "decreasing knots";
    }
    // The curve parameter runs from knots[degree] to knots[count], so the outer knots cannot make
    // up for an empty middle. With degree 1 and count 2, knots 0 0 1 1 pass (0 < 1), while 0 0 0 1
    // fail (0 < 0).
    if (!(knots[degree] < knots[count]))
        return "an empty knot range";
    return nullptr;
}

// Why a record read from a file cannot be a surface, or null when it can.
const char* invalid_record(const NurbsSurfaceData& r) {
    // The knot vectors and nets are indexed by the record's own degrees and counts, so those must
    // be checked, and the arrays filled, before this is called.
    if (const char* why = invalid_knots(r.uknots, r.udegree, r.ucount))
        return why;
    if (const char* why = invalid_knots(r.vknots, r.vdegree, r.vcount))
        return why;
    if (!std::isfinite(r.u0) || !std::isfinite(r.u1) || !std::isfinite(r.v0) || !std::isfinite(r.v1))
        return "a parameter range that is not finite";
    for (int i = 0; i < r.ucount; ++i)
        for (int j = 0; j < r.vcount; ++j) {
            if (!std::isfinite(r.x[i][j]) || !std::isfinite(r.y[i][j]) || !std::isfinite(r.z[i][j]) ||
                !std::isfinite(r.w[i][j]))
                return "a control point that is not finite";
            // Positive weights keep the divisor of a rational evaluation above zero. The test
            // matches the evaluators' rational == 1: a record with rational 2 and a weight of 0
            // passes, since its weights are never used there.
            if (r.rational == 1 && !(r.w[i][j] > 0.0))
                return "a weight that is not positive";
        }
    return nullptr;
}

// Reads a degree and a count: the count above the degree, the degree not above the largest.
void ReadDegreeAndCount(CArchive& ar, int& degree, int& count, const char* direction) {
    DWORD p, n;
    ar >> p >> n;
    // Going through int32_t turns a stored 0xFFFFFFFF into -1, which the test below refuses,
    // instead of a huge count. A degree of 3 needs a count of at least 4.
    const int64_t pi = static_cast<int32_t>(p), ni = static_cast<int32_t>(n);
    if (pi < 0 || pi > kMaxNurbsSurfaceDegree || ni <= pi)
        CArchive::Fail(CArchiveException::generic,
                       std::string("a NURBS surface whose ") + direction + " degree or count cannot be");
    degree = static_cast<int>(pi);
    count = static_cast<int>(ni);
}

std::vector<double> ReadKnots(CArchive& ar, int degree, int count) {
    // The sum is made in size_t because a count near the largest int plus the degree would
    // overflow an int. The count goes through CheckCount before the vector is sized by it.
    const size_t n = static_cast<size_t>(degree) + count + 1;
    ar.CheckCount(n, kKnotBytes, "NURBS surface knots");
    std::vector<double> knots(n);
    for (double& k : knots)
        ar >> k;
    return knots;
}

// The sums of a point and its two partial derivatives over the non-zero basis functions.
struct NetSums {
    // With A the weighted point sum, a / w is the surface point; the u and v members are the same
    // sums taken with one basis factor replaced by its derivative.
    double w = 0, wu = 0, wv = 0;
    CVector a, au, av;
};
} // namespace

const char* CNurbsSurface::CheckRecord(const NurbsSurfaceData& record) {
    // Must come before invalid_record, which trusts these numbers as array bounds.
    if (record.udegree < 0 || record.udegree > kMaxNurbsSurfaceDegree || record.ucount <= record.udegree ||
        record.vdegree < 0 || record.vdegree > kMaxNurbsSurfaceDegree || record.vcount <= record.vdegree)
        return "a degree or count that cannot be";
    return invalid_record(record);
}

void CNurbsSurface::InitDefaults() {
    SetType(ENT_NURBSSURF);
    AssignDefaultName();
}

CNurbsSurface::CNurbsSurface() {
    InitDefaults();
}

// An adopted record belongs to the surface from here on and is deleted with it, so the caller must
// not free it. A copy that fails leaves the surface without a record rather than with a partial
// one.
CNurbsSurface::CNurbsSurface(NurbsSurfaceData* record, BOOL copy) {
    InitDefaults();
    if (!record)
        return;
    if (!copy) {
        m_pData = record;
        return;
    }
    // A fresh record has null array pointers, which matters because the copy first frees whatever
    // arrays its target holds.
    m_pData = new NurbsSurfaceData;
    if (!nurbs_surface_copy(record, m_pData)) {
        nurbs_surface_delete(m_pData);
        m_pData = nullptr;
    }
}

// The record is copied in depth because both surfaces delete their own in the destructor. As in
// the constructor above, a failed copy gives a surface without a record.
CNurbsSurface::CNurbsSurface(const CNurbsSurface& other, BOOL copyRefs) : CSurface(other, copyRefs) {
    if (!other.m_pData)
        return;
    m_pData = new NurbsSurfaceData;
    if (!nurbs_surface_copy(other.m_pData, m_pData)) {
        nurbs_surface_delete(m_pData);
        m_pData = nullptr;
    }
}

CNurbsSurface::~CNurbsSurface() {
    nurbs_surface_delete(m_pData);
    m_pData = nullptr;
}

CSurface* CNurbsSurface::Clone(BOOL copyRefs) const {
    return new CNurbsSurface(*this, copyRefs);
}

// The range is the stored u0 to u1, not one derived from the knots; without a record the interval
// keeps its default.
CInterval CNurbsSurface::GetURange() const {
    CInterval r;
    if (m_pData) {
        r.lo = m_pData->u0;
        r.hi = m_pData->u1;
    }
    return r;
}

CInterval CNurbsSurface::GetVRange() const {
    CInterval r;
    if (m_pData) {
        r.lo = m_pData->v0;
        r.hi = m_pData->v1;
    }
    return r;
}

CPosition CNurbsSurface::PointAt(double u, double v) const {
    if (!m_pData)
        return m_placement * CPosition();
    const NurbsSurfaceData& r = *m_pData;
    // The basis values land in the record's own work arrays, so this const method still writes to
    // the record: two evaluations of the same surface must not overlap. A negative span means
    // there is no basis to sum.
    const int su = bspline_basis(u, r.ucount, r.udegree, r.uknots, r.ubasis);
    const int sv = bspline_basis(v, r.vcount, r.vdegree, r.vknots, r.vbasis);
    if (su < 0 || sv < 0)
        return m_placement * CPosition();
    const bool rational = r.rational == 1;
    double w = 0.0, x = 0.0, y = 0.0, z = 0.0;
    for (int a = 0; a <= r.udegree; ++a)
        for (int b = 0; b <= r.vdegree; ++b) {
            // Only degree + 1 control points per direction act on a span, the last of them at the
            // span index. For degree 3 and span 5, a = 0..3 picks rows 2 to 5.
            const int i = su - r.udegree + a, j = sv - r.vdegree + b;
            const double nn = r.ubasis[a] * r.vbasis[b] * (rational ? r.w[i][j] : 1.0);
            w += nn;
            x += nn * r.x[i][j];
            y += nn * r.y[i][j];
            z += nn * r.z[i][j];
        }
    // The net holds plain coordinates, not ones multiplied by their weight, so the weight enters
    // in nn and is divided out here. Two points at x = 0 and 10 with weights 1 and 3 and basis
    // values 0.5 each give w = 2, x = 15 and a result of 7.5.
    if (rational)
        return m_placement * CPosition(x / w, y / w, z / w);
    return m_placement * CPosition(x, y, z);
}

CUnitVector CNurbsSurface::NormalAt(double u, double v) const {
    if (!m_pData)
        return CUnitVector();
    const NurbsSurfaceData& r = *m_pData;
    // Values and derivatives are needed together, so they go into local arrays and the record's
    // scratch stays untouched.
    std::vector<double> nu(r.udegree + 1), dnu(r.udegree + 1), nv(r.vdegree + 1), dnv(r.vdegree + 1);
    const int su = bspline_basis(u, r.ucount, r.udegree, r.uknots, nu.data());
    const int sv = bspline_basis(v, r.vcount, r.vdegree, r.vknots, nv.data());
    if (su < 0 || sv < 0 || bspline_basis_d1(u, r.ucount, r.udegree, r.uknots, dnu.data()) < 0 ||
        bspline_basis_d1(v, r.vcount, r.vdegree, r.vknots, dnv.data()) < 0)
        return CUnitVector();
    const bool rational = r.rational == 1;
    NetSums s;
    for (int a = 0; a <= r.udegree; ++a)
        for (int b = 0; b <= r.vdegree; ++b) {
            const int i = su - r.udegree + a, j = sv - r.vdegree + b;
            const double wij = rational ? r.w[i][j] : 1.0;
            const CVector p(r.x[i][j], r.y[i][j], r.z[i][j]);
            const double n0 = nu[a] * nv[b] * wij, nu1 = dnu[a] * nv[b] * wij, nv1 = nu[a] * dnv[b] * wij;
            s.w += n0;
            s.wu += nu1;
            s.wv += nv1;
            s.a = s.a + n0 * p;
            s.au = s.au + nu1 * p;
            s.av = s.av + nv1 * p;
        }
    CVector su1 = s.au, sv1 = s.av;
    // Quotient rule for A / w: the u partial is (w * Au - wu * A) / w², and likewise for v.
    // Without weights the basis functions sum to 1, so the plain sums already are the partials.
    if (rational) {
        const double w2 = s.w * s.w;
        su1 = (1.0 / w2) * (s.w * s.au + -(s.wu * s.a));
        sv1 = (1.0 / w2) * (s.w * s.av + -(s.wv * s.a));
    }
    // The order u partial x v partial fixes which side the normal points to; swapping them would
    // flip it before the reversal flag is applied.
    const CVector n = RotateByPlacement(m_placement, CVector::CrossProduct(su1, sv1));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

void CNurbsSurface::Scale(double factor) {
    CSurface::Scale(factor);
    if (!m_pData)
        return;
    // Each evaluated point is a weighted mean of the net, so multiplying the coordinates alone
    // scales the surface by the same factor.
    for (int i = 0; i < m_pData->ucount; ++i)
        for (int j = 0; j < m_pData->vcount; ++j) {
            m_pData->x[i][j] *= factor;
            m_pData->y[i][j] *= factor;
            m_pData->z[i][j] *= factor;
        }
}

void CNurbsSurface::Serialize(CArchive& ar) {
    CSurface::Serialize(ar);
    if (ar.IsStoring()) {
        // A surface without a record stores the smallest one: two control points each way at the
        // origin, so that it loads again.
        RecordHolder empty;
        // Points at the surface's own record or at the temporary one, which the holder frees when
        // storing ends or fails.
        const NurbsSurfaceData* data = m_pData;
        if (!data) {
            empty.reset(nurbs_surface_new(1, 2, 1, 2));
            if (empty) {
                const double knots[4] = {0, 0, 1, 1};
                for (int k = 0; k < 4; ++k)
                    empty->uknots[k] = empty->vknots[k] = knots[k];
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j) {
                        empty->x[i][j] = empty->y[i][j] = empty->z[i][j] = 0.0;
                        empty->w[i][j] = 1.0;
                    }
            }
            data = empty.get();
        }
        if (!data)
            CArchive::Fail(CArchiveException::generic, "a NURBS surface without a record");
        const NurbsSurfaceData& r = *data;
        ar << static_cast<DWORD>(r.prop1) << static_cast<DWORD>(r.rational) << static_cast<DWORD>(r.prop3)
           << static_cast<DWORD>(r.udegree) << static_cast<DWORD>(r.ucount) << r.u0 << r.u1;
        for (int i = 0; i < r.udegree + r.ucount + 1; ++i)
            ar << r.uknots[i];
        ar << static_cast<DWORD>(r.vflag) << static_cast<DWORD>(r.vdegree) << static_cast<DWORD>(r.vcount)
           << r.v0 << r.v1;
        for (int i = 0; i < r.vdegree + r.vcount + 1; ++i)
            ar << r.vknots[i];
        // The v index is outer here and in the loading loop below; changing one alone would
        // scramble the net of a stored surface.
        for (int j = 0; j < r.vcount; ++j)
            for (int i = 0; i < r.ucount; ++i)
                ar << r.x[i][j] << r.y[i][j] << r.z[i][j] << r.w[i][j];
        return;
    }

    CheckLoadedType(ar, ENT_NURBSSURF);
    // Fields are read into locals because the record can be allocated only when both degrees and
    // counts are known, and the v pair comes after the u knots.
    DWORD prop1, rational, prop3, vflag;
    int pu, nu, pv, nv;
    double u0, u1, v0, v1;
    ar >> prop1 >> rational >> prop3;
    ReadDegreeAndCount(ar, pu, nu, "u");
    ar >> u0 >> u1;
    const std::vector<double> uknots = ReadKnots(ar, pu, nu);
    ar >> vflag;
    ReadDegreeAndCount(ar, pv, nv, "v");
    ar >> v0 >> v1;
    const std::vector<double> vknots = ReadKnots(ar, pv, nv);
    // Multiplied in 64 bits: 65536 x 65536 points would wrap to 0 in 32 bits and slip past the
    // count check.
    const uint64_t points = static_cast<uint64_t>(nu) * static_cast<uint64_t>(nv);
    ar.CheckCount(points, kControlPointBytes, "NURBS surface control points");
    RecordHolder rec(nurbs_surface_new(pu, nu, pv, nv));
    if (!rec)
        CArchive::Fail(CArchiveException::generic, "a NURBS surface too large to hold");
    rec->prop1 = static_cast<int>(prop1);
    rec->rational = static_cast<int>(rational);
    rec->prop3 = static_cast<int>(prop3);
    rec->vflag = static_cast<int>(vflag);
    rec->u0 = u0;
    rec->u1 = u1;
    rec->v0 = v0;
    rec->v1 = v1;
    for (size_t k = 0; k < uknots.size(); ++k)
        rec->uknots[k] = uknots[k];
    for (size_t k = 0; k < vknots.size(); ++k)
        rec->vknots[k] = vknots[k];
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            ar >> rec->x[i][j] >> rec->y[i][j] >> rec->z[i][j] >> rec->w[i][j];
    // Runs after rational and the whole net are set, since the weight test depends on both. A
    // refusal frees the new record through its holder and leaves m_pData as it was.
    if (const char* why = invalid_record(*rec))
        CArchive::Fail(CArchiveException::generic, std::string("a NURBS surface with ") + why);
    nurbs_surface_delete(m_pData);
    m_pData = rec.release();
}
