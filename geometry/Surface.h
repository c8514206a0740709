#pragma once
// CSurface: the base of every surface entity.  A surface maps a rectangle of parameters (u, v), its
// U range times its V range, to world points: each class computes its point in its own local frame
// and maps it through the placement.  The document, the views, the facetter and the algorithms use
// every surface through the virtual operations declared here.
//
// Curves can lie on a surface: their local x and y are the surface parameters, and their world
// points come from the surface.  Such a curve names the surface as its supporting surface and counts
// itself in the surface's on-surface count (AddRef / Release).  A surface carries two lists of such
// curves, both owned by the document: the trim curves, closed loops that cut the parameter
// rectangle down to a trimmed region, and the referenced curves, drawn with the surface.  A surface
// that its trim curves do not bound owns its natural boundary instead: up to four lines along the
// edges of its parameter rectangle.
//
// The display state is a cache: a grid of surface points (three matrices of x, y and z, indexed
// [0..nu][0..nv], present together or not at all) and a facetted mesh, rebuilt when missing or
// stale.  The display, box and picking operations live in SurfaceDisplay.cpp.
//
// After a load the curve lists are ids until ResolveReferences turns them into links.

#include "foundation/Box.h"
#include "foundation/EntityTypes.h"
#include "foundation/GeoEntity.h"
#include "foundation/IndexArrays.h"
#include "foundation/Interval.h"
#include "foundation/Position.h"
#include "foundation/Vector.h"
#include "geometry/SamplePoint.h"
#include "platform/ObList.h"
#include "platform/Types.h"

#include <vector>

class CCurve;
class CGraphicsDevice;
class CPntCloud;
class CPolyMesh;

// How a surface is shown.  Other values show nothing.
enum SurfaceDisplayMode : int { SURF_DISPLAY_BOUNDARY = 0, SURF_DISPLAY_GRID = 1, SURF_DISPLAY_MESH = 2 };

class CSurface : public CGeoEntity {
    DECLARE_SERIAL(CSurface)
public:
    // Boundary display, adaptive grid, 10 x 10 grid intervals, stale, no curves.
    CSurface();
    // A new id and the source's settings and grid (no mesh, no boundary curves); no curve lies on
    // the copy yet.  With copyRefs the copy also takes the bounded and outer flags and both curve
    // lists, and every curve of them gains a use (CCurve::AddRef); without it the lists are empty and
    // both flags clear.
    CSurface(const CSurface& other, BOOL copyRefs = 0);
    // Frees the grid and the mesh and deletes the boundary curves.  The trim and referenced curves
    // are the document's: they are neither deleted nor released.
    ~CSurface() override;

    // ---- the drawable entity's operations ----
    void Serialize(CArchive& ar) override;
    // Scales the placement translation, the chord tolerance, the grid and mesh in place, the
    // boundary curves and lengths A and B.  Overriders scale their own lengths too.
    void Scale(double factor) override;
    // Placement followed by t.  Referenced curves follow (those on a surface by their display points
    // only), the boundary curves' display points, the grid and the mesh too; the trim curves stay.
    void Transform(const CTransf& t) override;
    BOOL Draw(CGraphicsDevice* pDevice) override;
    BOOL GetScreenBox(CGraphicsDevice* pDevice, CBox& box) override;
    BOOL GetWorldBox(CBox& box) override;
    BOOL DrawLabel(CGraphicsDevice* pDevice, const char* text = nullptr) override;
    BOOL HitTest(CGraphicsDevice* pDevice, int x, int y) override;
    int GetCategory() const override { return CAT_SURFACE; }

    // ---- display cache (SurfaceDisplay.cpp) ----
    // Rebuilds the grid by the tessellation mode (uniform, adaptive, or none for other modes).
    virtual void BuildGrid();
    virtual void BuildGridUniform();
    virtual void BuildGridAdaptive();
    virtual void BuildMesh();
    // Sets a chord tolerance of 0.02 times the diagonal of the boundary's box (of the first
    // referenced curve's box when the trim curves bound the surface), 1.0 when that box is empty or
    // smaller than 1e-10, and returns the box.
    virtual CBox FitTolerance();
    // The facetter's parameter lists: samples along u (at the V range end with more samples) and
    // along v; the caller owns the list and its samples.
    virtual CurveSampleList AdaptiveParamsU();
    virtual CurveSampleList AdaptiveParamsV();
    // Drawing, boxes and labels of each display mode.
    virtual BOOL DrawBoundary(CGraphicsDevice* pDevice);
    virtual BOOL DrawGrid(CGraphicsDevice* pDevice);
    virtual BOOL DrawMesh(CGraphicsDevice* pDevice);
    virtual BOOL DrawNormals(CGraphicsDevice* pDevice);
    virtual BOOL DrawNormalsAlongCurve(CCurve* curve, CGraphicsDevice* pDevice, double length);
    virtual BOOL DrawNormalsBoundary(CGraphicsDevice* pDevice);
    virtual BOOL DrawNormalsGrid(CGraphicsDevice* pDevice);
    virtual BOOL DrawNormalsMesh(CGraphicsDevice* pDevice);
    virtual BOOL DrawLabelBoundary(CGraphicsDevice* pDevice, const char* text);
    virtual BOOL DrawLabelGrid(CGraphicsDevice* pDevice, const char* text);
    virtual BOOL DrawLabelMesh(CGraphicsDevice* pDevice, const char* text);
    virtual BOOL GetScreenBoxBoundary(CGraphicsDevice* pDevice, CBox& box);
    virtual BOOL GetScreenBoxGrid(CGraphicsDevice* pDevice, CBox& box);
    virtual BOOL GetScreenBoxMesh(CGraphicsDevice* pDevice, CBox& box);
    virtual BOOL GetWorldBoxBoundary(CBox& box);
    virtual BOOL GetWorldBoxGrid(CBox& box);
    virtual BOOL GetWorldBoxMesh(CBox& box);

