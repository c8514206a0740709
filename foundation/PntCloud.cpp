// The point cloud: storage and arrangement, planarity, projection into a plane, drawing, boxes,
// picking and the stored layout.
//
// Stored after the drawable part: capacity, count, then per point x, y, z, flag and tag together,
// the structure flags (one byte), rows, cols, the row starts (when the rows bit is set and rows > 0),
// the display mode (one byte), the reserved word and the probe radius.
#include "foundation/PntCloud.h"

#include "foundation/Box.h"
#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "platform/ParallelRanges.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// Keeps a cloud's points in five parallel arrays and edits, tests, projects, draws, picks and
// stores them. New points go through AppendPoint, which keeps the arrays equally long, while
// m_nCapacity is a separate number that stays at or above the count. The bits of m_nStructure
// steer the rest: ROWS and GRID choose how polylines are drawn and what is stored, and the
// planarity bits cache the answer of IsPlanar. Drawing, screen boxes and picking rely on the
// device's current projection. Loading checks the arrangement before it replaces the cloud's own
// arrays.
IMPLEMENT_SERIAL(CPntCloud, CGeoEntity, 1)

namespace {
// A planar cloud's points lie this close to its placement's xy plane.
constexpr double kPlanarTolerance = 1e-6;
// Picks hit points whose projection lies nearer than this (pixels).
constexpr double kPickRadius = 5.0;
// Labels are written this far below their point (pixels).
constexpr int kLabelDrop = 10;
// Bytes of one stored point: three doubles, the flag and the tag.
constexpr size_t kStoredPointBytes = 3 * 8 + 4 + 4;
// Loading: fewer points than this (512 KiB of records) are not worth a thread.
constexpr size_t kPointsPerRange = size_t{1} << 14;

// Swapping with an empty temporary gives the memory back; clear() would set the size to 0 but keep
// the storage.
template <class V> void Release(V& v) {
    V().swap(v);
}
} // namespace

CPntCloud::CPntCloud() {
    SetType(ENT_PNTCLOUD);
    AssignDefaultName();
}

CPntCloud::CPntCloud(int capacity, int rows, int cols) : m_nRows(rows), m_nCols(cols) {
    SetType(ENT_PNTCLOUD);
    AssignDefaultName();
    // For example, rows 4 with cols 0 gives ROWS, 4 with 25 gives GRID, and rows 0 gives no
    // arrangement whatever cols is.
    m_nStructure = rows <= 0 ? 0 : (cols <= 0 ? ROWS : GRID);
    if (capacity > 0)
        Allocate(capacity, rows);
}

// The members are listed by hand, so a new one must be added here too or copies get its default
// value. The copied arrays need not have storage for m_nCapacity points; appending grows them when
// needed.
CPntCloud::CPntCloud(const CPntCloud& other)
    : CGeoEntity(other), m_nCapacity(other.m_nCapacity), m_x(other.m_x), m_y(other.m_y), m_z(other.m_z),
      m_flag(other.m_flag), m_tag(other.m_tag), m_nStructure(other.m_nStructure), m_nRows(other.m_nRows),
      m_nCols(other.m_nCols), m_rowStarts(other.m_rowStarts), m_nDisplayMode(other.m_nDisplayMode),
      m_nReserved(other.m_nReserved), m_dProbeRadius(other.m_dProbeRadius) {}

void CPntCloud::ClearPoints() {
    Release(m_x);
    Release(m_y);
    Release(m_z);
    Release(m_flag);
    Release(m_tag);
}

BOOL CPntCloud::Allocate(int capacity, int rows) {
    ClearPoints();
    Release(m_rowStarts);
    // Set to 0 before anything is reserved, so that a refused capacity or a failed reservation
    // leaves an empty cloud that claims no room.
    m_nCapacity = 0;
    if (capacity <= 0)
        return 0;
    // Reserving leaves the size at 0, and the size is the count: points still have to be appended
    // through SetPoint or AddPoint.
    m_x.reserve(capacity);
    m_y.reserve(capacity);
    m_z.reserve(capacity);
    m_flag.reserve(capacity);
    m_tag.reserve(capacity);
    m_nCapacity = capacity;
    if (rows > 0) {
        // The starts are all 0 until a reader fills them through GetRowStarts. Only the row count
        // is set here; m_nCols and the structure bits stay as they were.
        m_rowStarts.assign(static_cast<size_t>(rows), 0);
        m_nRows = rows;
    } else {
        m_nRows = 0;
    }
    return 1;
}

