#pragma once
// The surfaces swept from curves of the document: CTabSurface (a directrix pushed along a straight
// extrusion), CRevSurface (a generatrix turned about an axis line) and CRuledSurface (the straight
// blend between two rails).  The defining curves are the document's: a surface refers to them (one
// use per surface, counted by the copy that takes them), evaluates them as world curves and applies
// its own placement on top; it never moves, stores or deletes them.  The document deletes them
// together with the surface.
//
// A surface is stored with the ids of its curves and links them in ResolveReferences, which also
// re-reads the parameter ranges from the curves as they are now.  Until then, or when a stored id
// names no curve, the surface has no curve to evaluate: it answers the origin of its placement and
// the default normal, HasCurves reports 0, and it builds no natural boundary.
//
// Every class answers its defining curves as GetAxis (the first: directrix, axis or rail 1) and
// GetGeneratrix (the second: none, generatrix or rail 2).

#include "geometry/Surface.h"

class CCurve;

class CTabSurface : public CSurface {
    DECLARE_SERIAL(CTabSurface)
public:
    CTabSurface();
    CTabSurface(const CTabSurface& other, BOOL copyRefs = 0);
    ~CTabSurface() override;

    CCurve* GetAxis() const { return m_pDirectrix; }
    CCurve* GetGeneratrix() const { return nullptr; }
    CCurve* GetDirectrix() const { return m_pDirectrix; }
    // End point minus the directrix's point at u0.
    CVector GetExtrusion() const;
    const CPosition& GetEndPoint() const { return m_endPoint; }
    BOOL HasCurves() const { return m_pDirectrix != nullptr; }
    // Takes the directrix (one use) and its range, and the point its start is carried to.
    void SetDefinition(CCurve* directrix, const CPosition& endPoint);

    void Serialize(CArchive& ar) override;
    // The surface's scale and the end point about the origin.
    void Scale(double factor) override;
    CPosition PointAt(double u, double v) const override;
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    CInterval GetURange() const override;
    CInterval GetVRange() const override;
    BOOL IsFreeOfReferences() override;
    void ResolveReferences(const CObList& entities) override;

private:
    CCurve* m_pDirectrix = nullptr;
    CPosition m_endPoint;
    double m_dU0 = 0.0, m_dU1 = 0.0;
    DWORD m_nDirectrixId = 0;
};

class CRevSurface : public CSurface {
    DECLARE_SERIAL(CRevSurface)
public:
    CRevSurface();
    CRevSurface(const CRevSurface& other, BOOL copyRefs = 0);
    ~CRevSurface() override;

    CCurve* GetAxis() const { return m_pAxis; }
    CCurve* GetGeneratrix() const { return m_pGeneratrix; }
    BOOL HasCurves() const { return m_pAxis != nullptr && m_pGeneratrix != nullptr; }
    // Takes the axis line and the generatrix (one use each), the generatrix's range and the angles.
    void SetDefinition(CCurve* axis, CCurve* generatrix, double startAngle, double endAngle);

    void Serialize(CArchive& ar) override;
    CPosition PointAt(double u, double v) const override;
    // Where the generatrix point lies on the axis the turning gives no direction: the normal is
    // taken from a trial point moved towards the middle of the generatrix by random steps.
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    CInterval GetURange() const override;
    // [start angle, end angle] as stored.
    CInterval GetVRange() const override;
    BOOL IsFreeOfReferences() override;
    void ResolveReferences(const CObList& entities) override;

private:
    CCurve* m_pAxis = nullptr;
    CCurve* m_pGeneratrix = nullptr;
    double m_dStartAngle = 0.0, m_dEndAngle = 0.0;
    double m_dU0 = 0.0, m_dU1 = 0.0;
    DWORD m_nAxisId = 0, m_nGeneratrixId = 0;
};

class CRuledSurface : public CSurface {
    DECLARE_SERIAL(CRuledSurface)
public:
    CRuledSurface();
    CRuledSurface(const CRuledSurface& other, BOOL copyRefs = 0);
    ~CRuledSurface() override;

    CCurve* GetAxis() const { return m_pCurve1; }
    CCurve* GetGeneratrix() const { return m_pCurve2; }
    BOOL HasCurves() const { return m_pCurve1 != nullptr && m_pCurve2 != nullptr; }
    BOOL IsReversed() const { return m_bReversed; }
    // Takes both rails (one use each) and their ranges; with reversed rail 2 runs from its high end.
    void SetDefinition(CCurve* curve1, CCurve* curve2, BOOL reversed);

    void Serialize(CArchive& ar) override;
    CPosition PointAt(double u, double v) const override;
    CUnitVector NormalAt(double u, double v) const override;
    CSurface* Clone(BOOL copyRefs) const override;
    // [0, 1] both.
    CInterval GetURange() const override;
    CInterval GetVRange() const override;
    BOOL IsFreeOfReferences() override;
    void ResolveReferences(const CObList& entities) override;

private:
    // The rails' parameters at u.
    double Param1(double u) const;
    double Param2(double u) const;

    CCurve* m_pCurve1 = nullptr;
    CCurve* m_pCurve2 = nullptr;
    BOOL m_bReversed = 0;
    DWORD m_nReserved1 = 0, m_nReserved2 = 0; // stored and copied only
    double m_dA1 = 0.0, m_dB1 = 0.0, m_dA2 = 0.0, m_dB2 = 0.0;
    DWORD m_nCurve1Id = 0, m_nCurve2Id = 0;
};