    // ---- evaluation ----
    // The world point at (u, v); the base surface has none and answers the origin.
    virtual CPosition PointAt(double u, double v) const;
    // PointAt as three doubles; 1.
    virtual BOOL PointAtXYZ(double u, double v, double* x, double* y, double* z) const;
    // PointAt at the corners of the parameter rectangle.
    virtual CPosition CornerU0V0() const;
    virtual CPosition CornerU1V0() const;
    virtual CPosition CornerU0V1() const;
    virtual CPosition CornerU1V1() const;
    // The unit normal at (u, v), negated by the concrete classes when the normal is reversed; the
    // base surface answers (1, 0, 0).
    virtual CUnitVector NormalAt(double u, double v) const;
    // nu x nv surface points, moved by offset along the normal, in a new cloud named "From_" + name
    // that the caller owns; with `trimmed` only those in the trimmed region.  A direction whose two
    // edges are closed curves (the seam of a full cylinder) is not sampled twice.  Null for nu or
    // nv below 1, and below 2 in an open direction.
    virtual CPntCloud* ToPointCloud(int nu, int nv, double offset, BOOL trimmed);
    // A new copy of the same class (the copy constructor's rules); the caller owns it.
    virtual CSurface* Clone(BOOL copyRefs) const;
    // The parameter ranges; the base surface has empty ones (low 1, high 0).
    virtual CInterval GetURange() const;
    virtual CInterval GetVRange() const;
    // 1 when the document may delete the surface with its curves: no trim curve (nor a member of a
    // composite trim curve) is used by anything else, and they are all the curves on the surface.
    virtual BOOL IsFreeOfReferences();
    // mask[i][j], i in 0..nu-1 and j in 0..nv-1, := whether (us[i], vs[j]) lies in the trimmed
    // region; the mask's bounds must cover those indexes.  1.
    virtual BOOL TrimMask(int nu, int nv, const double* us, const double* vs, const IntMatrix& mask);
    // 1 when (u, v) lies in the trimmed region: inside the ranges for an untrimmed surface; else
    // inside the first trim loop and outside the others (bounded), or outside every loop.
    virtual BOOL IsInsideParam(double u, double v);

    // ---- picking (SurfaceDisplay.cpp) ----
    virtual BOOL ContainsScreenPoint(CGraphicsDevice* pDevice, int x, int y);
    virtual BOOL PickParam(CGraphicsDevice* pDevice, int x, int y, double* u, double* v);

    // Turns the loaded trim and referenced curve ids into links (ids that name no curve are left
    // out; no use is added: the stored use counts hold them) and, unless the trim curves bound the
    // surface, builds the natural boundary.  Called once after a load, with the document's list.
    virtual void ResolveReferences(const CObList& entities);

    // ---- settings ----
    int GetTessellationMode() const { return m_nTessellationMode; }
    // A changed mode frees the grid and mesh and goes to every trim, referenced and boundary curve.
    void SetTessellationMode(int mode);
    // World length units; 0 until fitted.
    double GetChordTolerance() const { return m_dChordTolerance; }
    // A changed tolerance frees the grid and mesh and goes to every trim, referenced and boundary
    // curve.
    void SetChordTolerance(double tolerance);
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    // The grid intervals, after building the grid when it is missing or stale.
    int GetUCount();
    int GetVCount();
    BOOL IsStale() const { return m_bStale; }
    BOOL IsNormalReversed() const { return m_bNormalReversed; }

    // ---- display cache ----
    BOOL HasGrid() const { return static_cast<bool>(m_gridX); }
    // Grid point (i, j); only while HasGrid and within the grid's own bounds.
    CPosition GridPoint(int i, int j) const { return CPosition(m_gridX[i][j], m_gridY[i][j], m_gridZ[i][j]); }
    const RealMatrix& GetGridX() const { return m_gridX; }
    const RealMatrix& GetGridY() const { return m_gridY; }
    const RealMatrix& GetGridZ() const { return m_gridZ; }
    CPolyMesh* GetMesh() const { return m_pMesh; }
    void FreeGrid();
    void FreeMesh();
    // Moves every grid point and the mesh by t in place.
    void TransformDisplayData(const CTransf& t);

