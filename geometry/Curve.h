#pragma once
// CCurve: the base of every curve entity and of the point entity.  A curve maps a parameter t of its
// range to a world point: each class computes its point in its own local frame and maps it through
// the placement.  A curve lying on a supporting surface has the surface parameters (u, v) as its
// local x and y instead, and its world point is the surface's point there.
//
// The algorithms, the document, the views and the exporters use every curve through the virtual
// operations declared here.  Curves are drawn, boxed and picked through a cache of display points,
// a polyline of world points built uniformly from a segment count or adaptively from a chord
// tolerance, with a unit normal at each point while the tolerance band is shown.  The cache is
// rebuilt whenever it is missing or stale; Scale and Transform move it in place.  Its arrays are
// walked by their own length everywhere, never by the segment count, which may change while the
// cache is kept (FitTolerance, SetSegmentCount).
//
// The drawing, box and picking operations live in CurveDisplay.cpp.

#include "foundation/Box.h"
#include "foundation/GeoEntity.h"
#include "foundation/Interval.h"
#include "foundation/Position.h"
#include "foundation/Vector.h"
#include "geometry/SamplePoint.h"

#include <vector>

class CGraphicsDevice;
class CObList;
class CPntCloud;
class CSurface;

// How the display points are built: uniformly by the segment count, or adaptively by the chord
// tolerance.  Any value other than TESS_UNIFORM means adaptive.
enum TessellationMode : int { TESS_ADAPTIVE = 0, TESS_UNIFORM = 1 };

// Whether a curve lies in the XY plane of its placement.
enum PlanarState : int { PLANAR_UNKNOWN = -1, PLANAR_XY = 0, PLANAR_3D = 1 };

class CCurve : public CGeoEntity {
    DECLARE_SERIAL(CCurve)
public:
    // Surface flag bits.
    enum : int {
        ON_SURFACE = 0x01,     // the curve lies on its supporting surface
        SURFACE_PARAMS = 0x02, // its (u, v) are in the surface's ranges; clear: normalised to 0..1
    };

    CCurve();
    // A new id; the settings, the cache, the band and the surface link of the source.  The copy is
    // used by nothing yet, and the surface gains no reference.
    CCurve(const CCurve& other);
    ~CCurve() override;

    // Storage, scaling and placement.
    void Serialize(CArchive& ar) override;
    // Scales the placement translation (unless the curve lies on a surface), the chord tolerance,
    // the band offsets and the cached points.  Overriders scale their own lengths too.
    void Scale(double factor) override;
    // Placement followed by t; the cached points and normals follow in place.
    void Transform(const CTransf& t) override;

    // Display and picking (CurveDisplay.cpp).
    BOOL Draw(CGraphicsDevice* pDevice) override;
    BOOL GetScreenBox(CGraphicsDevice* pDevice, CBox& box) override;
    BOOL GetWorldBox(CBox& box) override;
    BOOL DrawLabel(CGraphicsDevice* pDevice, const char* text = nullptr) override;
    BOOL HitTest(CGraphicsDevice* pDevice, int x, int y) override;
    int GetCategory() const override;

    virtual int GetPlanarState();
    // A tolerance that differs from the current one is stored and makes the cache stale.
    virtual void SetChordTolerance(double tolerance);
    // A count n > 0 that differs becomes the count; any differing n makes the cache stale.
    virtual int SetSegmentCount(int n);
    // Bits ON_SURFACE and SURFACE_PARAMS take those of flags.
    virtual void SetSurfaceFlags(int flags);
    // For a curve on a surface: releases the old supporting surface and refers to the new one.
    // 0 (and nothing changes) for a curve that does not lie on a surface.
    virtual int SetSupportSurface(CSurface* surface);
    // Rebuilds the display cache; the cache is valid afterwards.
    virtual void Tessellate();
    virtual void TessellateUniform();
    virtual void TessellateAdaptive();
    // Sets a chord tolerance of 0.02 times the curve's box diagonal (1.0 for a curve smaller than
    // 1e-6) and returns that world box.  Mode and count are kept; the cache is left stale.
    virtual CBox FitTolerance();
    // Samples within the chord tolerance, ascending in t.
    virtual CurveSampleList AdaptiveSample();
    // Arrows along the in-plane normal at 0.1, 0.3, ... 0.9 of the range, for a planar curve.
    virtual BOOL DrawNormals(CGraphicsDevice* pDevice);
    // The normal arrows of a curve parameterised by an angle, from start over sweep: at most 45 degrees
    // of parameter apart, and one at the end unless the sweep is a full turn.  Circles and ellipses.
    BOOL DrawNormalsOverSweep(CGraphicsDevice* pDevice, double start, double sweep);

