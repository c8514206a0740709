#pragma once
// CInterval: a closed range of doubles (parameter or coordinate range).  The default is the empty
// interval lo 1 > hi 0; union does not treat it specially, so code that accumulates copies the first
// range it gets and unites only the following ones.  Never stored: Serialize writes nothing.

#include "platform/Object.h"

class CArchive;

class CInterval : public CObject {
    DECLARE_SERIAL(CInterval)
public:
    CInterval() = default;
    CInterval(double a, double b) : lo(a < b ? a : b), hi(a < b ? b : a) {}
    CInterval(const CInterval&) = default;
    CInterval& operator=(const CInterval&) = default;

    double Low() const { return lo; }
    double High() const { return hi; }
    CInterval& operator|=(const CInterval& o) {
        if (o.lo < lo)
            lo = o.lo;
        if (o.hi > hi)
            hi = o.hi;
        return *this;
    }

    void Serialize(CArchive&) override {}

    double lo = 1.0;
    double hi = 0.0;
};
