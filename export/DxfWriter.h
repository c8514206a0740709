#pragma once
// The DXF writer: a list of entities as an ASCII DXF file of format version AC1015: a HEADER section
// with the version and the handle seed, then the ENTITIES section.
// Points, lines, circles and arcs, ellipses, NURBS curves (as SPLINE) and point clouds (one POINT
// per cloud point) are written; any other kind is reported with a message box and skipped.  Layers
// are written as their numbers; there is no TABLES, BLOCKS or OBJECTS section.  Not reentrant: one
// export at a time.

#include "foundation/Transf.h"

class CObList;

// The message of an entity kind the writer does not write.
constexpr const char* kDxfUnsupportedEntity = "Unsuppored entity in BV-DXFExport ";

// Writes the entities to path.  A file that cannot be created or written is reported; nothing is
// returned.
void ExportDxf(const char* path, const CObList& entities);

// The object coordinate system of a placement by the arbitrary-axis rule: columns Ax, Ay and the
// placement's z axis N, unit, no translation, scale 1.
CTransf DxfArbitraryAxisFrame(const CTransf& placement);
// The DXF colour number of a palette index.
int DxfColor(int paletteIndex);
