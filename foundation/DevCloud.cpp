// The deviation cloud: storage, extreme indices, tolerance bands, spikes, boxes, picking and the
// stored layout.
//
// Stored after the drawable part: capacity, count, then per point the nine doubles (foot point,
// direction, deviation, two reserved values written as 0) and the valid word together, the
// reference and reserved ids, the four band colours, the display mode (one byte), the reserved word,
// the upper and lower tolerance and a reserved byte (0).  The extreme indices are not stored.
#include "foundation/DevCloud.h"

#include "foundation/Box.h"
#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "foundation/Palette.h"

#include <algorithm>
#include <cmath>

// Holds the points in parallel arrays that SetDeviation fills after SetSize has set the capacity,
// and turns them into spikes, boxes, labels and pick tests. The screen work starts from Foot,
// UnitDirection and Tip, so drawing, screen box, label and picking agree on where a spike runs.
// SetDeviation also keeps the extreme indices current, which ClearPoints and loading reset to -1
// for unknown. Invalid points keep their place in the arrays, and each loop decides for itself
// whether to skip them.
IMPLEMENT_SERIAL(CDevCloud, CGeoEntity, 1)

namespace {
// Picks hit spikes that pass nearer than this (pixels).
constexpr double kPickRadius = 5.0;
// Labels are written this far below their spike tip (pixels).
constexpr int kLabelDrop = 10;
// Start bounds of the boxes.
constexpr double kBoxStart = 1e10;
// Start values of the search for the extreme deviations.
constexpr double kExtremeStart = 1e20;
// Bytes of one stored point: nine doubles and the valid word.
constexpr size_t kStoredPointBytes = 9 * 8 + 4;

// Swapping with an empty temporary gives the memory back; clear() would keep the allocation.
template <class T> void Release(std::vector<T>& v) { std::vector<T>().swap(v); }

// Running minimum and maximum per axis. It starts inverted (lo above hi), so the first point added
// sets both ends; the box methods return early on an empty cloud rather than pass an inverted box
// on.
struct Bounds {
    double lo[3] = {kBoxStart, kBoxStart, kBoxStart};
    double hi[3] = {-kBoxStart, -kBoxStart, -kBoxStart};
    void Add(double x, double y, double z) {
        const double v[3] = {x, y, z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    }
    void To(CBox& box) const {
        CInterval* axes[3] = {&box.x, &box.y, &box.z};
        for (int a = 0; a < 3; ++a) {
            axes[a]->lo = lo[a];
            axes[a]->hi = hi[a];
        }
    }
};
} // namespace

CDevCloud::CDevCloud()
    : m_colorAbove(EntityPalette[PAL_CYAN]), m_colorBelow(EntityPalette[PAL_RED]),
      m_colorPosWithin(EntityPalette[PAL_ORANGE]), m_colorNegWithin(EntityPalette[PAL_GRAY]) {
    // The type has to be set first, because the default name and the counter it advances are
    // chosen by type.
    SetType(ENT_DEVCLOUD);
    AssignDefaultName();
}

// With n of 0 or less the cloud stays at capacity 0, and SetDeviation refuses every index until
// SetSize is called.
CDevCloud::CDevCloud(int n) : CDevCloud() {
    if (n > 0)
        SetSize(n);
}

// Leaves m_nCapacity alone; SetSize and FreeArrays set it themselves.
void CDevCloud::ClearPoints() {
    for (auto* v : {&m_x, &m_y, &m_z, &m_i, &m_j, &m_k, &m_dev})
        Release(*v);
    Release(m_valid);
    // The extremes named points that are gone.
    m_nMaxIndex = -1;
    m_nMinIndex = -1;
}

BOOL CDevCloud::SetSize(int n) {
    ClearPoints();
    m_nCapacity = 0;
    if (n <= 0)
        return 0;
    // Reserving leaves the count at 0. The capacity is set after the reserves, so an allocation
    // that throws leaves an empty cloud of capacity 0.
    for (auto* v : {&m_x, &m_y, &m_z, &m_i, &m_j, &m_k, &m_dev})
        v->reserve(static_cast<size_t>(n));
    m_valid.reserve(static_cast<size_t>(n));
    m_nCapacity = n;
    return 1;
}

void CDevCloud::FreeArrays() {
    ClearPoints();
    m_nCapacity = 0;
}

int CDevCloud::CountValid() const {
    return static_cast<int>(std::count_if(m_valid.begin(), m_valid.end(), [](int v) { return v != 0; }));
}

// Stores the point first and then repairs the extreme indices, which compare against the values
// already in the arrays.
BOOL CDevCloud::SetDeviation(int index, double x, double y, double z, double i, double j, double k, double deviation,
                             int valid) {
    // A negative index is refused like one past the end.
    if (index < 0 || index >= m_nCapacity)
        return 0;
    // Appending ignores the gap: with count 3 and capacity 10, index 7 is stored as point 3. All
    // eight arrays grow together, which keeps them equally long.
    if (index >= GetCount()) {
        index = GetCount();
        for (auto* v : {&m_x, &m_y, &m_z, &m_i, &m_j, &m_k, &m_dev})
            v->push_back(0.0);
        m_valid.push_back(0);
    }
    m_x[index] = x;
    m_y[index] = y;
    m_z[index] = z;
    m_i[index] = i;
    m_j[index] = j;
    m_k[index] = k;
    m_dev[index] = deviation;
    m_valid[index] = valid;

    // Overwriting the point that holds an extreme may lower the maximum or raise the minimum, and
    // another point may then take over, so a full scan is needed. For other points a comparison
    // with the two current extremes is enough.
    if (m_nMaxIndex < 0 || m_nMinIndex < 0 || index == m_nMaxIndex || index == m_nMinIndex) {
        UpdateExtremes();
    } else {
        if (deviation > m_dev[m_nMaxIndex])
            m_nMaxIndex = index;
        if (deviation < m_dev[m_nMinIndex])
            m_nMinIndex = index;
    }
    return 1;
}

// On refusal the output arguments are left untouched. The direction comes back as stored, not
// normalised.
BOOL CDevCloud::GetDeviation(int index, CPosition& foot, CVector& direction, double& deviation, int& valid) const {
    if (index < 0 || index >= GetCount())
        return 0;
    foot = Foot(index);
    direction = CVector(m_i[index], m_j[index], m_k[index]);
    deviation = m_dev[index];
    valid = m_valid[index];
    return 1;
}

// Scans all points, invalid ones included. The strict comparisons keep the lowest index among
// equal deviations, and a single point becomes both maximum and minimum.
void CDevCloud::UpdateExtremes() {
    const int n = GetCount();
    if (n == 0)
        return;
    double largest = -kExtremeStart, smallest = kExtremeStart;
    m_nMaxIndex = -1;
    m_nMinIndex = -1;
    for (int i = 0; i < n; ++i) {
        if (m_dev[i] > largest) {
            largest = m_dev[i];
            m_nMaxIndex = i;
        }
        if (m_dev[i] < smallest) {
            smallest = m_dev[i];
            m_nMinIndex = i;
        }
    }
}

void CDevCloud::Reverse() {
    for (int n = 0, count = GetCount(); n < count; ++n) {
        m_i[n] = -m_i[n];
        m_j[n] = -m_j[n];
        m_k[n] = -m_k[n];
        m_dev[n] = -m_dev[n];
    }
    // Negation turns the order round: deviations 3 and -1 become -3 and 1, so the old maximum is
    // now the minimum and no new scan is needed.
    if (m_nMaxIndex >= 0 && m_nMinIndex >= 0)
        std::swap(m_nMaxIndex, m_nMinIndex);
}

void CDevCloud::SetTolerances(double a, double b) {
    // An equal pair is dropped rather than kept as a band of no width: 0.05 and 0.05 give 0 and 0.
    if (a == b) {
        m_dUpperTol = m_dLowerTol = 0.0;
        return;
    }
    m_dUpperTol = std::max(a, b);
    m_dLowerTol = std::min(a, b);
}

void CDevCloud::SetBandColors(COLORREF above, COLORREF below, COLORREF positiveWithin, COLORREF negativeWithin) {
    m_colorAbove = above;
    m_colorBelow = below;
    m_colorPosWithin = positiveWithin;
    m_colorNegWithin = negativeWithin;
}

// Lengths scale, directions do not: foot points, deviations and tolerances take the factor, so
// with a positive factor each point stays in its band and the extreme indices still hold.
void CDevCloud::Scale(double factor) {
    CGeoEntity::Scale(factor);
    for (int n = 0, count = GetCount(); n < count; ++n) {
        m_x[n] *= factor;
        m_y[n] *= factor;
        m_z[n] *= factor;
        m_dev[n] *= factor;
    }
    m_dUpperTol *= factor;
    m_dLowerTol *= factor;
}

// Deviations and tolerances are left as they are. Each foot point and direction is computed whole
// before its components are written back, so no component is worked out from a mix of old and new
// values.
void CDevCloud::Transform(const CTransf& t) {
    m_placement = t * m_placement;
    for (int n = 0, count = GetCount(); n < count; ++n) {
        const CPosition p = t * Foot(n);
        m_x[n] = p.X();
        m_y[n] = p.Y();
        m_z[n] = p.Z();
        // Directions turn with the rotation only, and only when the transform applies one.
        if (t.HasRotation()) {
            const CVector d = t.GetMatrix().RotateVector(CVector(m_i[n], m_j[n], m_k[n]));
            m_i[n] = d.X();
            m_j[n] = d.Y();
            m_k[n] = d.Z();
        }
    }
}

CVector CDevCloud::UnitDirection(int n) const {
    const double len = std::sqrt(m_i[n] * m_i[n] + m_j[n] * m_j[n] + m_k[n] * m_k[n]);
    // A zero direction gives a spike of no length rather than one to nowhere.
    if (len == 0.0)
        return CVector(0.0, 0.0, 0.0);
    return CVector(m_i[n] / len, m_j[n] / len, m_k[n] / len);
}

// For example, foot x = 10, direction (2, 0, 0), deviation 0.1 and symbol size 50 give a tip at x
// = 15; the length 2 of the direction has no effect.
CPosition CDevCloud::Tip(CGraphicsDevice* pDevice, int n) const {
    return Foot(n) + UnitDirection(n) * (m_dev[n] * pDevice->GetSymbolSize());
}

// One pass in one colour. The functions from and to turn a deviation into the start and end
// distance along the unit direction, so a pass can draw a part of the spike.
template <class Test, class From, class To>
void CDevCloud::DrawSpikes(CGraphicsDevice* pDevice, COLORREF color, Test test, From from, To to) {
    pDevice->SetColor(color);
    for (int n = 0, count = GetCount(); n < count; ++n) {
        const double d = m_dev[n];
        if (!m_valid[n] || !test(d))
            continue;
        const CPosition foot = Foot(n);
        const CVector u = UnitDirection(n);
        pDevice->MoveToScaled(foot, u, from(d));
        pDevice->LineToScaled(foot, u, to(d));
    }
}

BOOL CDevCloud::Draw(CGraphicsDevice* pDevice) {
    const int count = GetCount();
    if (count == 0 || !m_bVisible)
        return 1;
    const int mode = m_nDisplayMode;
    const double upper = m_dUpperTol, lower = m_dLowerTol;
    if (mode == DISPLAY_POINT) {
        pDevice->SetColor(m_color);
        for (int n = 0; n < count; ++n)
            if (m_valid[n])
                pDevice->DrawDotScaled(Foot(n), UnitDirection(n), m_dev[n]);
    }
    if (mode == DISPLAY_SPIKE || mode == DISPLAY_SPIKE_CONNECT) {
        auto zero = [](double) { return 0.0; };
        auto whole = [](double d) { return d; };
        // Within the bands first, then the parts beyond them; with a tolerance of 0 the whole spike
        // of that sign is beyond.
        if (upper != 0.0)
            DrawSpikes(pDevice, m_colorPosWithin, [](double d) { return d > 0.0; }, zero,
                       [upper](double d) { return std::min(d, upper); });
        if (lower != 0.0)
            DrawSpikes(pDevice, m_colorNegWithin, [](double d) { return d < 0.0; }, zero,
                       [lower](double d) { return std::max(d, lower); });
        // With an upper tolerance of 0.1, a deviation of 0.25 is drawn from 0 to 0.1 in the within
        // colour and here from 0.1 to 0.25. The sign test keeps negative deviations out of this
        // pass even if the upper tolerance is negative.
        DrawSpikes(pDevice, m_colorAbove, [upper](double d) { return d > 0.0 && d > upper; },
                   [upper](double) { return upper; }, whole);
        DrawSpikes(pDevice, m_colorBelow, [lower](double d) { return d < 0.0 && d < lower; },
                   [lower](double) { return lower; }, whole);
    }
    // A separate loop, since each spike moves the pen. The first valid point starts the line,
    // whatever its index, and invalid points are bridged by a straight line between their valid
    // neighbours.
    if (mode == DISPLAY_CONNECT || mode == DISPLAY_SPIKE_CONNECT) {
        pDevice->SetColor(m_color);
        bool first = true;
        for (int n = 0; n < count; ++n) {
            if (!m_valid[n])
                continue;
            if (first)
                pDevice->MoveToScaled(Foot(n), UnitDirection(n), m_dev[n]);
            else
                pDevice->LineToScaled(Foot(n), UnitDirection(n), m_dev[n]);
            first = false;
        }
    }
    return 1;
}

// Returns 0 with the box untouched when the cloud is empty, hidden or without a valid point.
BOOL CDevCloud::GetScreenBox(CGraphicsDevice* pDevice, CBox& box) {
    const int count = GetCount();
    if (count == 0 || !m_bVisible || CountValid() == 0)
        return 0;
    Bounds b;
    // Invalid points widen the box too.
    for (int n = 0; n < count; ++n) {
        // The projection leaves its result in the device, so the coordinates are read before the
        // next point is projected.
        pDevice->ProjectPoint(Tip(pDevice, n));
        b.Add(pDevice->GetScreenX(), pDevice->GetScreenY(), 0.0);
    }
    b.To(box);
    return 1;
}

// Works in model units without the symbol size, and takes hidden clouds and invalid points into
// account as well.
BOOL CDevCloud::GetWorldBox(CBox& box) {
    const int count = GetCount();
    if (count == 0)
        return 0;
    Bounds b;
    for (int n = 0; n < count; ++n)
        b.Add(m_x[n] + m_i[n] * m_dev[n], m_y[n] + m_j[n] * m_dev[n], m_z[n] + m_k[n] * m_dev[n]);
    b.To(box);
    return 1;
}

BOOL CDevCloud::DrawLabel(CGraphicsDevice* pDevice, const char* text) {
    const int count = GetCount();
    if (count == 0 || !m_bVisible)
        return 1;
    pDevice->SetColor(m_color);
    // The label hangs on the middle point by index, valid or not: with 5 points that is point 2.
    pDevice->ProjectPoint(Tip(pDevice, count / 2));
    const int x = ScreenToPixel(pDevice->GetScreenX()), y = ScreenToPixel(pDevice->GetScreenY());
    pDevice->TextOut2D(x, y + kLabelDrop, text ? text : GetName().c_str());
    return 1;
}

// Measures the pick in axes turned along the projected spike. For a spike from (10, 10) to (30,
// 10), a pick at (20, 13) gives c = 3 and d = 10, a hit. The test is the same in every display
// mode.
BOOL CDevCloud::HitTest(CGraphicsDevice* pDevice, int px, int py) {
    if (!m_bVisible)
        return 0;
    for (int n = 0, count = GetCount(); n < count; ++n) {
        if (!m_valid[n])
            continue;
        const CPosition base = pDevice->ProjectToScreen(Foot(n));
        const CPosition tip = pDevice->ProjectToScreen(Tip(pDevice, n));
        const double ex = tip.X() - base.X(), ey = tip.Y() - base.Y();
        const double a = std::atan2(ey, ex), ca = std::cos(a), sa = std::sin(a);
        const double c = (py - base.Y()) * ca - (px - base.X()) * sa;  // across the spike
        const double d = (px - base.X()) * ca + (py - base.Y()) * sa;  // along it
        const double len = std::hypot(ex, ey);
        if (std::fabs(c) <= kPickRadius && d >= 0.0 && d <= len)
            return 1;
        // Past an end the distance to that end counts, which rounds off the pick zone. On the same
        // spike, (33, 13) gives 9 + 9 = 18, below 25 and a hit; (33, 14) gives 25 and misses. A
        // spike of no length is still picked around its foot.
        const double beyond = d > len ? d - len : (d < 0.0 ? d : 0.0);
        if (beyond != 0.0 && beyond * beyond + c * c < kPickRadius * kPickRadius)
            return 1;
    }
    return 0;
}

int CDevCloud::GetCategory() const { return CAT_DEVCLOUD; }

void CDevCloud::Serialize(CArchive& ar) {
    CGeoEntity::Serialize(ar);
    if (ar.IsStoring()) {
        const int count = GetCount();
        ar << static_cast<LONG>(m_nCapacity) << static_cast<LONG>(count);
        for (int n = 0; n < count; ++n)
            ar << m_x[n] << m_y[n] << m_z[n] << m_i[n] << m_j[n] << m_k[n] << m_dev[n] << 0.0 << 0.0
               << static_cast<LONG>(m_valid[n]);
        ar << static_cast<LONG>(m_nReferenceId) << static_cast<LONG>(m_nReservedId)
           << static_cast<DWORD>(m_colorAbove) << static_cast<DWORD>(m_colorBelow)
           << static_cast<DWORD>(m_colorPosWithin) << static_cast<DWORD>(m_colorNegWithin)
           << static_cast<BYTE>(m_nDisplayMode) << static_cast<LONG>(m_nReservedWord) << m_dUpperTol << m_dLowerTol
           << static_cast<BYTE>(0);
        return;
    }

    // The type is read by the base class part, so this check has to follow it.
    CheckLoadedType(ar, ENT_DEVCLOUD);
    LONG capacity, count;
    ar >> capacity >> count;
    if (capacity < 0 || count < 0)
        CArchive::Fail(CArchiveException::generic, "negative deviation count or capacity");
    ar.CheckCount(static_cast<uint64_t>(count), kStoredPointBytes, "deviations");
    // Reading goes into locals that are swapped in at the end, so an exception midway leaves the
    // members of this class as they were.
    std::vector<double> x(count), y(count), z(count), i(count), j(count), k(count), dev(count);
    std::vector<int> valid(count);
    for (LONG n = 0; n < count; ++n) {
        double reserved1, reserved2;
        LONG v;
        ar >> x[n] >> y[n] >> z[n] >> i[n] >> j[n] >> k[n] >> dev[n] >> reserved1 >> reserved2 >> v;
        valid[n] = v;
    }
    LONG refId, reservedId, reservedWord;
    DWORD above, below, posWithin, negWithin;
    BYTE mode, reservedByte;
    double upper, lower;
    // The order must match the storing branch. The reserved byte is discarded but still has to be
    // read, or whatever follows in the archive would start one byte early.
    ar >> refId >> reservedId >> above >> below >> posWithin >> negWithin >> mode >> reservedWord >> upper >> lower >>
        reservedByte;

    // The capacity is kept as stored (at least the count); only the points read are allocated.
    m_nCapacity = std::max(capacity, count);
    m_x.swap(x);
    m_y.swap(y);
    m_z.swap(z);
    m_i.swap(i);
    m_j.swap(j);
    m_k.swap(k);
    m_dev.swap(dev);
    m_valid.swap(valid);
    m_nReferenceId = refId;
    m_nReservedId = reservedId;
    m_colorAbove = above;
    m_colorBelow = below;
    m_colorPosWithin = posWithin;
    m_colorNegWithin = negWithin;
    m_nDisplayMode = mode;
    m_nReservedWord = reservedWord;
    m_dUpperTol = upper;
    m_dLowerTol = lower;
    // Old indices could point past the loaded arrays. While they are -1, the next successful
    // SetDeviation rescans all points; UpdateExtremes does so directly.
    m_nMaxIndex = -1;
    m_nMinIndex = -1;
}