BOOL CPntCloud::FreeExtra() {
    if (GetCount() == 0)
        return 0;
    m_x.shrink_to_fit();
    m_y.shrink_to_fit();
    m_z.shrink_to_fit();
    m_flag.shrink_to_fit();
    m_tag.shrink_to_fit();
    // The reported capacity follows the count whether or not shrink_to_fit, which is only a
    // request, really gave memory back.
    m_nCapacity = GetCount();
    return 1;
}

void CPntCloud::FreeArrays() {
    ClearPoints();
    Release(m_rowStarts);
    m_nCapacity = 0;
    m_nRows = 0;
    m_nCols = 0;
}

int CPntCloud::CountFlaggedPoints() const {
    return static_cast<int>(std::count_if(m_flag.begin(), m_flag.end(), [](int f) { return f != 0; }));
}

// On failure the output arguments are left untouched.
BOOL CPntCloud::GetPoint(int index, double& x, double& y, double& z, int& flag) const {
    // A negative index is refused like one past the end.
    if (index < 0 || index >= GetCount())
        return 0;
    x = m_x[index];
    y = m_y[index];
    z = m_z[index];
    flag = m_flag[index];
    return 1;
}

// The one place where the arrays grow point by point. All five must be extended together, because
// GetCount looks at m_x alone and the other arrays are indexed up to that count. Capacity is the
// caller's concern.
void CPntCloud::AppendPoint(double x, double y, double z, int flag, uint32_t tag) {
    m_x.push_back(x);
    m_y.push_back(y);
    m_z.push_back(z);
    m_flag.push_back(flag);
    m_tag.push_back(tag);
}

BOOL CPntCloud::SetPoint(int index, double x, double y, double z, int flag, uint32_t tag) {
    if (index < 0 || index >= m_nCapacity)
        return 0;
    if (index < GetCount()) {
        m_x[index] = x;
        m_y[index] = y;
        m_z[index] = z;
        m_flag[index] = flag;
        m_tag[index] = tag;
    } else {
        // Here count <= index < capacity, so one more point still fits. The index itself is not
        // kept: with 3 points and capacity 10, setting index 7 stores the new point at index 3.
        AppendPoint(x, y, z, flag, tag);
    }
    return 1;
}

BOOL CPntCloud::AddPoint(double x, double y, double z, int flag, uint32_t tag) {
    if (GetCount() >= m_nCapacity) {
        // Tested before adding, since signed overflow is undefined. A full cloud of 100 points
        // goes to capacity 150 and then holds 101.
        if (m_nCapacity > INT_MAX - kGrowth)
            return 0;
        m_nCapacity += kGrowth;
    }
    AppendPoint(x, y, z, flag, tag);
    // Clears the planarity bits along with ROWS and GRID, so the next IsPlanar call tests the
    // points again, the new one included.
    m_nStructure = 0;
    m_nRows = 0;
    m_nCols = 0;
    Release(m_rowStarts);
    return 1;
}

void CPntCloud::SetGrid(int rows, int cols) {
    // The product is formed in 64 bits, as two int factors can exceed an int: 65536 x 65536 is
    // 4294967296. With 12 points, 3 x 4 is accepted and 3 x 5 is not.
    if (rows >= 0 && cols >= 0 && static_cast<long long>(rows) * cols == GetCount()) {
        m_nRows = rows;
        m_nCols = cols;
        m_nStructure = (m_nStructure | GRID) & ~ROWS;
        Release(m_rowStarts);
    } else {
        m_nRows = 0;
        m_nCols = 0;
        m_nStructure &= ~GRID;
    }
}

void CPntCloud::SetGridFlag(BOOL set) {
    if (!set) {
        m_nStructure &= ~GRID;
        return;
    }
    m_nStructure |= GRID;
    // ROWS and GRID exclude each other, and loading refuses a cloud that has both. The row table
    // goes with the ROWS bit, while rows and cols are left for the caller to set.
    if (m_nStructure & ROWS) {
        m_nStructure &= ~ROWS;
        Release(m_rowStarts);
    }
}

