#pragma once
// CSamplePoint: one sample of the adaptive samplers, a parameter with its world point.  It is a node
// of a CSortedList, in which the samplers collect and sort their samples, and also a framework
// object, so that the same node can be handed on in a CObList.  Deleting it through either base
// deletes the whole sample.
//
// The sample lists handed out own their samples: CurveSampleList and SurfaceSampleList delete every
// sample with the list.  A caller that keeps samples unlinks them first.

#include "foundation/SortedList.h"
#include "platform/ObList.h"
#include "platform/Object.h"

#include <memory>

class CSamplePoint : public CSortedListNode, public CObject {
    DECLARE_DYNAMIC(CSamplePoint)
public:
    CSamplePoint() = default;
    explicit CSamplePoint(double param) : t(param) {}
    ~CSamplePoint() override = default;

    double t = 0.0; // curve parameter
    double u = 0.0; // surface parameters: the sample's own, or those of a curve point on a surface
    double v = 0.0;
    double x = 0.0, y = 0.0, z = 0.0; // world point
};

// The sample of a list node; the nodes of sample lists are always samples.
inline CSamplePoint* AsSample(CSortedListNode* node) {
    return static_cast<CSamplePoint*>(node);
}
inline const CSamplePoint* AsSample(const CSortedListNode* node) {
    return static_cast<const CSamplePoint*>(node);
}

// Comparators for CSortedList::Sort: -1, 0 or 1 by t, u or v.
int CompareSampleT(const CSortedListNode* a, const CSortedListNode* b);
int CompareSampleU(const CSortedListNode* a, const CSortedListNode* b);
int CompareSampleV(const CSortedListNode* a, const CSortedListNode* b);

// Deletes a sample list with every sample in it.
struct SampleListDeleter {
    void operator()(CObList* list) const;
    void operator()(CSortedList* list) const;
};

// Samples of a curve in a framework list, ascending in t.
using CurveSampleList = std::unique_ptr<CObList, SampleListDeleter>;
// Samples of a surface line, ascending in the varying parameter.
using SurfaceSampleList = std::unique_ptr<CSortedList, SampleListDeleter>;
