#pragma once
// The credits list of the program's test team, opened from the About box.

#include "platform/mfc/Dialog.h"
#include "platform/mfc/ListCtrl.h"

#include <span>

class CBetaDialog : public CDialog {
public:
    explicit CBetaDialog(CWnd* parent = nullptr);

    // The rows of the list, in order.
    static std::span<const char* const> Credits();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CListCtrl mList;
};
