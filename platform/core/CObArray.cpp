#include "platform/core/CObArray.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)

namespace {

// Loads element by element, so a corrupt count fails at the end of the data instead of
// allocating for it up front.
template <class ARRAY, class ELEMENT>
void SerializeElements(CArchive& ar, ARRAY& array)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
        for (const ELEMENT& element : array)
            ar << element;
        return;
    }
    array.RemoveAll();
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        ELEMENT element{};
        ar >> element;
        array.Add(element);
    }
}

} // namespace

void CObArray::Serialize(CArchive& ar)
{
    SerializeElements<CObArray, CObject*>(ar, *this);
}

void CStringArray::Serialize(CArchive& ar)
{
    SerializeElements<CStringArray, CString>(ar, *this);
}

void CByteArray::Serialize(CArchive& ar)
{
    SerializeElements<CByteArray, BYTE>(ar, *this);
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeElements<CWordArray, WORD>(ar, *this);
}

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeElements<CDWordArray, DWORD>(ar, *this);
}