void CPntCloud::SetRowsFlag(BOOL set) {
    if (!set) {
        m_nStructure &= ~ROWS;
        return;
    }
    m_nStructure |= ROWS;
    if (m_nStructure & GRID) {
        m_nStructure &= ~GRID;
        // Rows vary in length, so a column count has no meaning here. No table is made: if there
        // is none, RowStart gives 0 for each row, and the whole cloud is drawn as the last row.
        m_nCols = 0;
    }
}

void CPntCloud::SetPlanarFlag(BOOL set) {
    if (set)
        m_nStructure |= PLANAR | PLANARITY_KNOWN;
    else
        m_nStructure &= ~(PLANAR | PLANARITY_KNOWN);
}

BOOL CPntCloud::IsPlanar() {
    if (!(m_nStructure & PLANARITY_KNOWN)) {
        // Planar is assumed until a point disproves it, so an empty cloud counts as planar. The
        // answer is cached, and later calls return it without looking at the points.
        m_nStructure |= PLANAR;
        const int n = GetCount();
        if (m_placement.HasRotation() || m_placement.HasTranslation()) {
            const CTransf toLocal = m_placement.Inverse();
            for (int i = 0; i < n; ++i) {
                // Z in the placement's own frame is the signed distance from its xy plane.
                // Rounding in the transformation makes a tolerance necessary: 5e-7 passes, 2e-6
                // does not.
                if (std::fabs((toLocal * GetPosition(i)).Z()) > kPlanarTolerance) {
                    m_nStructure &= ~PLANAR;
                    break;
                }
            }
        } else {
            for (int i = 0; i < n; ++i) {
                // Without a placement no arithmetic is involved, so z is compared with 0 exactly.
                if (m_z[i] != 0.0) {
                    m_nStructure &= ~PLANAR;
                    break;
                }
            }
        }
        m_nStructure |= PLANARITY_KNOWN;
    }
    return (m_nStructure & PLANAR) ? 1 : 0;
}

void CPntCloud::ProjectOntoPlane(const CTransf& plane) {
    // Must come before m_placement is overwritten, as it needs the old value. The product
    // m_transf2 * m_placement.Inverse() is the same after both assignments as before them, because
    // the new plane cancels out.
    m_transf2 = m_transf2 * m_placement.Inverse() * plane;
    m_placement = plane;
    const CVector& o = plane.GetTranslation();
    const CVector ex = plane.GetMatrix().GetColumn(0), ey = plane.GetMatrix().GetColumn(1);
    for (int i = 0, n = GetCount(); i < n; ++i) {
        // Each point is taken relative to the origin, measured along the two axes and rebuilt from
        // those lengths, which drops the part along the normal. This needs perpendicular unit
        // axes. With origin (0, 0, 5) and the x and y axes, (2, 3, 9) gives u = 2, v = 3 and
        // becomes (2, 3, 5).
        const CVector q(m_x[i] - o.X(), m_y[i] - o.Y(), m_z[i] - o.Z());
        const double u = CVector::DotProduct(q, ex), v = CVector::DotProduct(q, ey);
        m_x[i] = o.X() + u * ex.X() + v * ey.X();
        m_y[i] = o.Y() + u * ex.Y() + v * ey.Y();
        m_z[i] = o.Z() + u * ex.Z() + v * ey.Z();
    }
    m_nStructure |= PLANAR | PLANARITY_KNOWN;
}

void CPntCloud::Scale(double factor) {
    CGeoEntity::Scale(factor);
    for (int i = 0, n = GetCount(); i < n; ++i) {
        m_x[i] *= factor;
        m_y[i] *= factor;
        m_z[i] *= factor;
    }
    // The probe radius is a length, so it scales with the coordinates.
    m_dProbeRadius *= factor;
}

void CPntCloud::Transform(const CTransf& t) {
    // Placement and points are moved by the same t, so the points' coordinates within the
    // placement's frame do not change and the cached planarity can stay.
    m_placement = t * m_placement;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const CPosition p = t * GetPosition(i);
        m_x[i] = p.X();
        m_y[i] = p.Y();
        m_z[i] = p.Z();
    }
}

