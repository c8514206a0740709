#pragma once
// Helpers for tests of stored layouts: bytes as hex, little-endian words as hex, and storing or
// loading one object through a memory archive.

#include "platform/Archive.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace varlix_test {

inline std::string Hex(const std::vector<uint8_t>& bytes, size_t from = 0, size_t n = std::string::npos) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = from; i < bytes.size() && i - from < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

template <class T> std::string HexOf(T value) {
    std::vector<uint8_t> b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return Hex(b);
}

inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

// The bytes obj.Serialize writes.
template <class T> std::vector<uint8_t> StoreBytes(T& obj) {
    CArchive ar(CArchive::store);
    obj.Serialize(ar);
    return ar.Bytes();
}

// Loads obj from bytes with its own Serialize; raises what the archive raises.
template <class T> void LoadBytes(T& obj, const std::vector<uint8_t>& bytes) {
    CArchive ar(CArchive::load, bytes);
    obj.Serialize(ar);
}

} // namespace varlix_test
