// The archive's byte layer and the framework's object tags.
#include "platform/Archive.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
// Turns values and linked objects into bytes and back. A storing archive gathers everything in
// memory and writes its file only in Flush, reached through Close or the destructor; a loading
// archive holds its whole input from the start and moves a position through it. Classes and
// objects share one sequence of index numbers, which WriteObject and ReadObject must hand out in
// the same order, because repeats are stored as an index alone.
constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
// The top bit tells a class index from an object index: class 3 is 0x8003, object 3 is 0x0003.
// Short indexes stop at 0x7FFE, so a class tag reaches at most 0xFFFE and cannot be mistaken for
// the new-class tag.
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Deeper nesting than this is no document of ours; it would only exhaust the stack.
constexpr int kMaxObjectDepth = 256;
// The longest class name accepted on load; registered names are short identifiers.
constexpr WORD kMaxClassName = 255;
} // namespace

// Initial bytes only matter for loading; storing starts empty. While loading, the read pointer
// refers into the buffer, which must therefore not be resized.
CArchive::CArchive(Mode mode, std::vector<uint8_t> bytes) : m_mode(mode), m_buf(std::move(bytes)) {
    if (mode == store)
        m_buf.clear();
    m_in = m_buf.data();
    m_inSize = m_buf.size();
    m_loadArray.push_back({nullptr, nullptr}); // index 0: the null object
}

// Takes over the block without copying it. A null block counts as empty whatever size says.
CArchive::CArchive(std::unique_ptr<uint8_t[]> bytes, size_t size)
    : m_mode(load), m_owned(std::move(bytes)), m_in(m_owned.get()), m_inSize(m_in ? size : 0) {
    m_loadArray.push_back({nullptr, nullptr});
}

CArchive::CArchive(const std::string& path, Mode mode) : m_mode(mode), m_path(path) {
    m_loadArray.push_back({nullptr, nullptr});
    if (mode == load) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw CFileException(CFileException::fileNotFound, path, "cannot open " + path);
        m_buf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_in = m_buf.data();
        m_inSize = m_buf.size();
        if (in.bad())
            throw CFileException(CFileException::generic, path, "cannot read " + path);
    } else {
        // Set before anything is written, so even an empty storing archive produces its file on
        // destruction.
        m_dirty = true;
    }
}

CArchive::~CArchive() {
    if (m_dirty && !m_path.empty()) {
        try {
            Flush();
        } catch (const CException&) {
            // A destructor cannot report; callers that care call Close() and see the exception.
        }
    }
}

// Writes the whole buffer from the beginning each time, so a second call replaces the file instead
// of appending. Archives without a path stay in memory.
void CArchive::Flush() {
    if (m_mode != store || m_path.empty())
        return;
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    if (!f)
        throw CFileException(CFileException::accessDenied, m_path, "cannot write " + m_path);
    bool ok = m_buf.empty() || std::fwrite(m_buf.data(), 1, m_buf.size(), f) == m_buf.size();
    // The close stands first so that it happens even after a failed write, and its result counts
    // because buffered data may only reach the disk then.
    ok = (std::fclose(f) == 0) && ok;
    // Cleared before the error is thrown, so the destructor does not repeat a write that has just
    // failed.
    m_dirty = false;
    if (!ok)
        throw CFileException(CFileException::diskFull, m_path, "cannot write " + m_path);
}

void CArchive::Close() {
    Flush();
}

void CArchive::Fail(CArchiveException::Cause cause, const std::string& reason) {
    throw CArchiveException(cause, reason);
}

void CArchive::RequireLoading() const {
    if (m_mode != load)
        Fail(CArchiveException::writeOnly, "read from a storing archive");
}

void CArchive::RequireStoring() const {
    if (m_mode != store)
        Fail(CArchiveException::readOnly, "write to a loading archive");
}

void CArchive::Write(const void* data, size_t n) {
    RequireStoring();
    const auto* p = static_cast<const uint8_t*>(data);
    m_buf.insert(m_buf.end(), p, p + n);
}

void CArchive::Read(void* data, size_t n) {
    RequireLoading();
    // Checked before anything moves, so a failed read leaves both the position and the target
    // untouched.
    if (n > BytesLeft())
        Fail(CArchiveException::endOfFile, "unexpected end of archive");
    if (n)
        std::memcpy(data, m_in + m_pos, n);
    m_pos += n;
}

// The result points into the archive's own memory: it is valid no longer than the archive and has
// no guaranteed alignment.
const uint8_t* CArchive::ReadInPlace(size_t n) {
    RequireLoading();
    if (n > BytesLeft())
        Fail(CArchiveException::endOfFile, "unexpected end of archive");
    const uint8_t* p = m_in + m_pos;
    m_pos += n;
    return p;
}