int CPntCloud::RowStart(int r) const {
    return r >= 0 && r < static_cast<int>(m_rowStarts.size()) ? m_rowStarts[static_cast<size_t>(r)] : 0;
}

// Rows run from one start to the next.  Starts are taken in order and within the cloud: a start
// below the previous one makes an empty row, one past the count is the count; storing writes the
// starts so taken, which is what loading accepts.
void CPntCloud::DrawRows(CGraphicsDevice* pDevice) {
    const int n = GetCount();
    bool arrowPending = true; // the second point of the first row with active points gets the arrow
    int begin = 0;
    for (int r = 0; r < m_nRows; ++r) {
        // With 6 points and starts 0, 4, 2, the rows are 0..3, an empty one, and 4..5: the 2 is
        // raised to 4. Points before the first start belong to no row.
        begin = std::clamp(RowStart(r), begin, n);
        const int end = r + 1 < m_nRows ? std::clamp(RowStart(r + 1), begin, n) : n;
        int drawn = 0;
        for (int i = begin; i < end; ++i) {
            if (!m_flag[i])
                continue;
            const CPosition p = GetPosition(i);
            if (drawn == 0)
                pDevice->MoveTo3D(p);
            else if (drawn == 1 && arrowPending)
                pDevice->ArrowTo3D(p);
            else
                pDevice->LineTo3DClipped(p);
            ++drawn;
        }
        // A first row with a single active point also uses up the arrow, though none was drawn.
        if (drawn > 0)
            arrowPending = false;
    }
}

void CPntCloud::DrawGrid(CGraphicsDevice* pDevice) {
    const long long n = GetCount();
    if (m_nRows <= 0 || m_nCols <= 0)
        return;
    // The count bounds both loops, so a partly filled grid never reads past the points. With 2 x 3
    // and 5 points, the rows are 0 1 2 and 3 4. The indices are 64-bit because r * m_nCols may
    // exceed an int.
    for (long long r = 0; r < m_nRows && r * m_nCols < n; ++r) {
        for (long long c = 0; c < m_nCols && r * m_nCols + c < n; ++c) {
            const CPosition p = GetPosition(static_cast<int>(r * m_nCols + c));
            if (c == 0)
                pDevice->MoveTo3D(p);
            else if (r == 0 && c == 1)
                pDevice->ArrowTo3D(p);
            else
                pDevice->LineTo3DClipped(p);
        }
    }
    // Second pass, down the columns, stepping by m_nCols from each point of the first row. In the
    // same 2 x 3 example it draws 0-3 and 1-4, and column 2 has only its starting point.
    for (long long j = 0; j < m_nCols && j < n; ++j) {
        pDevice->MoveTo3D(GetPosition(static_cast<int>(j)));
        for (long long i = j + m_nCols; i < n; i += m_nCols)
            pDevice->LineTo3DClipped(GetPosition(static_cast<int>(i)));
    }
}

void CPntCloud::DrawPolyline(CGraphicsDevice* pDevice) {
    int drawn = 0;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        if (!m_flag[i])
            continue;
        const CPosition p = GetPosition(i);
        if (drawn == 0)
            pDevice->MoveTo3D(p);
        else if (drawn == 1)
            pDevice->ArrowTo3D(p);
        else
            pDevice->LineTo3DClipped(p);
        ++drawn;
    }
}

BOOL CPntCloud::Draw(CGraphicsDevice* pDevice) {
    const int n = GetCount();
    // Nothing to draw counts as success; 0 is returned only for an unknown display mode, which a
    // loaded cloud can have because the stored byte is not checked.
    if (n == 0 || !m_bVisible)
        return 1;
    pDevice->SetColor(m_color);
    switch (m_nDisplayMode) {
    case DISPLAY_POINT:
    case DISPLAY_CROSS:
    case DISPLAY_CIRCLE: {
        // A dot, a "+" or an "o" at every active point.
        const int kind = m_nDisplayMode == DISPLAY_POINT   ? CGraphicsDevice::kDotMark
                         : m_nDisplayMode == DISPLAY_CROSS ? CGraphicsDevice::kCrossMark
                                                           : CGraphicsDevice::kCircleMark;
        pDevice->DrawMarks(kind, n, m_x.data(), m_y.data(), m_z.data(), m_flag.data());
        return 1;
    }
    case DISPLAY_POLYLINE: {
        // Polylines are drawn one pixel thinner than the points.
        const int width = pDevice->GetPenWidth();
        pDevice->SetPenWidth(width - 1);
        if (m_nStructure & ROWS)
            DrawRows(pDevice);
        else if (m_nStructure & GRID)
            DrawGrid(pDevice);
        else
            DrawPolyline(pDevice);
        // The device is shared with whatever is drawn next, so its pen width is put back.
        pDevice->SetPenWidth(width);
        return 1;
    }
    default:
        return 0;
    }
}

