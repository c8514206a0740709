#pragma once
// CPntCloud: measured, imported, picked or sampled points in world coordinates, each with an active
// flag and a tag word.  The points may be plain, arranged in rows of varying length (a table of row
// starts) or as a rows x cols grid; the arrangement decides how the cloud is drawn as polylines.
// The placement is the frame in whose xy plane a planar cloud lies.  The fits read clouds, the
// document shows and picks them, the exporters write them.
//
// Capacity is the number the cloud reports and stores: it grows by 50 points when a point is added
// to a full cloud.  The storage underneath grows geometrically, so adding points costs amortised
// constant time, and a stored capacity above the count is kept without being allocated.

#include "foundation/GeoEntity.h"
#include "foundation/Position.h"
#include "platform/BulkVector.h"

#include <cstdint>
#include <vector>

class CPntCloud : public CGeoEntity {
    DECLARE_SERIAL(CPntCloud)
public:
    // Structure flag bits.
    enum : int { PLANAR = 0x01, ROWS = 0x02, GRID = 0x04, PLANARITY_KNOWN = 0x80 };
    // Display modes: dots, "+" marks, "o" marks, polylines.
    enum : int { DISPLAY_POINT = 0, DISPLAY_CROSS = 1, DISPLAY_CIRCLE = 2, DISPLAY_POLYLINE = 3 };
    // Points added to a full cloud make room for this many more.
    static constexpr int kGrowth = 50;

    CPntCloud();
    // Rows <= 0: plain; cols <= 0: rows; else a grid.  Capacity > 0 allocates (Allocate).
    CPntCloud(int capacity, int rows, int cols);
    CPntCloud(const CPntCloud& other);
    ~CPntCloud() override = default;

    // Frees the points first (count 0); false when capacity <= 0.  Rows > 0 makes a row-start table
    // of rows entries; otherwise rows := 0 and there is no table.
    BOOL Allocate(int capacity, int rows);
    // Capacity := count, keeping the points and the arrangement; false when the cloud is empty.
    BOOL FreeExtra();
    // Frees everything: capacity, count, rows and cols 0.
    void FreeArrays();
    int CountFlaggedPoints() const;

    // False when index is outside 0 .. count - 1.
    BOOL GetPoint(int index, double& x, double& y, double& z, int& flag) const;
    // False when index is outside 0 .. capacity - 1.  An index below count overwrites that point;
    // any other appends at count.  The arrangement is kept.
    BOOL SetPoint(int index, double x, double y, double z, int flag, uint32_t tag);
    // Appends, growing a full cloud by kGrowth; the arrangement and the cached planarity are dropped.
    BOOL AddPoint(double x, double y, double z, int flag, uint32_t tag);

    // A grid when rows x cols is the count; otherwise rows := cols := 0 and the grid bit cleared.
    void SetGrid(int rows, int cols);
    // The row-start table (rows entries) for the reader that fills it; null when there is none.
    int* GetRowStarts() { return m_rowStarts.empty() ? nullptr : m_rowStarts.data(); }
    void SetGridFlag(BOOL set);
    void SetRowsFlag(BOOL set);
    // Set: planar, planarity known.  Clear: planarity unknown again.
    void SetPlanarFlag(BOOL set);
    // The planar bit, tested first when planarity is unknown.
    BOOL IsPlanar();
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    void SetProbeRadius(double radius) { m_dProbeRadius = radius; }
    // Projects every point into the plane (origin = translation, axes = matrix columns 0 and 1),
    // which becomes the placement.
    void ProjectOntoPlane(const CTransf& plane);

    int GetCapacity() const { return m_nCapacity; }
    int GetCount() const { return static_cast<int>(m_x.size()); }
    int GetStructureFlags() const { return m_nStructure; }
    int GetRows() const { return m_nRows; }
    int GetCols() const { return m_nCols; }
    int GetDisplayMode() const { return m_nDisplayMode; }
    double GetProbeRadius() const { return m_dProbeRadius; }
    // Unchecked access to point i (0 <= i < count).
    CPosition GetPosition(int i) const { return CPosition(m_x[i], m_y[i], m_z[i]); }
    int GetFlag(int i) const { return m_flag[i]; }
    uint32_t GetTag(int i) const { return m_tag[i]; }

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    void Transform(const CTransf& t) override;
    BOOL Draw(CGraphicsDevice* pDevice) override;
    BOOL GetScreenBox(CGraphicsDevice* pDevice, CBox& box) override;
    BOOL GetWorldBox(CBox& box) override;
    BOOL DrawLabel(CGraphicsDevice* pDevice, const char* text = nullptr) override;
    BOOL HitTest(CGraphicsDevice* pDevice, int x, int y) override;
    int GetCategory() const override;

private:
    void AppendPoint(double x, double y, double z, int flag, uint32_t tag);
    void ClearPoints();
    // First point of row r; a row the table does not hold starts at 0.
    int RowStart(int r) const;
    void DrawRows(CGraphicsDevice* pDevice);
    void DrawGrid(CGraphicsDevice* pDevice);
    void DrawPolyline(CGraphicsDevice* pDevice);

    int m_nCapacity = 0;
    // Parallel per-point arrays, all count long (sized before loading writes them).
    BulkVector<double> m_x, m_y, m_z;
    BulkVector<int> m_flag;     // non-zero: active (drawn, boxed on screen, picked, counted)
    BulkVector<uint32_t> m_tag; // supplied by whoever adds the point; never interpreted
    int m_nStructure = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<int> m_rowStarts;   // rows arrangement: index of the first point of each row
    int m_nDisplayMode = DISPLAY_POINT;
    int m_nReserved = 1;            // kept, copied and stored; read by nothing
    double m_dProbeRadius = 0.0;    // from a point file's header; scaled and stored with the cloud
};
