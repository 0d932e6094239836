/*
 * Shows a fixed table of credits as rows of a list control, which is filled once when the dialog
 * opens.
 */
#include "app/BetaDialog.h"

#include "app/AppIds.h"

namespace {

// One row each; the list ends at the empty entry.
constexpr const char* kCredits[] = {
    "The layout planners who tried every release before it went out",
    "The clubs whose modular layouts shaped the module tools",
    "Everyone who sent a plan that showed a fault",
    "",
};

} // namespace

CBetaDialog::CBetaDialog(CWnd* parent) : CDialog(appid::kCreditsDialog, parent) {}

std::span<const char* const> CBetaDialog::Credits()
{
    std::size_t n = 0;
    // The size test comes first, so a table without its empty end entry is not read past its end.
    while (n < std::size(kCredits) && *kCredits[n] != '\0')
        ++n;
    return {kCredits, n};
}

void CBetaDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, appid::kCreditsList, mList);
}

BOOL CBetaDialog::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches mList to its control; rows can be inserted
    // only after that.
    CDialog::OnInitDialog();
    int row = 0;
    for (const char* name : Credits())
        mList.InsertItem(row++, name);
    return TRUE;
}
