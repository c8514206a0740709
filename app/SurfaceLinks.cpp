// The document's calls on surfaces, over the surface interface.  Until the surface classes carry
// their trim and referenced curves, a surface refers to no curve: it is free of references while no
// curve lies on it, takes no curve with it, has no natural boundary to build and no class to copy.
#include "app/SurfaceLinks.h"

#include "geometry/Surface.h"

bool SurfaceIsFreeOfReferences(CSurface* pSurface) {
    return pSurface->GetOnSurfaceCount() == 0;
}

std::vector<CCurve*> SurfaceCurvesToDelete(CSurface*) {
    return {};
}

void PrepareSurfaceBoundary(CSurface*) {}

void ResolveSurfaceReferences(CSurface*, const CObList&) {}

CGeoEntity* CopySurfaceWithReferences(CSurface*) {
    return nullptr;
}
