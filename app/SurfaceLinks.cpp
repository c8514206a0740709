// The document's calls on surfaces, over the surface interface.
#include "app/SurfaceLinks.h"

#include "geometry/Curve.h"
#include "geometry/Surface.h"
#include "geometry/SweptSurfaces.h"

#include <algorithm>

namespace {
// Appends the curves of a list that pass the test, each once.
template <class Test> void AppendCurves(const CObList& list, std::vector<CCurve*>& out, Test test) {
    POSITION pos = list.GetHeadPosition();
    while (pos) {
        auto* pCurve = dynamic_cast<CCurve*>(list.GetNext(pos));
        if (pCurve && test(pCurve) && std::find(out.begin(), out.end(), pCurve) == out.end())
            out.push_back(pCurve);
    }
}
} // namespace

bool SurfaceIsFreeOfReferences(CSurface* pSurface) {
    return pSurface->IsFreeOfReferences() != FALSE;
}

std::vector<CCurve*> SurfaceCurvesToDelete(CSurface* pSurface) {
    std::vector<CCurve*> curves;
    // A referenced curve on a surface belongs to that surface; the others go with this one.
    AppendCurves(pSurface->GetReferencedCurves(), curves, [](CCurve* c) { return !c->IsOnSurface(); });
    // The trim curves lie on this surface: none may outlive it.
    AppendCurves(pSurface->GetTrimCurves(), curves, [](CCurve*) { return true; });
    // The curves a swept surface is made from: the directrix of a tabulated surface, the axis and
    // generatrix of a surface of revolution, the two curves of a ruled surface.
    CCurve* defining[2] = {nullptr, nullptr};
    if (auto* pTab = dynamic_cast<CTabSurface*>(pSurface)) {
        defining[0] = pTab->GetDirectrix();
    } else if (auto* pRev = dynamic_cast<CRevSurface*>(pSurface)) {
        defining[0] = pRev->GetAxis();
        defining[1] = pRev->GetGeneratrix();
    } else if (auto* pRuled = dynamic_cast<CRuledSurface*>(pSurface)) {
        defining[0] = pRuled->GetAxis();
        defining[1] = pRuled->GetGeneratrix();
    }
    for (CCurve* pCurve : defining)
        if (pCurve && std::find(curves.begin(), curves.end(), pCurve) == curves.end())
            curves.push_back(pCurve);
    return curves;
}

void PrepareSurfaceBoundary(CSurface* pSurface) {
    if (!pSurface->GetBoundedFlag() && pSurface->GetBoundaryCurves().IsEmpty())
        pSurface->BuildNaturalBoundary();
}

void ResolveSurfaceReferences(CSurface* pSurface, const CObList& entities) {
    pSurface->ResolveReferences(entities);
}

CGeoEntity* CopySurfaceWithReferences(CSurface* pSurface) {
    // The copy is of the surface's own class, with its trim and referenced curves.
    return pSurface->Clone(TRUE);
}
