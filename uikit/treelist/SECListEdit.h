#pragma once
// The in-place label editor of the list and tree: an edit child that hands Return and Escape to its
// owner.

#include "platform/mfc/Controls.h"
#include "uikit/treelist/SECListClient.h"

class SECListEdit : public CEdit {
    DECLARE_DYNAMIC(SECListEdit)
public:
    explicit SECListEdit(SECListClient* owner) : m_pOwner(owner) {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    SECListClient* m_pOwner;
};
