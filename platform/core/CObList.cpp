#include "platform/core/CObList.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            ar << GetNext(pos);
        return;
    }
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        CObject* pObject = nullptr;
        ar >> pObject;
        AddTail(pObject);
    }
}

void CStringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            ar << GetNext(pos);
        return;
    }
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        CString text;
        ar >> text;
        AddTail(text);
    }
}