CArchive& CArchive::operator>>(char& v) {
    BYTE b;
    GetLE(b);
    v = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator>>(bool& v) {
    BYTE b;
    GetLE(b);
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    size_t n = s.str().size();
    // Lengths up to 254 take one byte; 300 takes 0xFF and then a word. The word form stops at
    // 0xFFFD because the reader treats 0xFFFE as the mark of a wide-character string and 0xFFFF as
    // the sign that a DWORD follows.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    Write(s.str().data(), n);
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    BYTE b;
    *this >> b;
    DWORD n = b;
    if (b == 0xFF) {
        WORD w;
        *this >> w;
        n = w;
        if (w == 0xFFFE)
            Fail(CArchiveException::generic, "wide-character string in archive");
        if (w == 0xFFFF)
            *this >> n;
    }
    // A damaged length must fail here, before memory is allocated for it.
    CheckCount(n, 1, "string");
    std::string text(n, '\0');
    Read(text.data(), n);
    s = CString(std::move(text));
    return *this;
}

// 0xFFFF is the escape value, so a count of exactly 65535 already takes the long form.
void CArchive::WriteCount(DWORD count) {
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD n;
    *this >> n;
    return n;
}

void CArchive::CheckCount(uint64_t count, size_t minBytesEach, const char* what) {
    RequireLoading();
    if (minBytesEach == 0)
        minBytesEach = 1;
    // Dividing avoids the overflow that count times size could cause. With 10 bytes left and 4 per
    // item, at most 2 items pass.
    if (count > BytesLeft() / minBytesEach)
        Fail(CArchiveException::endOfFile, std::string("count of ") + what + " exceeds the archive");
}

void CArchive::WriteIndex(DWORD index, bool isClass) {
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << static_cast<DWORD>(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteObject(const CObject* obj) {
    RequireStoring();
    if (!obj) {
        *this << kNullTag;
        return;
    }
    // An object already written is stored as its index, which keeps shared objects shared and ends
    // cycles.
    if (auto it = m_storeMap.find(obj); it != m_storeMap.end()) {
        WriteIndex(it->second, false);
        return;
    }
    const CRuntimeClass* cls = obj->GetRuntimeClass();
    if (cls->m_wSchema == 0xFFFF)
        Fail(CArchiveException::badClass, std::string("class not storable: ") + cls->m_lpszClassName);
    if (auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
        WriteIndex(it->second, true);
    } else {
        std::string name = cls->m_lpszClassName;
        *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(name.size());
        Write(name.data(), name.size());
        // The class takes its index before the object, as in ReadObject. The first object read
        // thus has class 1 and object 2; a second of the same class is tagged 0x8001 and becomes
        // 3.
        m_storeMap[cls] = m_nextIndex++;
    }
    // Registered before its contents are written, so that members pointing back to it find the
    // index.
    m_storeMap[obj] = m_nextIndex++;
    const_cast<CObject*>(obj)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
    RequireLoading();
    WORD tag;
    *this >> tag;
    DWORD index;
    const CRuntimeClass* cls = nullptr;
    if (tag == kNewClassTag) {
        WORD schema, len;
        *this >> schema >> len;
        if (len == 0 || len > kMaxClassName)
            Fail(CArchiveException::badClass, "bad class name length");
        std::string name(len, '\0');
        Read(name.data(), len);
        cls = CRuntimeClass::FromName(name);
        if (!cls)
            Fail(CArchiveException::badClass, "unknown class " + name);
        // Windows, views and documents are creatable by name too, but never from a file.
        if (cls->m_wSchema == 0xFFFF)
            Fail(CArchiveException::badClass, "class is not storable: " + name);
        if (cls->m_wSchema != schema)
            Fail(CArchiveException::badSchema, "schema mismatch for " + name);
        m_loadArray.push_back({nullptr, cls});
        ++m_nextIndex;
    } else {
        // Moves the class bit from bit 15 to bit 31, so short and long tags are handled alike
        // afterwards: 0x8001 becomes 0x80000001.
        index = (tag == kBigObjectTag) ? 0 : (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & 0x7FFF);
        if (tag == kBigObjectTag)
            *this >> index;
        if (index == 0)
            return nullptr;
        bool isClass = (index & kBigClassTag) != 0;
        index &= ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size())
            Fail(CArchiveException::badIndex, "object or class index out of range");
        const LoadEntry& e = m_loadArray[index];
        if (!isClass) {
            // Empty for a class entry, and for an object whose loading failed and was forgotten.
            if (!e.object)
                Fail(CArchiveException::badIndex, "index does not name an object");
            if (expected && !e.object->IsKindOf(expected))
                Fail(CArchiveException::badClass, "object of unexpected class");
            return e.object;
        }
        if (!e.cls || e.object)
            Fail(CArchiveException::badIndex, "index does not name a class");
        cls = e.cls;
    }
    // Checked before creation, so an object of an unexpected class is not even constructed.
    if (expected && !cls->IsDerivedFrom(expected))
        Fail(CArchiveException::badClass, std::string("unexpected class ") + cls->m_lpszClassName);
    if (m_depth >= kMaxObjectDepth)
        Fail(CArchiveException::generic, "objects nested too deeply");
    CObject* obj = cls->CreateObject();
    if (!obj)
        Fail(CArchiveException::badClass, std::string("class cannot be created: ") + cls->m_lpszClassName);
    // Entered before Serialize runs, so contents can refer back to an object that is still being
    // read. Such a reference yields a partly loaded object.
    m_loadArray.push_back({obj, nullptr});
    ++m_nextIndex;
    ++m_depth;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // The half-read object is ours alone: forget it and let the framework report the failure.
        for (auto& e : m_loadArray)
            if (e.object == obj)
                e.object = nullptr;
        delete obj;
        --m_depth;
        throw;
    }
    --m_depth;
    return obj;
}