BOOL CPntCloud::GetScreenBox(CGraphicsDevice* pDevice, CBox& box) {
    const int n = GetCount();
    if (n == 0 || !m_bVisible)
        return 0;
    bool any = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < n; ++i) {
        if (!m_flag[i])
            continue;
        pDevice->ProjectPoint(GetPosition(i));
        const double x = pDevice->GetScreenX(), y = pDevice->GetScreenY();
        // The first active point starts the box; starting from the zeros above would stretch it to
        // the screen origin.
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
        } else {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (!any)
        return 0;
    box.x = CInterval(x0, x1);
    box.y = CInterval(y0, y1);
    box.z = CInterval(0.0, 0.0);
    return 1;
}

BOOL CPntCloud::GetWorldBox(CBox& box) {
    const int n = GetCount();
    if (n == 0)
        return 0;
    // Inactive points are included, unlike in the screen box. The iterators may be dereferenced
    // only because the empty cloud has already returned.
    const auto [xlo, xhi] = std::minmax_element(m_x.begin(), m_x.end());
    const auto [ylo, yhi] = std::minmax_element(m_y.begin(), m_y.end());
    const auto [zlo, zhi] = std::minmax_element(m_z.begin(), m_z.end());
    box.x = CInterval(*xlo, *xhi);
    box.y = CInterval(*ylo, *yhi);
    box.z = CInterval(*zlo, *zhi);
    return 1;
}

BOOL CPntCloud::DrawLabel(CGraphicsDevice* pDevice, const char* text) {
    const int n = GetCount();
    if (n == 0 || !m_bVisible)
        return 1;
    pDevice->SetColor(m_color);
    // The label hangs on the point in the middle of the list, active or not: index 2 of 5 points.
    pDevice->ProjectPoint(GetPosition(n / 2));
    const int x = ScreenToPixel(pDevice->GetScreenX()), y = ScreenToPixel(pDevice->GetScreenY());
    pDevice->TextOut2D(x, y + kLabelDrop, text ? text : GetName().c_str());
    return 1;
}

BOOL CPntCloud::HitTest(CGraphicsDevice* pDevice, int x, int y) {
    if (!m_bVisible)
        return 0;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        if (!m_flag[i])
            continue;
        pDevice->ProjectPoint(GetPosition(i));
        const double dx = pDevice->GetScreenX() - x, dy = pDevice->GetScreenY() - y;
        // Squared distances avoid a root. The limit is strict: an offset of (3, 3) gives 18 and
        // hits, (3, 4) gives 25 and misses.
        if (dx * dx + dy * dy < kPickRadius * kPickRadius)
            return 1;
    }
    return 0;
}

int CPntCloud::GetCategory() const {
    return CAT_PNTCLOUD;
}

