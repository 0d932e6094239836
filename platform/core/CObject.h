#pragma once
// CObject, the root of the class-library hierarchy, with its run-time class records
// (type tests, creation by class name, serialization schemas).
//
// Every class declared with DECLARE_DYNAMIC, DECLARE_DYNCREATE or DECLARE_SERIAL and implemented
// with the matching IMPLEMENT_ macro is registered under its name at static initialisation.
// Registration lives in the object file of the IMPLEMENT_ macro: a class that an archive must create
// by name has to be linked in (it is, as soon as anything else in that file is referenced).

#include "platform/core/Types.h"

#include <cassert>

class CArchive;
class CObject;

#ifndef ASSERT
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#define ASSERT(f) assert(f)
#endif
#endif
#ifndef VERIFY
#ifdef NDEBUG
#define VERIFY(f) ((void)(f))
#else
#define VERIFY(f) assert(f)
#endif
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ((void)0)
#endif

// Schema flag: a class that reads several schemas asks the archive which one it is reading.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// Schema of a class that is not serializable.
constexpr UINT kNoSchema = 0xFFFFu;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // kNoSchema when not serializable; may carry VERSIONABLE_SCHEMA
    CObject* (*m_pfnCreateObject)(); // null when the class cannot be created dynamically
    CRuntimeClass* (*m_pfnGetBaseClass)(); // null for CObject

    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    BOOL IsSerializable() const { return m_wSchema != kNoSchema; }

    // A new object of this class, or null when the class has no creation function.
    CObject* CreateObject() const;

    // The registered class of that exact name, or null.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    // A new object of the class of that name, or null.
    static CObject* CreateObject(LPCSTR lpszClassName);

    // Adds a class to the name registry (done by the IMPLEMENT_ macros).
    static void Register(CRuntimeClass* pClass);
};

struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pClass) { CRuntimeClass::Register(pClass); }
};

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    // Derived classes may copy their own state; a bare CObject is never copied from outside.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    static CRuntimeClass* GetThisClass() { return &class##class_name; }                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define QVX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                   \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
        (wSchema), pfnNew, &base_class_name::GetThisClass};                                        \
    static const AFX_CLASSINIT qvx_classinit_##class_name(&class_name::class##class_name);          \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    QVX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() { return new class_name; }                                 \
    QVX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    CObject* class_name::CreateObject() { return new class_name; }                                 \
    QVX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema), &class_name::CreateObject)   \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb)                           \
    {                                                                                              \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                  \
        return ar;                                                                                 \
    }

// Checked down-cast: null when the object is not of that class.
template <class T>
T* QvxDynamicDowncast(CRuntimeClass* pClass, CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(pClass) ? static_cast<T*>(pObject) : nullptr;
}
template <class T>
const T* QvxDynamicDowncast(CRuntimeClass* pClass, const CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(pClass) ? static_cast<const T*>(pObject) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) QvxDynamicDowncast<class_name>(RUNTIME_CLASS(class_name), object)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
