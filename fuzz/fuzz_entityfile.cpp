// Fuzz entry for the entity-file reader: any bytes must end in a list of entities (or none) that can
// be evaluated, and no crash or hang.
#include "algorithms/EntityFile.h"

#include "geometry/Curve.h"
#include "geometry/Surface.h"
#include "platform/ObList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!f)
        return 0;
    CObList* list = ReadEntityStream(f);
    std::fclose(f);
    if (!list)
        std::abort();
    double sink = 0.0;
    for (POSITION p = list->GetHeadPosition(); p;) {
        CObject* e = list->GetNext(p);
        if (auto* c = dynamic_cast<CCurve*>(e))
            sink += c->PointAt(c->GetParamRange().lo).X();
        else if (auto* s = dynamic_cast<CSurface*>(e))
            sink += s->PointAt(s->GetURange().lo, s->GetVRange().hi).Z() +
                    s->NormalAt(s->GetURange().hi, 0.5).X();
        delete e;
    }
    delete list;
    volatile double keep = sink;
    (void)keep;
    return 0;
}
