// Entity exchange files: the record cursor and its value fields, the record heads, and one builder
// per record code and form.  Entities are built through their own constructors; every value read is
// a finite number (text that is not one reads as 0), and a record whose values are missing, whose
// form is unknown, or whose values make no sound entity (a count not above its degree, decreasing
// knots, a cone whose radii are not finite, a conic whose coefficients give no finite curve) is
// dropped while the records after it are still read.  Record counts are never allocated ahead:
// values are collected as they are read, so a count larger than the file can hold simply runs out
// of values.
//
// Vectors and transforms are plain entities without a placement: they take no trailing matrix and
// are left out when the placements are synchronised at the end.
#include "algorithms/EntityFile.h"

#include "algorithms/PointFile.h"
#include "foundation/GeoEntity.h"
#include "foundation/Transf.h"
#include "geometry/Arc.h"
#include "geometry/Cone.h"
#include "geometry/Conic.h"
#include "geometry/Cylinder.h"
#include "geometry/Ellipse.h"
#include "geometry/FrameEntities.h"
#include "geometry/Line.h"
#include "geometry/NurbsCurve.h"
#include "geometry/NurbsData.h"
#include "geometry/NurbsSurface.h"
#include "geometry/Plane.h"
#include "geometry/PntCurve.h"
#include "geometry/Sphere.h"
#include "platform/ObList.h"
#include "platform/String.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace text_lines;

namespace {

constexpr double kFullTurn = 6.283185307179586;
// The values of a 3 x 4 matrix, row by row.
constexpr int kMatrixValues = 12;
// Curves of a higher degree are dropped: each evaluation costs the square of the degree.
constexpr int kMaxCurveDegree = 32;

bool IsRecordCode(int code) {
    return code == 110 || code == 120 || code == 130 || (code >= 200 && code <= 207) || code == 209 ||
           (code >= 300 && code <= 304);
}

// The field without the blanks and tabs before it.
const char* Trimmed(const std::string& field) {
    const char* s = field.c_str();
    while (*s == ' ' || *s == '\t')
        ++s;
    return s;
}

// The record's values in order, with the status of the last one read.  Once the record's last value
// (the one with ";") is read, there are no more.
struct Values {
    EntityFileCursor& cursor;
    int last = 1;

    bool Real(double& v) {
        if (last == 2)
            return false;
        last = ReadRealParam(cursor, &v, 0);
        return last != 0;
    }
    bool Int(int& v) {
        if (last == 2)
            return false;
        last = ReadIntParam(cursor, &v, 0);
        return last != 0;
    }
    bool Reals(double* v, int n) {
        for (int i = 0; i < n; ++i)
            if (!Real(v[i]))
                return false;
        return true;
    }
};

CTransf RotZAt(double theta, const CVector& at) {
    return CTransf(theta, 0.0, 0.0, at);
}

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// ---- curves ----

CGeoEntity* ReadLine(Values& in, int form) {
    if (form == 0) {
        double v[4];
        if (!in.Reals(v, 4))
            return nullptr;
        const double c = std::cos(v[0]), s = std::sin(v[0]);
        const CVector start(v[2] * c - v[1] * s, v[2] * s + v[1] * c, 0.0);
        return new CLine(RotZAt(v[0], start), v[3] - v[2]);
    }
    if (form == 1) {
        double v[4];
        if (!in.Reals(v, 4))
            return nullptr;
        const double dx = v[2] - v[0], dy = v[3] - v[1];
        return new CLine(RotZAt(std::atan2(dy, dx), CVector(v[0], v[1], 0.0)), std::hypot(dx, dy));
    }
    if (form == 2) {
        double v[6];
        if (!in.Reals(v, 6))
            return nullptr;
        return new CLine(CPosition(v[0], v[1], v[2]), CPosition(v[3], v[4], v[5]));
    }
    return nullptr;
}

CGeoEntity* ReadArc(Values& in, int code, int form) {
    if (form == 0) {
        double v[3];
        if (!in.Reals(v, 3))
            return nullptr;
        return new CArc(CTransf::Translation(CVector(v[0], v[1], 0.0)), v[2], 0.0, kFullTurn);
    }
    if (form == 1 && code == 201) {
        double v[5];
        if (!in.Reals(v, 5))
            return nullptr;
        return new CArc(CTransf::Translation(CVector(v[0], v[1], 0.0)), v[2], v[3], v[4]);
    }
    return nullptr;
}

CGeoEntity* ReadEllipse(Values& in, int form) {
    if (form == 0) {
        double v[5];
        if (!in.Reals(v, 5))
            return nullptr;
        double start = 0.0, sweep = kFullTurn;
        return new CEllipse(RotZAt(v[2], CVector(v[0], v[1], 0.0)), v[3], v[4], start, sweep, 0);
    }
    if (form == 1) {
        double v[7];
        if (!in.Reals(v, 7))
            return nullptr;
        const double start = v[5] - v[2];
        return new CEllipse(RotZAt(v[2], CVector(v[0], v[1], 0.0)), v[3], v[4], start, v[6], 0);
    }
    return nullptr;
}

// A parabola (204) or hyperbola (205) of form 0: focus (x, y) in the plane z = 0, axis angle theta,
// then focal length or semi-axes, and start (from the world x axis) and sweep as polar angles.
CGeoEntity* ReadOpenConic(Values& in, int code) {
    double v[7];
    const int n = code == 204 ? 6 : 7;
    if (!in.Reals(v, n))
        return nullptr;
    const CTransf placement = RotZAt(v[2], CVector(v[0], v[1], 0.0));
    const double start = v[n - 2] - v[2];
    if (code == 204)
        return new CParabola(placement, v[3], start, v[5]);
    return new CHyperbola(placement, v[3], v[4], start, v[6]);
}

bool FinitePlacement(const CCurve& c) {
    const CTransf& t = c.GetPlacement();
    const CVector o = t.GetTranslation();
    if (!AllFinite({o.X(), o.Y(), o.Z()}))
        return false;
    const CMatrix& m = t.GetMatrix();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(m.Element(r, k)))
                return false;
    return true;
}

