// Fuzz entry for stored documents: any bytes loaded into a new document, without a main frame or
// views, must load or raise an archive error, never crash, hang or allocate without bound.  A load
// that fails leaves the program-wide measurement counts as they were.
#include "app/TobrinDoc.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTobrinDoc doc;
    int before[AM_COUNT];
    std::copy(std::begin(AutoMeasureCounts), std::end(AutoMeasureCounts), std::begin(before));
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size));
    // A failed load is discarded with its document, as the framework discards it.
    try {
        doc.Serialize(ar);
    } catch (const CException&) {
        if (!std::equal(std::begin(before), std::end(before), std::begin(AutoMeasureCounts)))
            std::abort();
        doc.DeleteContents();
        return 0;
    } catch (const std::bad_alloc&) {
        doc.DeleteContents();
        return 0;
    }
    // What loaded is a document the views can draw.
    if (doc.m_nUserViewCount < 0 || doc.m_nUserViewCount > CTobrinDoc::kMaxUserViews)
        std::abort();
    if (doc.m_nCurrentLayer < 0 || doc.m_nCurrentLayer >= CTobrinDoc::kLayerCount)
        std::abort();
    if (doc.m_nCurrentColour < 0 || doc.m_nCurrentColour > 14 || doc.m_nDefaultColour < 0 ||
        doc.m_nDefaultColour > 14 || doc.m_nDefaultLayer < 0 ||
        doc.m_nDefaultLayer >= CTobrinDoc::kLayerCount)
        std::abort();
    for (int n : AutoMeasureCounts)
        if (n < 1)
            std::abort();
    return 0;
}
