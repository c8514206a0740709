// Sample points: runtime class, the sort comparators and the owning sample lists.
#include "geometry/SamplePoint.h"

// Orders samples by one parameter at a time and frees a list together with its samples, for both
// list kinds.
IMPLEMENT_DYNAMIC(CSamplePoint, CObject)

namespace {
int Compare(double a, double b) {
    // A NaN on either side fails both tests and gives 0, so it ties with every value.
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

int CompareSampleT(const CSortedListNode* a, const CSortedListNode* b) {
    return Compare(AsSample(a)->t, AsSample(b)->t);
}
int CompareSampleU(const CSortedListNode* a, const CSortedListNode* b) {
    return Compare(AsSample(a)->u, AsSample(b)->u);
}
int CompareSampleV(const CSortedListNode* a, const CSortedListNode* b) {
    return Compare(AsSample(a)->v, AsSample(b)->v);
}

void SampleListDeleter::operator()(CObList* list) const {
    if (!list)
        return;
    // GetNext advances pos before the delete; a CObList holds only pointers, so deleting it alone
    // would leak the samples.
    for (POSITION pos = list->GetHeadPosition(); pos;)
        delete list->GetNext(pos);
    delete list;
}

void SampleListDeleter::operator()(CSortedList* list) const {
    if (!list)
        return;
    list->DeleteAll();
    delete list;
}
