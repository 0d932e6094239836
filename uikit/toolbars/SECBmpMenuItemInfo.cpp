/*
 * Keeps the addresses of the living records in one set, entered by the constructor and removed by
 * the destructor, so an arbitrary item data value can be checked without being dereferenced.
 */
#include "uikit/toolbars/SECBmpMenuItemInfo.h"

IMPLEMENT_DYNAMIC(SECBmpMenuItemInfo, CObject)

// Menus live on the user-interface thread only, so one set serves.
std::unordered_set<const SECBmpMenuItemInfo*>& SECBmpMenuItemInfo::Live()
{
    static std::unordered_set<const SECBmpMenuItemInfo*> live;
    return live;
}

SECBmpMenuItemInfo::SECBmpMenuItemInfo()
{
    Live().insert(this);
}

SECBmpMenuItemInfo::~SECBmpMenuItemInfo()
{
    Live().erase(this);
}

SECBmpMenuItemInfo* SECBmpMenuItemInfo::FromItemData(ULONG_PTR data)
{
    auto* record = reinterpret_cast<SECBmpMenuItemInfo*>(data);
    return data != 0 && Live().count(record) != 0 ? record : nullptr;
}
