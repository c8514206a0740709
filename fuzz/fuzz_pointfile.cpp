// Fuzz entry for the ASCII point-file reader: any bytes must end in a list of clouds (or none), with
// finite coordinates, and no crash or hang.
#include "algorithms/PointFile.h"

#include "foundation/PntCloud.h"
#include "platform/ObList.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!f)
        return 0;
    CObList* list = ReadPointStream(f, "C:\\fuzz\\input.dat");
    std::fclose(f);
    if (!list)
        std::abort();
    for (POSITION p = list->GetHeadPosition(); p;) {
        auto* cloud = static_cast<CPntCloud*>(list->GetNext(p));
        for (int i = 0; i < cloud->GetCount(); ++i) {
            CPosition q = cloud->GetPosition(i);
            if (!std::isfinite(q.X()) || !std::isfinite(q.Y()) || !std::isfinite(q.Z()))
                std::abort();
        }
        delete cloud;
    }
    delete list;
    return 0;
}