void CPntCloud::Serialize(CArchive& ar) {
    CGeoEntity::Serialize(ar);
    const int n = GetCount();
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nCapacity) << static_cast<LONG>(n);
        for (int i = 0; i < n; ++i)
            ar << m_x[i] << m_y[i] << m_z[i] << static_cast<LONG>(m_flag[i]) << static_cast<DWORD>(m_tag[i]);
        int structure = m_nStructure;
        // A grid whose size is not the count (filled only in part) is stored as no grid: loading
        // refuses such grids.
        if ((structure & GRID) &&
            !(m_nRows >= 0 && m_nCols >= 0 && static_cast<long long>(m_nRows) * m_nCols == n))
            structure &= ~GRID;
        ar << static_cast<BYTE>(structure) << static_cast<LONG>(m_nRows) << static_cast<LONG>(m_nCols);
        // The loading branch tests the same condition before it reads the table; the two must
        // agree, or all later fields would be read from the wrong place.
        if ((structure & ROWS) && m_nRows > 0) {
            int begin = 0;
            for (int r = 0; r < m_nRows; ++r) {
                begin = std::clamp(RowStart(r), begin, n);
                ar << static_cast<LONG>(begin);
            }
        }
        ar << static_cast<BYTE>(m_nDisplayMode) << static_cast<LONG>(m_nReserved) << m_dProbeRadius;
        return;
    }

    CheckLoadedType(ar, ENT_PNTCLOUD);
    LONG capacity, count;
    ar >> capacity >> count;
    if (capacity < 0 || count < 0)
        CArchive::Fail(CArchiveException::generic, "negative point count or capacity");
    // Done before the arrays are sized, so that a damaged count is not used to allocate memory.
    ar.CheckCount(static_cast<uint64_t>(count), kStoredPointBytes, "cloud points");
    // The points are fixed-size little-endian records: x, y, z, flag, tag.  The arrays are sized
    // without being cleared and each point is written once, large clouds on several threads.
    const uint8_t* records = ar.ReadInPlace(static_cast<size_t>(count) * kStoredPointBytes);
    BulkVector<double> x, y, z;
    BulkVector<int> flag;
    BulkVector<uint32_t> tag;
    const size_t points = static_cast<size_t>(count);
    x.resize(points);
    y.resize(points);
    z.resize(points);
    flag.resize(points);
    tag.resize(points);
    double *px = x.data(), *py = y.data(), *pz = z.data();
    int* pflag = flag.data();
    uint32_t* ptag = tag.data();
    RunInRanges(points, kPointsPerRange, [=](size_t begin, size_t end) {
        // Each range finds its first record from its index alone and writes only its own elements,
        // so the threads need no lock. Point 16384 starts at byte 524288, as a record has 32
        // bytes.
        const uint8_t* record = records + begin * kStoredPointBytes;
        for (size_t i = begin; i < end; ++i, record += kStoredPointBytes) {
            // Copied bytewise because a record may start at an address that is not aligned for a
            // double.
            std::memcpy(px + i, record, 8);
            std::memcpy(py + i, record + 8, 8);
            std::memcpy(pz + i, record + 16, 8);
            std::memcpy(pflag + i, record + 24, 4);
            std::memcpy(ptag + i, record + 28, 4);
        }
    });
    BYTE structure;
    LONG rows, cols;
    ar >> structure >> rows >> cols;
    if ((structure & ROWS) && (structure & GRID))
        CArchive::Fail(CArchiveException::generic, "cloud both in rows and a grid");
    std::vector<int> starts;
    if ((structure & ROWS) && rows > 0) {
        ar.CheckCount(static_cast<uint64_t>(rows), sizeof(LONG), "row starts");
        starts.resize(static_cast<size_t>(rows));
        LONG previous = 0;
        for (auto& s : starts) {
            LONG v;
            ar >> v;
            // Starting from previous = 0 also refuses a negative first start. Equal starts are
            // allowed and mean an empty row: with 7 points, 0, 3, 3, 7 is accepted and 0, 3, 2 is
            // not.
            if (v < previous || v > count)
                CArchive::Fail(CArchiveException::generic, "row starts out of order or past the points");
            s = previous = v;
        }
    }
    if ((structure & GRID) && !(rows >= 0 && cols >= 0 && static_cast<long long>(rows) * cols == count))
        CArchive::Fail(CArchiveException::generic, "grid size is not the point count");
    BYTE mode;
    LONG reserved;
    double probe;
    ar >> mode >> reserved >> probe;

    // The capacity is kept as stored (at least the count) and written back; only the points read
    // are allocated.
    m_nCapacity = std::max(capacity, count);
    // Everything was read into locals first, so a failure above leaves these members as they were,
    // though the base class part has been replaced by then. Swapping hands the arrays over without
    // copying points.
    m_x.swap(x);
    m_y.swap(y);
    m_z.swap(z);
    m_flag.swap(flag);
    m_tag.swap(tag);
    m_nStructure = structure;
    m_nRows = rows;
    m_nCols = cols;
    m_rowStarts.swap(starts);
    m_nDisplayMode = mode;
    m_nReserved = reserved;
    m_dProbeRadius = probe;
}