    // Evaluation.  The range of GetParamRange is the domain of every evaluation.
    // (u, v) of the curve point at t on its surface; the base curve has none (0, nothing set).
    virtual BOOL GetSurfaceParams(double t, double& u, double& v) const;
    // Maps normalised (u, v) into the supporting surface's ranges, by the surface's type.
    virtual BOOL MapToSurfaceParams(double& u, double& v) const;
    // The supporting surface's point under the curve point at t.
    virtual CPosition PointOnSurface(double t) const;
    // The curve's own point at t through its placement, not on a surface.
    virtual CPosition LocalPoint(double t) const;
    // The world point at t, on the supporting surface when the curve lies on one.
    virtual CPosition PointAt(double t) const;
    virtual BOOL PointAtXYZ(double t, double& x, double& y, double& z) const;
    virtual CPosition StartPoint() const;
    virtual CPosition EndPoint() const;
    // Derivatives and normals are those of the curve's own frame, also for a curve on a surface.
    virtual CVector Derivative(double t) const;
    virtual CUnitVector UnitTangent(double t) const;
    // The in-plane normal, negated when the normal is reversed.
    virtual CUnitVector NormalAt(double t) const;
    virtual CVector SecondDerivative(double t) const;
    // ((d1 x d2) x d1) / |d1|^4: length the curvature, towards the centre of curvature.
    virtual CVector CurvatureVector(double t) const;
    // n points along the curve (the end of a closed curve not repeated), moved by offset along the
    // normal, in a new cloud named "From_" + name that the caller owns.  Null for n < 1, or n < 2 on
    // an open curve.
    virtual CPntCloud* ToPointCloud(int n, double offset);
    // A new copy of the same class; the caller owns it.
    virtual CCurve* Clone() const;
    virtual CInterval GetParamRange() const;
    // Projects the curve into the plane of the frame (origin, axes X and Y, normal Z).
    virtual void ProjectOnto(const CTransf& plane);
    // The parameter whose point lies nearest the screen point (x, y); 1 when it lies inside the
    // range, 0 at an end or when the search fails.  t is set in every case.
    virtual BOOL NearestParamToScreenPoint(CGraphicsDevice* pDevice, int x, int y, double& t);
    // Turns the stored supporting surface id into the link, after a load.
    virtual void ResolveReferences(const CObList& entities);

    // The first own length of a curve class: a line's length, an arc's radius, an ellipse's or a
    // hyperbola's semi-major axis, a parabola's focal length; 0 for a curve without one.
    virtual double GetRadius() const;

    // Squared screen distance of the point at t from (x, y): the nearest-parameter objective.
    double ScreenDistance2(CGraphicsDevice* pDevice, double t, int x, int y) const;

    // Settings and cache.
    int GetTessellationMode() const { return m_nTessellationMode; }
    void SetTessellationMode(int mode);
    double GetChordTolerance() const { return m_dChordTolerance; }
    int GetSegmentCount() const { return m_nSegmentCount; }
    BOOL IsStale() const { return m_bStale; }
    // Both rebuild the cache first when it is missing or stale.  The count is that of the cached
    // segments: the cache holds count + 1 points.
    int GetDisplayPointCount();
    int GetDisplayPoints(const double*& x, const double*& y, const double*& z);
    // The cached normals (unit, one per display point) while the band is shown, else null.
    const double* GetNormalsX() const { return m_normalX.empty() ? nullptr : m_normalX.data(); }
    const double* GetNormalsY() const { return m_normalY.empty() ? nullptr : m_normalY.data(); }
    const double* GetNormalsZ() const { return m_normalZ.empty() ? nullptr : m_normalZ.data(); }
    bool HasDisplayPoints() const { return !m_displayX.empty(); }
    // Frees the display points and the normals.
    void FreeDisplayPoints();
    // Moves every cached point by t, and turns the cached normals with its rotation.
    void TransformDisplayPoints(const CTransf& t);

