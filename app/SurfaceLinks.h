#pragma once
// What the document asks of a surface when it adds, deletes, copies or loads one: whether other
// entities still refer to it, the curves it refers to, its natural boundary, and the resolution of
// its stored curve ids after a load.  The document reaches surfaces through these few calls only.

#include "platform/ObList.h"

#include <vector>

class CCurve;
class CGeoEntity;
class CSurface;

// No entity but the surface's own trim curves lies on the surface, and no trim curve is shared.
bool SurfaceIsFreeOfReferences(CSurface* pSurface);
// The curves that go with the surface when it is deleted, each once: its referenced curves that
// lie on no surface, its trim curves, and the curves its class is built from, in that order.
std::vector<CCurve*> SurfaceCurvesToDelete(CSurface* pSurface);
// A surface added to the document gets its natural boundary unless it is bounded by its trim curves
// or has a boundary already.
void PrepareSurfaceBoundary(CSurface* pSurface);
// After a load: the stored curve ids become curve links (and an unbounded surface builds its
// natural boundary).
void ResolveSurfaceReferences(CSurface* pSurface, const CObList& entities);
// A copy of the surface's own class for the undo list, with its references (each curve gains a use).
CGeoEntity* CopySurfaceWithReferences(CSurface* pSurface);
