// Fuzz entry for stored objects: any bytes loaded as an object list of the registered classes must
// raise an archive error or load, never crash, hang or allocate without bound.
#include "platform/Archive.h"
#include "platform/ObList.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size));
    CObList list;
    try {
        list.Serialize(ar);
    } catch (const CException&) {
    }
    // Objects may repeat in the list (back-references); delete each once.
    std::vector<CObject*> seen;
    for (POSITION p = list.GetHeadPosition(); p;) {
        CObject* obj = list.GetNext(p);
        bool again = false;
        for (CObject* s : seen)
            again = again || s == obj;
        if (obj && !again)
            seen.push_back(obj);
    }
    for (CObject* obj : seen)
        delete obj;
    return 0;
}
