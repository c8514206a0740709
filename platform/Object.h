#pragma once
// The object model of the stand-in framework: every storable class derives from CObject and carries
// a CRuntimeClass (name, size, schema, factory, base class).  DECLARE_SERIAL / IMPLEMENT_SERIAL give a
// class its runtime class and enter it into the registry at start-up, so that an archive can create a
// stored object again from its class name.  The registry is a function-local static, built on first
// use, so registration works whatever order the static initialisers run in.

#include <cstdint>
#include <string>

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;                 // 0xFFFF: not storable
    CObject* (*m_pfnCreateObject)();    // null for abstract classes
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(const std::string& name);
    static void Register(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

namespace varlix_detail {
struct ClassRegistrar {
    explicit ClassRegistrar(const CRuntimeClass* cls) { CRuntimeClass::Register(cls); }
};
} // namespace varlix_detail

// Runtime class without storage (abstract or never stored).
#define DECLARE_DYNAMIC(name)                                                                           \
public:                                                                                                 \
    static const CRuntimeClass class##name;                                                             \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##name; }

// Storable class: a runtime class with a factory, creatable by name.
#define DECLARE_SERIAL(name)                                                                            \
    DECLARE_DYNAMIC(name)                                                                               \
    static CObject* CreateObject();

// Runtime class with a factory but no storage: windows, views and documents that a document
// template creates by their runtime class.  The archive refuses to create such a class.
#define DECLARE_DYNCREATE(name)                                                                         \
    DECLARE_DYNAMIC(name)                                                                               \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base)                                                                   \
    const CRuntimeClass name::class##name = {#name, sizeof(name), 0xFFFF, nullptr, RUNTIME_CLASS(base)}; \
    static const varlix_detail::ClassRegistrar registrar_##name(RUNTIME_CLASS(name));

#define IMPLEMENT_SERIAL(name, base, schema)                                                            \
    CObject* name::CreateObject() { return new name; }                                                  \
    const CRuntimeClass name::class##name = {#name, sizeof(name), schema, name::CreateObject,           \
                                             RUNTIME_CLASS(base)};                                      \
    static const varlix_detail::ClassRegistrar registrar_##name(RUNTIME_CLASS(name));

#define IMPLEMENT_DYNCREATE(name, base)                                                                 \
    CObject* name::CreateObject() { return new name; }                                                  \
    const CRuntimeClass name::class##name = {#name, sizeof(name), 0xFFFF, name::CreateObject,           \
                                             RUNTIME_CLASS(base)};                                      \
    static const varlix_detail::ClassRegistrar registrar_##name(RUNTIME_CLASS(name));