// The conic constructors work in the conic's own axes; near-degenerate coefficients whose rounding
// crosses the classification give square roots of negative values or divisions by zero there.
CCurve* FiniteOrNone(CCurve* c, std::initializer_list<double> fields) {
    if (AllFinite(fields) && FinitePlacement(*c))
        return c;
    delete c;
    return nullptr;
}

CGeoEntity* ReadNurbsCurve(Values& in, int form) {
    if (form == 1) {
        int n = 0;
        if (!in.Int(n) || n < 2)
            return nullptr;
        std::vector<double> x, y, z;
        for (int64_t i = 0; i < n; ++i) {
            double p[3];
            if (!in.Reals(p, 3))
                return nullptr;
            x.push_back(p[0]);
            y.push_back(p[1]);
            z.push_back(p[2]);
        }
        return new CNurbsCurve(n, x.data(), y.data(), z.data());
    }
    if (form != 0)
        return nullptr;
    int head[5];
    for (int& h : head)
        if (!in.Int(h))
            return nullptr;
    const int p = head[3], n = head[4];
    double t0, t1;
    if (p < 0 || p > kMaxCurveDegree || n <= p || !in.Real(t0) || !in.Real(t1))
        return nullptr;
    std::vector<double> knots, points;
    for (int64_t i = 0; i < static_cast<int64_t>(n) + p + 1; ++i) {
        double k;
        if (!in.Real(k) || (!knots.empty() && k < knots.back()))
            return nullptr;
        knots.push_back(k);
    }
    for (int64_t i = 0; i < 4 * static_cast<int64_t>(n); ++i) {
        double v;
        if (!in.Real(v))
            return nullptr;
        points.push_back(v);
    }
    if (!(knots[p] < knots[n]) || !(t0 < t1))
        return nullptr;
    NurbsCurveData* rec = nurbs_curve_new(p, n);
    if (!rec)
        return nullptr;
    rec->prop1 = head[0];
    rec->rational = head[1];
    rec->prop3 = head[2];
    rec->prop4 = 0;
    rec->t0 = t0;
    rec->t1 = t1;
    std::copy(knots.begin(), knots.end(), rec->knots);
    for (int i = 0; i < n; ++i) {
        rec->x[i] = points[4 * i];
        rec->y[i] = points[4 * i + 1];
        rec->z[i] = points[4 * i + 2];
        rec->w[i] = points[4 * i + 3];
        if (rec->rational && !(rec->w[i] > 0.0)) {
            nurbs_curve_delete(rec);
            return nullptr;
        }
    }
    return new CNurbsCurve(rec, 0);
}

