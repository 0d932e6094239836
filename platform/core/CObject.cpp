/*
 * Keeps a mutex-guarded table from class names to class records, and answers type tests by walking
 * the base-class links. Static AFX_CLASSINIT objects fill the table at start-up; FromName and
 * CreateObject read it later.
 */
#include "platform/core/CObject.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

struct ClassRegistry {
    std::mutex mutex;
    // The keys view m_lpszClassName without copying it, so a registered name must outlive the
    // table.
    std::unordered_map<std::string_view, CRuntimeClass*> byName;
};

ClassRegistry& Registry()
{
    // Built on first use, because registrations from other source files may run before this file's
    // statics are initialised.
    static ClassRegistry registry;
    return registry;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), kNoSchema, nullptr, nullptr};

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Records are compared by address, starting with the class itself, so a class counts as
    // derived from itself.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->GetBaseClass()) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(std::string_view(lpszClassName));
    return it == registry.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Register(CRuntimeClass* pClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // emplace keeps the first record if a name is registered twice.
    registry.byName.emplace(std::string_view(pClass->m_lpszClassName), pClass);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {}

static const AFX_CLASSINIT qvx_classinit_CObject(&CObject::classCObject);
