#pragma once
// The record of one owner-drawn item of a bitmap menu, kept as the item's item data.

#include <unordered_set>

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/user/WinUser.h"

class SECBmpMenuItemInfo : public CObject {
    DECLARE_DYNAMIC(SECBmpMenuItemInfo)
public:
    SECBmpMenuItemInfo();
    ~SECBmpMenuItemInfo() override;
    SECBmpMenuItemInfo(const SECBmpMenuItemInfo&) = delete;
    SECBmpMenuItemInfo& operator=(const SECBmpMenuItemInfo&) = delete;

    // The record behind an item's data, or null when the data is something else: other components
    // put their own values there, which must never be taken for a record.
    static SECBmpMenuItemInfo* FromItemData(ULONG_PTR data);

    int m_nCmdID = 0; // 0 for an item that opens a submenu
    CString m_strText;
    int m_nMnemonic = 0;
    BOOL m_bDefault = FALSE;

private:
    static std::unordered_set<const SECBmpMenuItemInfo*>& Live();
};