// ---- surfaces ----

CGeoEntity* ReadPlane(Values& in, int form) {
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (form == 0) {
        if (!in.Reals(v, 8))
            return nullptr;
    } else if (form == 1) {
        if (!in.Reals(v + 4, 4))
            return nullptr;
    } else {
        return nullptr;
    }
    const CTransf r(v[0], v[1], v[2], CVector(0.0, 0.0, 0.0));
    const CTransf placement(v[0], v[1], v[2], v[3] * r.GetMatrix().GetColumn(2));
    double zero = 0.0;
    auto* plane = new CPlane(placement, zero, zero);
    plane->SetUMin(std::min(v[4], v[6]));
    plane->SetUMax(std::max(v[4], v[6]));
    plane->SetVMin(std::min(v[5], v[7]));
    plane->SetVMax(std::max(v[5], v[7]));
    return plane;
}

CGeoEntity* ReadCylinder(Values& in, int form) {
    if (form == 1) {
        double v[2];
        if (!in.Reals(v, 2))
            return nullptr;
        return new CCylinder(v[0], v[1]);
    }
    if (form != 0)
        return nullptr;
    double v[7];
    if (!in.Reals(v, 7))
        return nullptr;
    const CMatrix r = CTransf(v[0], v[1], v[2], CVector(0.0, 0.0, 0.0)).GetMatrix();
    const CTransf placement(v[0], v[1], v[2], v[3] * r.GetColumn(0) + v[5] * r.GetColumn(2));
    double height = v[6] - v[5];
    return new CCylinder(placement, v[4], height);
}

// Cones by half-angle alpha and apex height s: radii from heights (forms 0 and 2) or heights from
// radii (forms 1 and 3), on a frame (0, 1) or the world z axis (2, 3); or by two radii and a height
// (form 4).  An alpha of 0 (or one whose tangent makes the radii infinite) gives no cone.
CGeoEntity* ReadCone(Values& in, int form) {
    if (form == 4) {
        double v[3];
        if (!in.Reals(v, 3))
            return nullptr;
        return new CCone(v[0], v[1], v[2]);
    }
    if (form < 0 || form > 3)
        return nullptr;
    const bool framed = form <= 1;
    double f[4] = {0, 0, 0, 0};
    if (framed && !in.Reals(f, 4))
        return nullptr;
    double v[4];
    if (!in.Reals(v, 4))
        return nullptr;
    const double t = std::tan(v[0]), s = v[1];
    double z0 = v[2], z1 = v[3];
    if (form == 1 || form == 3) {
        z0 = s - v[2] / t;
        z1 = s - v[3] / t;
    }
    double r0 = t * (s - z0), r1 = t * (s - z1), height = z1 - z0;
    if (!AllFinite({r0, r1, height, z0}))
        return nullptr;
    if (!framed)
        return new CCone(CTransf::Translation(CVector(0.0, 0.0, z0)), r0, r1, height);
    const CMatrix r = CTransf(f[0], f[1], f[2], CVector(0.0, 0.0, 0.0)).GetMatrix();
    return new CCone(CTransf(f[0], f[1], f[2], f[3] * r.GetColumn(0) + z0 * r.GetColumn(2)), r0, r1, height);
}

bool ReadKnots(Values& in, int degree, int count, std::vector<double>& knots) {
    for (int64_t i = 0; i < static_cast<int64_t>(count) + degree + 1; ++i) {
        double k;
        if (!in.Real(k))
            return false;
        knots.push_back(k);
    }
    return true;
}

