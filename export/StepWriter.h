#pragma once
// The STEP writer: a list of entities as an ISO 10303-21 exchange file of the AP203 schema
// CONFIG_CONTROL_DESIGN.  A header, the fixed product, approval, date, person and unit records #1
// to #61, one group of geometry records per entity from #500 on, and a geometric set with its shape
// representation.  Points, lines, circles and arcs, ellipses and elliptic arcs, NURBS curves and
// point clouds (one point per cloud point) are written; any other kind is reported with a message
// box and skipped.  Not reentrant: one export at a time.

class CObList;

// The message of an entity kind the writer does not write.
constexpr const char* kStepUnsupportedEntity = "Unsuppored entity in BV-STEP203Export ";

// Writes the entities to path, in millimetres when metric is 1 and in inches otherwise.  The three
// further texts are not used; the organisation goes into the header.  A file that cannot be created
// or written is reported; nothing is returned.
void ExportStep(const char* path, const CObList& entities, int metric, const char* unused1,
                const char* unused2, const char* unused3, const char* organisation);