    // ---- curves on the surface ----
    BOOL GetBoundedFlag() const { return m_bBounded; }
    BOOL GetOuterFlag() const { return m_bOuter; }
    // Bounded: at least two referenced curves; otherwise at least one.
    BOOL HasReferencedCurves() const;
    // The trim curves bound the surface, or referenced curves do.
    BOOL IsBounded() const { return m_bBounded || HasReferencedCurves(); }
    CObList& GetTrimCurves() { return m_trimCurves; }
    CObList& GetReferencedCurves() { return m_referencedCurves; }
    CObList& GetBoundaryCurves() { return m_boundaryCurves; }
    const CObList& GetTrimCurves() const { return m_trimCurves; }
    const CObList& GetReferencedCurves() const { return m_referencedCurves; }
    const CObList& GetBoundaryCurves() const { return m_boundaryCurves; }

    // The number of curves that lie on this surface.
    int GetOnSurfaceCount() const { return m_nOnSurfaceCount; }
    void AddRef() { ++m_nOnSurfaceCount; }
    void Release() { --m_nOnSurfaceCount; }

    // Appends the boundary line from parameter point p to q (u, v, 0), unless its world points
    // collapse to a point (a sphere's pole, a cone's apex).
    void AddBoundaryCurve(const CPosition& p, const CPosition& q);
    // Replaces the boundary curves by the four edges of the parameter rectangle, in the order
    // (U low, V low) -> (U high, V low) -> (U high, V high) -> (U low, V high) -> back.
    void BuildNaturalBoundary();
    // Deletes every boundary curve.
    void FreeBoundaryCurves();

    // The distance function of PickParam: the squared screen distance, from the point of the pick
    // under way, of the surface point at the angles p[1], p[2].
    static double ScreenDistance2(const RealVector& p);

    // The length of the box's diagonal; 0 for a box that is empty along any axis.
    static double BoxDiagonal(const CBox& box);

    double GetLengthA() const { return m_dLengthA; }
    double GetLengthB() const { return m_dLengthB; }

protected:
    // Allocates the three grid matrices [0..nu][0..nv], all or none; false when they cannot be had.
    BOOL AllocateGrid(int nu, int nv);
    // Scales the grid points and the mesh in place.
    void ScaleDisplayData(double factor);
    // Rebuild the grid, or the mesh, when it is missing or stale.
    void RefreshGrid();
    void RefreshMesh();
    // The grid through every pair of the parameter lists; none when a list is empty.  Lists that
    // would make more than kMaxGridCells cells are thinned evenly to fit, each keeping its end values.
    void FillGrid(const std::vector<double>& us, const std::vector<double>& vs);
    // One normal arrow of the given world length at (u, v).
    void DrawNormalArrow(CGraphicsDevice* pDevice, double u, double v, double length);
    static double NormalArrowLength(CGraphicsDevice* pDevice);
    // The four u and four v values of the grid normals: the middles of the quarters of each range.
    void GridNormalParams(double* us, double* vs) const;
    // The box of the grid points, projected to the screen when a device is given.
    BOOL GridBox(CGraphicsDevice* pDevice, CBox& box);

    int m_nDisplayMode = SURF_DISPLAY_BOUNDARY;
    int m_nTessellationMode = 0;          // TessellationMode: 1 uniform by nu and nv, 0 adaptive
    double m_dChordTolerance = 0.0;       // world length units; 0: not yet fitted
    int m_nU = 10;                        // grid intervals along u: nu + 1 grid rows
    int m_nV = 10;                        // grid intervals along v: nv + 1 grid columns
    RealMatrix m_gridX, m_gridY, m_gridZ; // the grid points, [0..nu][0..nv]; absent: no grid
    CPolyMesh* m_pMesh = nullptr;         // the facetted mesh, owned
    BOOL m_bStale = 1;                    // grid and mesh must be rebuilt before use
    BOOL m_bNormalReversed = 0;           // the concrete NormalAt negates its normal
    int m_nOnSurfaceCount = 0;
    BOOL m_bBounded = 0;        // the trim curves bound the surface; the first loop is the outer
    BOOL m_bOuter = 0;          // inverts the side of a trim loop that orientation keeps
    CObList m_trimCurves;       // CCurve*, the document's
    CObList m_referencedCurves; // CCurve*, the document's
    CObList m_boundaryCurves;   // CLine*, owned
    double m_dLengthA = 0.0;    // stored, copied and scaled; read by nothing
    double m_dLengthB = 0.0;
    int m_nReservedByte = 0;            // stored as a byte and copied; read by nothing
    std::vector<DWORD> m_loadedTrimIds; // between a load and ResolveReferences
    std::vector<DWORD> m_loadedReferencedIds;
};