CGeoEntity* ReadNurbsSurface(Values& in) {
    int h[5], vh[3];
    double u0, u1, v0, v1;
    for (int& x : h)
        if (!in.Int(x))
            return nullptr;
    if (!in.Real(u0) || !in.Real(u1))
        return nullptr;
    for (int& x : vh)
        if (!in.Int(x))
            return nullptr;
    if (!in.Real(v0) || !in.Real(v1))
        return nullptr;
    const int pu = h[3], nu = h[4], pv = vh[1], nv = vh[2];
    if (pu < 0 || pu > kMaxNurbsSurfaceDegree || nu <= pu || pv < 0 || pv > kMaxNurbsSurfaceDegree ||
        nv <= pv)
        return nullptr;
    std::vector<double> uknots, vknots, net;
    if (!ReadKnots(in, pu, nu, uknots) || !ReadKnots(in, pv, nv, vknots))
        return nullptr;
    for (int64_t i = 0; i < 4 * static_cast<int64_t>(nu) * nv; ++i) {
        double x;
        if (!in.Real(x))
            return nullptr;
        net.push_back(x);
    }
    NurbsSurfaceData* rec = nurbs_surface_new(pu, nu, pv, nv);
    if (!rec)
        return nullptr;
    rec->prop1 = h[0];
    rec->rational = h[1];
    rec->prop3 = h[2];
    rec->vflag = vh[0];
    rec->u0 = u0;
    rec->u1 = u1;
    rec->v0 = v0;
    rec->v1 = v1;
    std::copy(uknots.begin(), uknots.end(), rec->uknots);
    std::copy(vknots.begin(), vknots.end(), rec->vknots);
    size_t k = 0;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            rec->x[i][j] = net[k++];
            rec->y[i][j] = net[k++];
            rec->z[i][j] = net[k++];
            rec->w[i][j] = net[k++];
        }
    if (CNurbsSurface::CheckRecord(*rec)) {
        nurbs_surface_delete(rec);
        return nullptr;
    }
    return new CNurbsSurface(rec, 0);
}

// A 3 x 4 matrix row by row: a transform (120) or a reference frame (130).
CEntity* ReadMatrixEntity(Values& in, int code) {
    double m[kMatrixValues];
    if (!in.Reals(m, kMatrixValues))
        return nullptr;
    if (code == 120)
        return new CEntTransf(m);
    return new CRefFrame(m);
}

CEntity* ReadRecord(int code, int form, Values& in) {
    switch (code) {
    case 110: {
        double v[3];
        if (!in.Reals(v, 3))
            return nullptr;
        return new CEntVector(v[0], v[1], v[2]);
    }
    case 120:
    case 130:
        return ReadMatrixEntity(in, code);
    case 200:
        return ReadLine(in, form);
    case 201:
    case 202:
        return ReadArc(in, code, form);
    case 203:
        if (form == 2)
            break;
        return ReadEllipse(in, form);
    case 204:
    case 205:
        if (form == 0)
            return ReadOpenConic(in, code);
        break;
    case 207: {
        double v[3];
        if (form != 0 || !in.Reals(v, 3))
            return nullptr;
        return new CPntCurve(CPosition(v[0], v[1], v[2]));
    }
    case 209:
        return ReadNurbsCurve(in, form);
    case 300:
        return ReadPlane(in, form);
    case 301: {
        double v[4];
        if (form != 0 || !in.Reals(v, 4))
            return nullptr;
        return new CSphere(CPosition(v[0], v[1], v[2]), v[3]);
    }
    case 302:
        return ReadCylinder(in, form);
    case 303:
        return ReadCone(in, form);
    case 304:
        return form == 0 ? ReadNurbsSurface(in) : nullptr;
    default:
        break;
    }
    const bool conic =
        (code == 203 && form == 2) || ((code == 204 || code == 205) && form == 1) || code == 206;
    if (!conic)
        return nullptr;
    return ReadConicRecord(in.cursor, &in.last);
}

bool TakesNoMatrix(int code) {
    return code == 110 || code == 120 || code == 130 || code == 304;
}

void PrepareSurface(CGeoEntity* e) {
    auto* s = dynamic_cast<CSurface*>(e);
    if (!s)
        return;
    s->BuildNaturalBoundary();
    s->SetDisplayMode(SURF_DISPLAY_GRID);
    if (s->GetType() == ENT_PLANE)
        s->SetTessellationMode(TESS_UNIFORM);
}

// The head's name and the place of the first value: the name up to the next comma or line end; a
// head that ends after its comma continues on the next line, which holds the name first unless it
// starts with a comma.
bool ReadHead(EntityFileCursor& cursor, int& code, std::string& name) {
    const std::string& line = cursor.Line();
    size_t s = 0;
    while (line[s] == ' ' || line[s] == '\t')
        ++s;
    const size_t comma = line.find(',', s);
    std::from_chars(line.data() + s, line.data() + comma, code);
    size_t p = comma + 1;
    if (p >= line.size() || line[p] == '\n') {
        if (!cursor.NextLine())
            return false;
        if (!cursor.Line().empty() && cursor.Line()[0] == ',') {
            cursor.Pos() = 1;
            return true;
        }
        p = 0;
    }
    const std::string& at = cursor.Line();
    const size_t end = std::min(at.find_first_of(",\n", p), at.size());
    name = Trimmed(at.substr(p, end - p));
    cursor.Pos() = end < at.size() && at[end] == ',' ? end + 1 : end;
    return true;
}

} // namespace

