#pragma once
// Shared checks of the stored surface classes: the runtime class and default name, the round trip
// through the object archive, every truncation refused, and the offset of the surface part's
// normal-reversed byte, so that a test can turn a stored surface's normal round.

#include "geometry/Surface.h"

#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varlix_test {

// The class is stored under its name with schema 1 and base CSurface, and names itself by prefix.
template <class T> void ExpectSurfaceClass(const char* className, int type, const char* prefix) {
    T s;
    EXPECT_EQ(s.GetRuntimeClass(), CRuntimeClass::FromName(className)) << className;
    EXPECT_EQ(s.GetRuntimeClass()->m_wSchema, 1u) << className;
    EXPECT_EQ(s.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CSurface)) << className;
    EXPECT_EQ(s.GetType(), type) << className;
    EXPECT_EQ(std::string(s.GetName().c_str()).rfind(prefix, 0), 0u) << className;
    EXPECT_EQ(s.GetCategory(), CAT_SURFACE) << className;
}

// The offset of the normal-reversed byte in the stored bytes of any surface.
inline size_t ReversedByteOffset(CSurface& s) {
    CArchive geo(CArchive::store);
    s.CGeoEntity::Serialize(geo);
    return geo.Bytes().size() + 19;
}

// Stores the surface as an object, loads it back as one of its own class with nothing left over,
// and checks it stores the same bytes again.
template <class T> std::unique_ptr<T> RoundTrip(T& s) {
    CArchive out(CArchive::store);
    out.WriteObject(&s);
    CArchive in(CArchive::load, out.Bytes());
    std::unique_ptr<CObject> obj(in.ReadObject(RUNTIME_CLASS(CSurface)));
    EXPECT_TRUE(obj);
    if (!obj || obj->GetRuntimeClass() != s.GetRuntimeClass())
        return nullptr;
    EXPECT_EQ(in.BytesLeft(), 0u);
    std::unique_ptr<T> back(static_cast<T*>(obj.release()));
    EXPECT_EQ(StoreBytes(*back), StoreBytes(s));
    return back;
}

// Every proper prefix of the bytes fails to load.
template <class T> void ExpectTruncationsFail(const std::vector<uint8_t>& bytes) {
    for (size_t n = 0; n < bytes.size(); ++n) {
        T cut;
        EXPECT_THROW(LoadBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)),
                     CArchiveException)
            << n;
    }
}

// The length of a - b.
inline double VectorGap(const CVector& a, const CVector& b) {
    return (a + -b).Length();
}

// The bytes with the double at `at` replaced by a NaN.
inline std::vector<uint8_t> WithNaNAt(std::vector<uint8_t> bytes, size_t at) {
    const std::vector<uint8_t> nan = FromHex("000000000000f87f");
    for (size_t i = 0; i < 8; ++i)
        bytes[at + i] = nan[i];
    return bytes;
}

} // namespace varlix_test
