#pragma once
// CArchive: the framework's little-endian binary archive, storing or loading, over a memory buffer or
// a file.  It writes the framework's persistent-object format so that stored documents keep their
// layout:
//   strings  length byte < 255; else 0xFF + 16-bit length < 0xFFFE; else 0xFF, 0xFFFF, 32-bit length
//   counts   16-bit count below 0xFFFF, else 0xFFFF and a 32-bit count
//   objects  0x0000 null; 0xFFFF, schema, name length, name for a class not seen before;
//            0x8000|index for a class seen before; the object index for an object seen before.
//            Classes and objects share one index sequence starting at 1; large indices take the
//            0x7FFF escape followed by a 32-bit word.
// Every read is checked against what is left: a short or hostile input raises CArchiveException and
// never reads past the end.  A loading archive reads the whole file into memory first; a storing
// archive over a file writes its bytes on Flush() or Close().

#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // A memory archive: storing starts empty, loading reads `bytes`.
    explicit CArchive(Mode mode, std::vector<uint8_t> bytes = {});
    // A loading archive that owns and reads the `size` bytes at `bytes` (a buffer filled without
    // being cleared first, as a file is read into it).
    CArchive(std::unique_ptr<uint8_t[]> bytes, size_t size);
    // A file archive; raises CFileException when the file cannot be opened (loading) or written.
    CArchive(const std::string& path, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // The bytes stored so far (storing) or the whole input of a loading archive made from a vector or
    // a file (empty for one made from a buffer).
    const std::vector<uint8_t>& Bytes() const { return m_buf; }
    size_t BytesLeft() const { return (m_mode == load ? m_inSize : m_buf.size()) - m_pos; }
    size_t Position() const { return m_pos; }
    // Writes a file archive's bytes (storing); the archive stays usable.
    void Flush();
    void Close();

    // Raw values.
    void Write(const void* data, size_t n);
    void Read(void* data, size_t n);
    // The next n bytes of a loading archive in place, valid while the archive lives; raises
    // CArchiveException when fewer are left.  For readers of long runs of fixed-size records.
    const uint8_t* ReadInPlace(size_t n);

    CArchive& operator<<(BYTE v) { return PutLE(v); }
    CArchive& operator<<(WORD v) { return PutLE(v); }
    CArchive& operator<<(DWORD v) { return PutLE(v); }
    CArchive& operator<<(LONG v) { return PutLE(v); }
    CArchive& operator<<(int16_t v) { return PutLE(v); }
    CArchive& operator<<(char v) { return PutLE(static_cast<BYTE>(v)); }
    CArchive& operator<<(bool v) { return PutLE(static_cast<BYTE>(v ? 1 : 0)); }
    CArchive& operator<<(float v) { return PutLE(v); }
    CArchive& operator<<(double v) { return PutLE(v); }
    CArchive& operator<<(const CString& s);

    CArchive& operator>>(BYTE& v) { return GetLE(v); }
    CArchive& operator>>(WORD& v) { return GetLE(v); }
    CArchive& operator>>(DWORD& v) { return GetLE(v); }
    CArchive& operator>>(LONG& v) { return GetLE(v); }
    CArchive& operator>>(int16_t& v) { return GetLE(v); }
    CArchive& operator>>(char& v);
    CArchive& operator>>(bool& v);
    CArchive& operator>>(float& v) { return GetLE(v); }
    CArchive& operator>>(double& v) { return GetLE(v); }
    CArchive& operator>>(CString& s);

    void WriteCount(DWORD count);
    DWORD ReadCount();

    // Raises CArchiveException unless `count` items of at least `minBytesEach` bytes can still be
    // read.  Call it before allocating anything for a count read from the input.
    void CheckCount(uint64_t count, size_t minBytesEach, const char* what);

    void WriteObject(const CObject* obj);
    // Reads an object stored by WriteObject; it must be of class `expected` or derived from it.
    // Returns null for a stored null object.  The caller owns a new object.
    CObject* ReadObject(const CRuntimeClass* expected);

    // Raises CArchiveException with the given cause and reason.
    [[noreturn]] static void Fail(CArchiveException::Cause cause, const std::string& reason);

private:
    // Values are written in the host's order, which must be little-endian.  The fast paths keep a
    // stored or loaded double a handful of instructions.
    template <typename T> CArchive& PutLE(T v) {
        static_assert(std::endian::native == std::endian::little, "little-endian host assumed");
        if (m_mode != store)
            RequireStoring();
        size_t old = m_buf.size();
        if (m_buf.capacity() - old < sizeof v)
            m_buf.reserve(2 * old + 64);
        m_buf.resize(old + sizeof v);
        std::memcpy(m_buf.data() + old, &v, sizeof v);
        return *this;
    }
    template <typename T> CArchive& GetLE(T& v) {
        if (m_mode != load || BytesLeft() < sizeof v) {
            Read(&v, sizeof v); // raises the right error
            return *this;
        }
        std::memcpy(&v, m_in + m_pos, sizeof v);
        m_pos += sizeof v;
        return *this;
    }
    void WriteIndex(DWORD index, bool isClass);
    void RequireLoading() const;
    void RequireStoring() const;

    Mode m_mode;
    std::vector<uint8_t> m_buf;
    // Loading: the input, in m_buf or m_owned.
    std::unique_ptr<uint8_t[]> m_owned;
    const uint8_t* m_in = nullptr;
    size_t m_inSize = 0;
    size_t m_pos = 0;
    std::string m_path;
    bool m_dirty = false;

    // Storing: objects and classes already written, by index.
    std::unordered_map<const void*, DWORD> m_storeMap;
    // Loading: index -> object or class (class entries flagged).
    struct LoadEntry {
        CObject* object;
        const CRuntimeClass* cls;
    };
    std::vector<LoadEntry> m_loadArray;
    DWORD m_nextIndex = 1;
    int m_depth = 0;
};

// Objects that carry their own Serialize but are stored without a class tag (value classes).
template <typename T> CArchive& SerializeValue(CArchive& ar, T& value) {
    value.Serialize(ar);
    return ar;
}
