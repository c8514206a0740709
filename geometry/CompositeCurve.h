#pragma once
// CCompositeCurve: a chain of member curves treated as one curve.  Its parameter runs over the
// members' parameter ranges laid end to end: member k (1-based) covers [break k-1, break k], its own
// range shifted to start at the previous break.  The members are curve entities of the document; the
// composite refers to them (raising their use counts where it takes them) and stores their ids.
// After a load the ids wait in the stored-id array until ResolveReferences turns them into members.
//
// Scaling, drawing, boxes, label and hit test are the curve base's on the composite's own display
// points; the members are scaled, drawn and picked as entities of their own.
//
// Evaluation walks into the members, and members may themselves be composites.  A member that would
// close a cycle is refused when the references are resolved, and evaluation stops descending past
// kMaxCompositeNesting levels, so that no stored chain can recurse without bound.

#include "geometry/Curve.h"
#include "platform/ObList.h"

#include <vector>

// Composites nested deeper than this are not descended into: their slots answer as an empty
// composite does.
constexpr int kMaxCompositeNesting = 64;

class CCompositeCurve : public CCurve {
    DECLARE_SERIAL(CCompositeCurve)
public:
    // No members, no breaks.
    CCompositeCurve();
    // The same members, each gaining a use; breaks rebuilt.
    CCompositeCurve(const CCompositeCurve& other);
    // Forgets the members without releasing them.
    ~CCompositeCurve() override;

    CObList& GetCurveList() { return m_members; }
    const CObList& GetCurveList() const { return m_members; }
    // Appends a member, which gains a use, and rebuilds the breaks.  0, and nothing changes, for no
    // curve or for a curve that holds this composite (or is it).
    BOOL AppendCurve(CCurve* curve);
    const std::vector<double>& GetBreaks() const { return m_breaks; }
    int GetMemberCount() const { return m_nMemberCount; }
    const std::vector<DWORD>& GetStoredIds() const { return m_storedIds; }

    // member count := the list's count; break 0 := 0 and every curve member adds the length of its
    // parameter range to the previous break.
    void RebuildBreaks();
    // The 1-based member whose piece holds t: 1 at break 0 exactly, else the first k with
    // t <= break k, the last member for a t beyond the last break; 0 when there is no member.
    int FindSegment(double t) const;
    // The member k of FindSegment (t) and its own parameter there; null when there is none.
    const CCurve* MemberAt(double t, double& local) const;

    // The CCurve part, the member count and one id per member.
    void Serialize(CArchive& ar) override;
    // Every member, and the composite's cached points; its own placement stays.
    void Transform(const CTransf& t) override;
    void SetSurfaceFlags(int flags) override;
    int SetSupportSurface(CSurface* surface) override;
    BOOL DrawNormals(CGraphicsDevice* pDevice) override;
    BOOL GetSurfaceParams(double t, double& u, double& v) const override;
    CPosition LocalPoint(double t) const override;
    CVector Derivative(double t) const override;
    CUnitVector NormalAt(double t) const override;
    CVector SecondDerivative(double t) const override;
    CVector CurvatureVector(double t) const override;
    CCurve* Clone() const override;
    CInterval GetParamRange() const override;
    // The stored ids become members: each id that names a curve of the list, in order; an id that
    // names nothing, no curve, or a curve that would make the composite part of itself is left out.
    void ResolveReferences(const CObList& entities) override;

private:
    // True when this composite is reachable from curve through members (curve itself included).
    bool Reaches(const CCurve* curve) const;

    CObList m_members;              // not owned
    int m_nMemberCount = 0;         // members when the breaks were last built
    std::vector<double> m_breaks;   // member count + 1 values; empty before the first build
    std::vector<DWORD> m_storedIds; // between a load and ResolveReferences
};
