#include "platform/core/CMapStringToString.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)

namespace {

template <class MAP, class VALUE>
void SerializeAssocs(CArchive& ar, MAP& map)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
        for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
            CString key;
            VALUE value{};
            map.GetNextAssoc(pos, key, value);
            ar << key;
            ar << value;
        }
        return;
    }
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        CString key;
        VALUE value{};
        ar >> key;
        ar >> value;
        map.SetAt(key, value);
    }
}

} // namespace

void CMapStringToString::Serialize(CArchive& ar)
{
    SerializeAssocs<CMapStringToString, CString>(ar, *this);
}

void CMapStringToOb::Serialize(CArchive& ar)
{
    SerializeAssocs<CMapStringToOb, CObject*>(ar, *this);
}