// ---- the cursor ----

bool EntityFileCursor::Fetch(std::string& line) {
    if (m_replayLine < m_replayLengths.size()) {
        const size_t n = m_replayLengths[m_replayLine++];
        line.assign(m_replay, m_replayAt, n);
        m_replayAt += n;
        if (m_replayLine == m_replayLengths.size()) {
            m_replay.clear();
            m_replayLengths.clear();
            m_replayLine = m_replayAt = 0;
        }
        return true;
    }
    if (!m_reader->Next(line))
        return false;
    m_fileBytes += line.size();
    return true;
}

void EntityFileCursor::Keep(const std::string& line) {
    if (m_keptTooMuch)
        return;
    // Each line's length is kept beside its text.
    if (m_kept.size() + line.size() + sizeof(uint16_t) * (m_keptLengths.size() + 1) > kMaxKeptBytes) {
        m_keptTooMuch = true;
        m_kept.clear();
        m_kept.shrink_to_fit();
        m_keptLengths.clear();
        m_keptLengths.shrink_to_fit();
        return;
    }
    m_kept += line;
    m_keptLengths.push_back(static_cast<uint16_t>(line.size()));
}

bool EntityFileCursor::NextLine() {
    m_pos = 0;
    if (!Fetch(m_line))
        return false;
    if (m_inRecord && (!m_keptLengths.empty() || IsEntityRecordStart(m_line.c_str())))
        Keep(m_line);
    return true;
}

void EntityFileCursor::BeginRecord() {
    m_inRecord = true;
    m_keptTooMuch = false;
    m_kept.clear();
    m_keptLengths.clear();
}

void EntityFileCursor::EndRecord(bool complete) {
    m_inRecord = false;
    const uint64_t again = m_replayedBytes + m_kept.size();
    if (!complete && !m_keptLengths.empty() && again <= 2 * m_fileBytes + kReplaySlack) {
        // The kept lines come first, then those still waiting to be read again.
        m_replayedBytes = again;
        m_kept.append(m_replay, m_replayAt, std::string::npos);
        m_keptLengths.insert(m_keptLengths.end(),
                             m_replayLengths.begin() + static_cast<ptrdiff_t>(m_replayLine),
                             m_replayLengths.end());
        m_replay.swap(m_kept);
        m_replayLengths.swap(m_keptLengths);
        m_replayLine = m_replayAt = 0;
        // The current line was read; the next read is the first kept line.
        m_line.clear();
        m_pos = 0;
    }
    m_kept.clear();
    m_keptLengths.clear();
}

bool EntityFileCursor::CutShort() const {
    return !m_keptLengths.empty() && m_line.find_first_not_of(", \t\n\r", m_pos) != std::string::npos;
}

bool EntityFileCursor::NextRecordStart() {
    while (NextLine())
        if (IsEntityRecordStart(m_line.c_str()))
            return true;
    return false;
}

bool EntityFileCursor::NextField(std::string& field, bool fromStart) {
    if (fromStart)
        m_pos = 0;
    while (true) {
        while (m_pos < m_line.size() && m_line[m_pos] == ',')
            ++m_pos;
        if (m_pos >= m_line.size() || m_line[m_pos] == '\n') {
            do {
                if (!NextLine())
                    return false;
            } while (IsBlankLine(m_line.c_str()));
            continue;
        }
        const size_t end = std::min(m_line.find_first_of(",\n", m_pos), m_line.size());
        field = m_line.substr(m_pos, end - m_pos);
        m_pos = end;
        if (field.find_first_not_of(' ') == std::string::npos) {
            m_pos = m_line.size();
            continue;
        }
        return true;
    }
}

int ReadRealParam(EntityFileCursor& cursor, double* out, int fromStart) {
    std::string field;
    if (!cursor.NextField(field, fromStart != 0))
        return 0;
    const char* s = Trimmed(field);
    *out = ReadNumber(s, std::strlen(s));
    return field.find(';') != std::string::npos ? 2 : 1;
}

