// Composite curves: the member list and its breaks, the mapping of the composite parameter to a
// member and its own parameter, the slots that pass through to the members, the stored part (the
// CCurve part, the member count and the member ids) and the resolution of those ids after a load.
#include "geometry/CompositeCurve.h"

#include "foundation/EntityTypes.h"
#include "foundation/GraphicsDevice.h"
#include "platform/Archive.h"

#include <algorithm>
#include <unordered_set>

IMPLEMENT_SERIAL(CCompositeCurve, CCurve, 1)

namespace {
// Depth of composite slots now running: nested composites descend through it.  Not reentrant, as
// the rest of the evaluation state.
int g_nestingDepth = 0;

// Holds one level of nesting while a composite passes a call on to a member.
class NestingLevel {
public:
    NestingLevel() : m_ok(++g_nestingDepth <= kMaxCompositeNesting) {}
    ~NestingLevel() { --g_nestingDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

CCurve* MemberCurve(CObject* obj) {
    return obj && obj->IsKindOf(RUNTIME_CLASS(CCurve)) ? static_cast<CCurve*>(obj) : nullptr;
}

// Calls f on every member curve, one nesting level down.
template <class F> void ForEachMember(const CObList& members, F f) {
    NestingLevel level;
    if (!level.Ok())
        return;
    for (POSITION pos = members.GetHeadPosition(); pos;)
        if (CCurve* c = MemberCurve(members.GetNext(pos)))
            f(c);
}
} // namespace

CCompositeCurve::CCompositeCurve() {
    SetType(ENT_CMPSCURVE);
    AssignDefaultName();
    m_nPlanarState = PLANAR_3D;
}

CCompositeCurve::CCompositeCurve(const CCompositeCurve& other) : CCurve(other) {
    for (POSITION pos = other.m_members.GetHeadPosition(); pos;) {
        if (CCurve* c = MemberCurve(other.m_members.GetNext(pos))) {
            m_members.AddTail(c);
            c->AddRef();
        }
    }
    RebuildBreaks();
}

CCompositeCurve::~CCompositeCurve() {
    m_members.RemoveAll();
}

bool CCompositeCurve::Reaches(const CCurve* curve) const {
    std::vector<const CCurve*> open{curve};
    std::unordered_set<const CCurve*> seen;
    while (!open.empty()) {
        const CCurve* c = open.back();
        open.pop_back();
        if (c == this)
            return true;
        if (!c || !seen.insert(c).second || !c->IsKindOf(RUNTIME_CLASS(CCompositeCurve)))
            continue;
        const CObList& members = static_cast<const CCompositeCurve*>(c)->m_members;
        for (POSITION pos = members.GetHeadPosition(); pos;)
            open.push_back(MemberCurve(members.GetNext(pos)));
    }
    return false;
}

BOOL CCompositeCurve::AppendCurve(CCurve* curve) {
    if (!curve || Reaches(curve))
        return 0;
    m_members.AddTail(curve);
    curve->AddRef();
    RebuildBreaks();
    return 1;
}

void CCompositeCurve::RebuildBreaks() {
    m_nMemberCount = m_members.GetCount();
    m_breaks.assign(1, 0.0);
    m_breaks.reserve(static_cast<size_t>(m_nMemberCount) + 1);
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        const CCurve* c = MemberCurve(m_members.GetNext(pos));
        if (c && c->GetCategory() == CAT_CURVE) {
            const CInterval r = c->GetParamRange();
            m_breaks.push_back(m_breaks.back() + (r.hi - r.lo));
        }
    }
}

int CCompositeCurve::FindSegment(double t) const {
    // Only the breaks that exist are walked: the list may have changed since they were built.
    const int n = m_breaks.empty() ? 0 : std::min(m_nMemberCount, static_cast<int>(m_breaks.size()) - 1);
    if (n <= 0)
        return 0;
    if (t == m_breaks[0])
        return 1;
    for (int k = 1; k <= n; ++k)
        if (t <= m_breaks[k])
            return k;
    return n;
}

const CCurve* CCompositeCurve::MemberAt(double t, double& local) const {
    const int k = FindSegment(t);
    if (k == 0)
        return nullptr;
    POSITION pos = m_members.FindIndex(k - 1);
    const CCurve* m = pos ? MemberCurve(m_members.GetAt(pos)) : nullptr;
    if (!m)
        return nullptr;
    local = t - m_breaks[k - 1] + m->GetParamRange().lo;
    return m;
}

// ---- storage ----

void CCompositeCurve::Serialize(CArchive& ar) {
    CCurve::Serialize(ar);
    if (ar.IsStoring()) {
        // A composite loaded but not yet resolved writes back the ids it read.
        if (m_members.IsEmpty() && !m_storedIds.empty()) {
            ar << static_cast<DWORD>(m_storedIds.size());
            for (DWORD id : m_storedIds)
                ar << id;
            return;
        }
        ar << static_cast<DWORD>(m_members.GetCount());
        for (POSITION pos = m_members.GetHeadPosition(); pos;) {
            const CCurve* c = MemberCurve(m_members.GetNext(pos));
            ar << static_cast<DWORD>(c ? c->GetId() : 0);
        }
        return;
    }
    CheckLoadedType(ar, ENT_CMPSCURVE);
    DWORD n;
    ar >> n;
    // A count that is negative as a 32-bit int, or more ids than the bytes left hold, is refused
    // before anything is allocated for it.
    ar.CheckCount(static_cast<LONG>(n) < 0 ? UINT64_MAX : n, sizeof(DWORD), "composite member ids");
    m_members.RemoveAll();
    m_breaks.clear();
    m_storedIds.resize(n);
    for (DWORD& id : m_storedIds)
        ar >> id;
    m_nMemberCount = static_cast<int>(n);
}

void CCompositeCurve::ResolveReferences(const CObList& entities) {
    if (IsOnSurface())
        CCurve::ResolveReferences(entities);
    for (DWORD id : m_storedIds) {
        CEntity* found = CEntity::FindInList(entities, static_cast<int>(id), CAT_CURVE);
        CCurve* c = found ? MemberCurve(found) : nullptr;
        // The stored use counts already count this composite: no AddRef.
        if (c && !Reaches(c))
            m_members.AddTail(c);
    }
    m_storedIds.clear();
    m_storedIds.shrink_to_fit();
    RebuildBreaks();
}

// ---- passing through to the members ----

void CCompositeCurve::Transform(const CTransf& t) {
    ForEachMember(m_members, [&](CCurve* c) { c->Transform(t); });
    TransformDisplayPoints(t);
}

void CCompositeCurve::SetSurfaceFlags(int flags) {
    CCurve::SetSurfaceFlags(flags);
    ForEachMember(m_members, [&](CCurve* c) { c->SetSurfaceFlags(flags); });
}

int CCompositeCurve::SetSupportSurface(CSurface* surface) {
    const int result = CCurve::SetSupportSurface(surface);
    ForEachMember(m_members, [&](CCurve* c) { c->SetSupportSurface(surface); });
    return result;
}

BOOL CCompositeCurve::DrawNormals(CGraphicsDevice* pDevice) {
    if (m_bVisible)
        ForEachMember(m_members, [&](CCurve* c) { c->DrawNormals(pDevice); });
    return 1;
}

// An empty composite, or one nested too deep, evaluates to the origin and zero vectors.
BOOL CCompositeCurve::GetSurfaceParams(double t, double& u, double& v) const {
    NestingLevel level;
    double local = 0.0;
    const CCurve* m = level.Ok() ? MemberAt(t, local) : nullptr;
    return m ? m->GetSurfaceParams(local, u, v) : 0;
}

CPosition CCompositeCurve::LocalPoint(double t) const {
    NestingLevel level;
    double local = 0.0;
    const CCurve* m = level.Ok() ? MemberAt(t, local) : nullptr;
    return m ? m_placement * m->PointAt(local) : CPosition();
}

CVector CCompositeCurve::Derivative(double t) const {
    NestingLevel level;
    double local = 0.0;
    const CCurve* m = level.Ok() ? MemberAt(t, local) : nullptr;
    return m ? m_placement * m->Derivative(local) : CVector(0.0, 0.0, 0.0);
}

CUnitVector CCompositeCurve::NormalAt(double t) const {
    NestingLevel level;
    double local = 0.0;
    const CCurve* m = level.Ok() ? MemberAt(t, local) : nullptr;
    if (!m)
        return CUnitVector();
    const CVector n = RotateByPlacement(m_placement, m->NormalAt(local));
    return CUnitVector(m_bNormalReversed ? -n : n);
}

CVector CCompositeCurve::SecondDerivative(double t) const {
    NestingLevel level;
    double local = 0.0;
    const CCurve* m = level.Ok() ? MemberAt(t, local) : nullptr;
    return m ? m_placement * m->SecondDerivative(local) : CVector(0.0, 0.0, 0.0);
}

CVector CCompositeCurve::CurvatureVector(double t) const {
    NestingLevel level;
    double local = 0.0;
    const CCurve* m = level.Ok() ? MemberAt(t, local) : nullptr;
    return m ? m_placement * m->CurvatureVector(local) : CVector(0.0, 0.0, 0.0);
}

CCurve* CCompositeCurve::Clone() const {
    return new CCompositeCurve(*this);
}

CInterval CCompositeCurve::GetParamRange() const {
    const int n = m_breaks.empty() ? 0 : std::min(m_nMemberCount, static_cast<int>(m_breaks.size()) - 1);
    return n <= 0 ? CInterval(0.0, 0.0) : CInterval(m_breaks[0], m_breaks[n]);
}
