#pragma once
// CBox: an axis-aligned box of three intervals.  Entities report their screen box (pixels, z = 0)
// and their world box (model units) with it; the view unites them to fit a drawing.  Empty by default,
// never stored.

#include "foundation/Interval.h"
#include "foundation/Position.h"
#include "platform/Object.h"

class CBox : public CObject {
    DECLARE_SERIAL(CBox)
public:
    CBox() = default;
    CBox(const CPosition& a, const CPosition& b) : x(a.X(), b.X()), y(a.Y(), b.Y()), z(a.Z(), b.Z()) {}
    CBox(const CBox&) = default;
    CBox& operator=(const CBox&) = default;

    CPosition GetMin() const { return CPosition(x.lo, y.lo, z.lo); }
    CPosition GetMax() const { return CPosition(x.hi, y.hi, z.hi); }
    void SetExtents(const CBox& o) {
        x = o.x;
        y = o.y;
        z = o.z;
    }
    CBox& operator|=(const CBox& o) {
        x |= o.x;
        y |= o.y;
        z |= o.z;
        return *this;
    }

    void Serialize(CArchive& ar) override {
        x.Serialize(ar);
        y.Serialize(ar);
        z.Serialize(ar);
    }

    CInterval x, y, z;
};