int ReadIntParam(EntityFileCursor& cursor, int* out, int fromStart) {
    std::string field;
    if (!cursor.NextField(field, fromStart != 0))
        return 0;
    const char* s = Trimmed(field);
    if (*s == '+')
        ++s;
    int v = 0;
    if (std::from_chars(s, s + std::strlen(s), v).ec != std::errc())
        v = 0;
    *out = v;
    return field.find(';') != std::string::npos ? 2 : 1;
}

CCurve* ReadConicRecord(EntityFileCursor& cursor, int* lastStatus) {
    Values in{cursor};
    double c[11];
    const bool complete = in.Reals(c, 11);
    *lastStatus = in.last;
    if (!complete)
        return nullptr;
    const double A = c[0], B = c[1], C = c[2], D = c[3], E = c[4], F = c[5];
    const double w = A * C - B * B / 4.0;
    const double det = A * (C * F - E * E / 4.0) - B / 2.0 * (B / 2.0 * F - E / 2.0 * D / 2.0) +
                       D / 2.0 * (B / 2.0 * E / 2.0 - C * D / 2.0);
    if (w > 0.0 && det * (A + C) < 0.0)
        return new CEllipse(A, B, C, D, E, F, c[6], c[7], c[8], c[9], c[10]);
    if (det == 0.0)
        return nullptr;
    if (w == 0.0) {
        auto* p = new CParabola(A, B, C, D, E, F, c[6], c[7], c[8], c[9], c[10]);
        return FiniteOrNone(p, {p->GetRadius(), p->GetStartAngle(), p->GetSweepAngle()});
    }
    if (w < 0.0) {
        auto* h = new CHyperbola(A, B, C, D, E, F, c[6], c[7], c[8], c[9], c[10]);
        return FiniteOrNone(h, {h->GetRadius(), h->GetMinorRadius(), h->GetStartAngle(), h->GetSweepAngle()});
    }
    return nullptr;
}

int IsEntityRecordStart(const char* line) {
    const BoundedLine copy(line);
    if (copy.Length() == 1)
        return 0;
    const char* s = copy.Start();
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return 0;
    const char* comma = std::strchr(s, ',');
    if (!comma)
        return 0;
    int code = 0;
    const auto [end, ec] = std::from_chars(s, comma, code);
    if (ec != std::errc() || end != comma)
        return 0;
    return IsRecordCode(code) ? 1 : 0;
}

CObList* ReadEntityFile(const char* path) {
    return ReadFileAt(path, [](std::FILE* f) { return ReadEntityStream(f); });
}

CObList* ReadEntityStream(std::FILE* f) {
    auto* result = new CObList;
    {
        EntityFileCursor cursor(f);
        while (cursor.NextRecordStart()) {
            cursor.BeginRecord();
            int code = 0, form = 0;
            std::string name;
            if (!ReadHead(cursor, code, name))
                break;
            Values in{cursor};
            if (code >= 200 && !in.Int(form)) {
                cursor.EndRecord(false);
                continue;
            }
            CEntity* e = ReadRecord(code, form, in);
            auto* geo = dynamic_cast<CGeoEntity*>(e);
            const bool takesMatrix = e && in.last != 2 && !TakesNoMatrix(code) && geo;
            if (!e || (!takesMatrix && cursor.CutShort())) {
                delete e;
                cursor.EndRecord(false);
                continue;
            }
            if (!name.empty())
                e->SetName(CString(name));
            if (code == 200)
                static_cast<CCurve*>(e)->SetPlanarState(PLANAR_XY);
            if (geo)
                PrepareSurface(geo);
            result->AddTail(e);
            if (!takesMatrix) {
                cursor.EndRecord(true);
                continue;
            }
            // An incomplete matrix leaves the entity as it is.
            double m[kMatrixValues];
            const bool moved = in.Reals(m, kMatrixValues) && !cursor.CutShort();
            if (moved)
                geo->Transform(CTransf(m));
            cursor.EndRecord(moved);
        }
    }
    for (POSITION pos = result->GetHeadPosition(); pos;)
        if (auto* geo = dynamic_cast<CGeoEntity*>(result->GetNext(pos)))
            geo->SyncTransf();
    return result;
}
