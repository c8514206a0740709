#pragma once
// The facetter: the trimmed parameter region of a surface cut into small polygons in (u, v).  A grid
// of rectangular cells is laid over the parameter rectangle along parameter lists that are uniform
// or adaptive; every trim curve becomes a closed parameter polygon; and the cells are clipped by each
// trim polygon, keeping the inside or the outside of the loop by its orientation and the surface's
// outer flag.  The display mesh evaluates and triangulates the result.
//
// All polygons are clipper polygons whose x is u and whose y is v.  Samples are CSamplePoint records
// in framework lists.  Parameters that are not finite never become cells or trim loops, and a grid
// of more than kMaxGridCells cells is not laid at all.

#include "platform/ObList.h"

class CClipPolygon;
class CSurface;

// A grid larger than this (a thousand by a thousand cells) is far beyond what a display shows and is
// refused rather than allocated: it can only come from a corrupt interval count.
constexpr long long kMaxGridCells = 1000LL * 1000LL;
// A trim loop whose area is below this, in squared parameter units, encloses nothing.
constexpr double kMinTrimArea = 1e-10;

// Fills the list with the cell polygons of the surface; the caller owns them.  1.
int facet_surface(CSurface& surface, CObList& output);
// One polygon per usable trim curve, in list order.  1.
int collect_trim_polygons(CSurface& surface, CObList& list);
// The closed parameter polygon of a trim curve's samples, or null when it encloses nothing.
CClipPolygon* trim_loop_to_polygon(const CObList& samples);
// One clockwise rectangle per pair of consecutive u values and pair of consecutive v values, rows of
// v outermost; the u list's values are the samples' u, the v list's their v.  1.
int make_grid_cells(const CObList& uSamples, const CObList& vSamples, CObList& output);
// Clips every cell by every trim polygon in turn.  1.
int clip_cells_by_trims(const CObList& trims, CObList& cells, int outer);

// Deletes every polygon of the list and empties it.
void free_clip_polygons(CObList& list);