    BOOL IsPlanar() { return GetPlanarState() == PLANAR_XY; }
    void SetPlanarState(int state) { m_nPlanarState = state; }
    BOOL IsNormalReversed() const { return m_bNormalReversed; }
    void SetNormalReversed(BOOL reversed);

    // Surface link.
    int GetSurfaceFlags() const { return m_nSurfaceFlags; }
    BOOL IsOnSurface() const { return (m_nSurfaceFlags & ON_SURFACE) != 0; }
    BOOL HasNormalizedSurfaceParams() const { return (m_nSurfaceFlags & SURFACE_PARAMS) == 0; }
    // The supporting surface when the curve lies on one and it is linked, else null.
    CSurface* GetSupportSurface() const { return IsOnSurface() ? m_pSupportSurface : nullptr; }
    int GetSupportSurfaceId() const { return m_nSupportSurfaceId; }

    // Use count: the composite curves and surfaces that refer to this curve.
    int GetUseCount() const { return m_nUseCount; }
    void AddRef() { ++m_nUseCount; }
    void Release() { --m_nUseCount; }

    // Tolerance band: two offsets along the normal, upper above lower.  Equal values clear both and
    // hide a shown band.
    void SetToleranceBand(double a, double b);
    // Shows the band (only when the offsets differ) or hides it; the cache is rebuilt with or
    // without normals.
    void ShowToleranceBand(int on);
    double GetUpperTolerance() const { return m_dUpperTolerance; }
    double GetLowerTolerance() const { return m_dLowerTolerance; }
    BOOL IsToleranceBandShown() const { return m_bBandShown; }

    // The mapping of normalised parameters on a tabulated surface, for the surface's directrix, its
    // ranges and the length of its extrusion vector.  1 when v was mapped.
    static BOOL MapTabulatedParams(const CCurve* directrix, const CInterval& uRange, const CInterval& vRange,
                                   double extrusionLength, double& u, double& v);

protected:
    // Rebuilds the cache when it is missing or stale.
    void RefreshDisplayPoints();
    // The display arrays sized for n points, and the normals when the band is shown.
    void AllocateDisplayPoints(size_t n);
    void SetDisplayPoint(size_t i, const CPosition& p);
    void SetDisplayNormal(size_t i, const CVector& n);
    size_t DisplayPointCount() const { return m_displayX.size(); }
    CPosition DisplayPoint(size_t i) const { return CPosition(m_displayX[i], m_displayY[i], m_displayZ[i]); }
    // The cached normal at i made unit again; only while the normals match the points.
    bool HasDisplayNormals() const { return m_normalX.size() == m_displayX.size() && !m_normalX.empty(); }
    CUnitVector DisplayNormal(size_t i) const {
        return CUnitVector(m_normalX[i], m_normalY[i], m_normalZ[i]);
    }

    int m_nTessellationMode = TESS_ADAPTIVE;
    double m_dChordTolerance = 0.0; // world length units; 0 or less: fitted before sampling
    int m_nSegmentCount = 10;       // uniform segments; the adaptive build writes its own count
    std::vector<double> m_displayX, m_displayY, m_displayZ; // empty: no cache
    BOOL m_bStale = 1;
    BOOL m_bNormalReversed = 0;
    int m_nPlanarState = PLANAR_UNKNOWN;
    int m_nUseCount = 0;
    int m_nSurfaceFlags = 0;
    CSurface* m_pSupportSurface = nullptr; // owned by the document
    double m_dUpperTolerance = 0.0;
    double m_dLowerTolerance = 0.0;
    BOOL m_bBandShown = 0;
    std::vector<double> m_normalX, m_normalY, m_normalZ; // while the band is shown
    int m_nSupportSurfaceId = 0;                         // between a load and ResolveReferences
};

// Applies the rotation of t to v when t has one (no scale, no translation).
CVector RotateByPlacement(const CTransf& t, const CVector& v);
