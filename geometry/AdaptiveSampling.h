#pragma once
// The adaptive samplers: a curve, or a line of constant v or u on a surface, becomes an ordered
// list of samples that follows the geometry within a chord tolerance.  Intervals are split at a
// slightly randomised point near their middle (0.48 .. 0.52) until the middle sample lies within the
// tolerance of the chord.  Curves feed their adaptive display points from here, surfaces their
// parameter grids and the facetter.
//
// Every sampling seeds the program's random generator from the clock in seconds, so samplings that
// start within the same second split at the same places.  Not reentrant: one sampling at a time.
//
// Bounds on what a sampling can do, far beyond any curve the tolerance can follow: intervals split
// at most kMaxSampleDepth levels deep and a sampling makes at most kMaxSamples samples; an interval
// with a sample that is not finite is not split further, and a tolerance that is not above 0 (not a
// number included) is replaced by the fitted one.

#include "geometry/SamplePoint.h"
#include "platform/Archive.h"

#include <vector>

class CCurve;
class CSurface;

// Splitting stops at this depth: 60 halvings shrink any interval below the resolution of a double.
constexpr int kMaxSampleDepth = 60;
// A sampling makes no more samples than this, so that a tolerance far below what the curve can
// show ends in bounded time and memory.
constexpr int kMaxSamples = 1 << 18;

// The samples of a curve, ascending in t.
CurveSampleList SampleCurve(CCurve& curve, double tolerance);

// The samples of a curve through its break parameters: the range's low end, each break sample of
// `breaks` in order (taken over from that list), the high end, with every interval between them
// split.  NURBS curves are sampled this way through the breaks they collect.
CurveSampleList SampleCurveThroughBreaks(CCurve& curve, CSortedList& breaks, double tolerance);

// The samples of a composite curve, member by member: each member's samples are taken on the member
// and get the composite parameter breaks[k] + (t - the member's low end), breaks[k] being where
// member k starts.  Members and breaks are those of the composite, which only sets the tolerance.
// Entries of the list that are not curves are passed over and take no break; sampling ends at the
// last break given.
CurveSampleList SampleCurveMembers(CCurve& composite, const CObList& members,
                                   const std::vector<double>& breaks, double tolerance);

// Samples of the surface along u at fixed v, ascending in u; along v at fixed u, ascending in v.
SurfaceSampleList SampleSurfaceAlongU(CSurface& surface, double v, double tolerance);
SurfaceSampleList SampleSurfaceAlongV(CSurface& surface, double u, double tolerance);
// The parameter that varies along a surface line's samples (u along u, v along v), in order.
std::vector<double> SurfaceLineParams(const CSortedList* run, bool alongU);
// The samples of a surface line moved into a framework list that owns them.
CurveSampleList MoveToCurveSampleList(SurfaceSampleList run);

// True when m lies within the tolerance of the line through a and b (of a itself when a and b
// coincide).
BOOL ChordHeightOk(const CSamplePoint& a, const CSamplePoint& b, const CSamplePoint& m, double tolerance);

// The sample's point at its t: on the supporting surface for a curve on one (u and v kept in the
// sample), else the curve's world point.
void EvaluateCurveSample(const CCurve& curve, CSamplePoint& sample);
// The surface's point at the sample's (u, v).
void EvaluateSurfaceSample(const CSurface& surface, CSamplePoint& sample);
