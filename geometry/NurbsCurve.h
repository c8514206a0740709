#pragma once
// CNurbsCurve: the rational B-spline curve entity.  It owns one NurbsCurveData record holding
// degree, knots, control points and weights in the curve's local frame; the placement maps local to
// world.  Splines fitted to measured points, the construct command's splines and the polylines of the
// entity-file reader (degree 1) are NURBS curves.  Evaluation goes through the B-spline basis
// routines; a curve of degree 1 or less is drawn exactly as its control polygon.
//
// A record read from an archive is checked before it is adopted: a count above the degree, finite,
// non-decreasing knots spanning a non-empty parameter range, and positive weights when rational.  A
// curve without a record is stored as the header of an empty record (degree 0, count 0, range
// [0, 1]) with no knots or control points, and that header reads back as a curve without a record.

#include "geometry/Curve.h"
#include "geometry/NurbsData.h"

class CSortedList;

class CNurbsCurve : public CCurve {
    DECLARE_SERIAL(CNurbsCurve)
public:
    // No record; for loading.
    CNurbsCurve();
    // With copy not 0 a deep copy of the record, otherwise the record itself, owned from now on.
    CNurbsCurve(NurbsCurveData* data, int copy);
    // The polyline through x[0..n-1], y, z: degree 1, knots 0, 0, 1, ..., n-1, n-1, range [0, n-1].
    CNurbsCurve(int n, const double* x, const double* y, const double* z);
    CNurbsCurve(const CNurbsCurve& other);
    ~CNurbsCurve() override;
    CNurbsCurve& operator=(const CNurbsCurve&) = delete;

    NurbsCurveData* GetData() const { return m_pData; }
    // The local point at t; 0 when there is no record or the basis finds no span.
    BOOL Evaluate(double t, double& x, double& y, double& z) const;
    // Appends, in ascending order, a sample at every interior knot value of multiplicity exactly the
    // degree (a corner of the curve): the breaks the adaptive sampler must not smooth over.
    void CollectBreakParams(CSortedList& samples) const;

    void Serialize(CArchive& ar) override;
    void Scale(double factor) override;
    // 1 when some control point has a local z other than 0, else 0.
    int GetPlanarState() override;
    void Tessellate() override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;
    // Flattens a curve that is not planar into the plane: every control point becomes its projection
    // in the plane's frame, which becomes the placement.
    void ProjectOnto(const CTransf& plane) override;

private:
    void InitDefaults();
    // Local derivatives of order 1 or 2 at t; zero without a record or span.
    CVector LocalDerivative(double t, int order) const;
    // The coordinate plane of the control points (see m_nNormalPlane).
    int NormalPlane() const;

    NurbsCurveData* m_pData = nullptr;
    // Cache of the control points' coordinate plane: -1 unknown, 1 all z equal, 2 all y equal, 3 all x
    // equal, 0 none.  Not stored.
    mutable int m_nNormalPlane = -1;
};
