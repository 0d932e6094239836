/*
 * Copies the group's settings into the page when it opens and writes them back only in OnOK. The
 * member list works differently: choosing a row changes the document's selection at once, and
 * mSelectionTouched makes DestroyWindow put the group's selection back. Each row carries its
 * member's pointer, which the list handlers cast back. Opening goes through the document's queue,
 * filled by OnOpen before it presses the sheet's OK button, and a member's own sheet that queued
 * something closes this one the same way.
 */
#include "ui/properties/GroupPage.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "platform/mfc/ListCtrl.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/properties/PropertyResources.h"

IMPLEMENT_DYNAMIC(CWZGroupPropertyPage, CPropertyPage)

namespace {

enum : int {
    kGroupName = 3174, kCost = 3222, kPartNumber = 3223, kType = 3296, kVisibility = 3297, kCounts = 3301,
    kMembers = 2560, kSectional = 2801, kOffsetPolygons = 3314, kGroupTunnel = 2803, kPreventSelection = 2812,
    kReflectsWater = 2813, kOpen = 3111, kGroupSmoothShade = 2798, kGroupCullBackFaces = 2807,
    kGroupColorBlending = 2810, kGroupIncludeSubgroups = 2811,
};

// The objects inside, members of nested groups counted and the groups themselves not.
int CountInside(const WZGroup& group)
{
    // Recurses into nested groups: two objects beside a group of three give 5, and an empty nested
    // group adds nothing.
    int count = 0;
    for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;) {
        const auto* member = static_cast<const WZObject*>(group.mMembers.GetNext(pos));
        const auto* inner = member->GetKind() == qvx::kKindGroup ? dynamic_cast<const WZGroup*>(member) : nullptr;
        count += inner != nullptr ? CountInside(*inner) : 1;
    }
    return count;
}

// The position in these lists is the value exchanged with the page: type 1 is the contour sheet,
// and the visibility index goes to the group as it is.
constexpr const char* kTypes[] = {"Group", "Contour sheet"};
constexpr const char* kVisibilities[] = {"Always", "Low detail", "Medium detail", "High detail"};

} // namespace

namespace qvx::ui {

CString GroupCountText(int objects, int levels)
{
    CString text;
    text.Format("%d object%s, %d level%s", objects, objects == 1 ? "" : "s", levels, levels == 1 ? "" : "s");
    return text;
}

} // namespace qvx::ui

BEGIN_MESSAGE_MAP(CWZGroupPropertyPage, CPropertyPage)
    ON_BN_CLICKED(kSectional, OnSwitchClicked)
    ON_BN_CLICKED(kGroupSmoothShade, OnSwitchClicked)
    ON_BN_CLICKED(kGroupColorBlending, OnBlendingClicked)
    ON_BN_CLICKED(kOpen, OnOpen)
    ON_NOTIFY(LVN_ITEMCHANGED, kMembers, OnMemberChanged)
    ON_NOTIFY(NM_DBLCLK, kMembers, OnMemberDoubleClick)
END_MESSAGE_MAP()

CWZGroupPropertyPage::CWZGroupPropertyPage(WZGroup* group)
    : CPropertyPage(qvx::ui::kGroupPageTemplate), mGroup(group),
      mDoc(group != nullptr ? dynamic_cast<CDocInfo*>(group->GetDocument()) : nullptr)
{
    qvx::ui::LoadPropertyResources();
}

void CWZGroupPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kGroupName, mName);
    DDX_Text(pDX, kPartNumber, mPartNumber);
    DDX_Text(pDX, kCost, mCost);
    DDV_MinMaxFloat(pDX, mCost, 0.0f, kMaxCost);
    DDX_CBIndex(pDX, kType, mType);
    DDX_CBIndex(pDX, kVisibility, mVisibility);
    DDX_Check(pDX, kSectional, mSectional);
    DDX_Check(pDX, kOffsetPolygons, mOffsetPolygons);
    DDX_Check(pDX, kGroupTunnel, mTunnel);
    DDX_Check(pDX, kPreventSelection, mPreventSelection);
    DDX_Check(pDX, kReflectsWater, mReflectsWater);
    DDX_Check(pDX, kGroupSmoothShade, mSmoothShade);
    DDX_Check(pDX, kGroupIncludeSubgroups, mIncludeSubgroups);
    DDX_Check(pDX, kGroupCullBackFaces, mCullBackFaces);
    DDX_Check(pDX, kGroupColorBlending, mColorBlending);
}

BOOL CWZGroupPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Without a group the page stays blank, and OnOK leaves early as well.
    if (mGroup == nullptr)
        return TRUE;
    for (const char* type : kTypes)
        SendDlgItemMessage(kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    for (const char* visibility : kVisibilities)
        SendDlgItemMessage(kVisibility, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(visibility));
    // The list has to be attached before FillMembers, which works through mMembers.
    mMembers.SubclassDlgItem(kMembers, this);
    FillMembers();
    mName = mGroup->GetNameRef();
    mPartNumber = mGroup->GetTitle();
    mCost = mGroup->GetGroupCost();
    mType = mInitialType = mGroup->IsContourSheet() ? 1 : 0;
    mVisibility = mGroup->GetVisibility();
    mSectional = mInitialSectional = mGroup->IsSectionalTrack() ? 1 : 0;
    mOffsetPolygons = mGroup->GetOffsetPolygons() ? 1 : 0;
    mTunnel = mInitialTunnel = mGroup->IsTunnel() ? 1 : 0;
    mPreventSelection = mGroup->GetPreventSelection3D() ? 1 : 0;
    mReflectsWater = mGroup->GetReflectsWater() ? 1 : 0;
    mSmoothShade = mGroup->GetGroupSwitchB() ? 1 : 0;
    mIncludeSubgroups = mGroup->GetGroupSwitchC() ? 1 : 0;
    mCullBackFaces = mGroup->GetGroupSwitchD() ? 1 : 0;
    mColorBlending = mGroup->GetGroupSwitchA() ? 1 : 0;
    ShowCounts();
    // Needs the combo boxes filled first, since DDX_CBIndex selects by position among the entries
    // already there.
    UpdateData(FALSE);
    UpdateEnabling();
    return TRUE;
}

void CWZGroupPropertyPage::FillMembers()
{
    CListCtrl* list = &mMembers;
    // Emptying and filling the list can send change notices, which OnMemberChanged must not take
    // for the user's choice.
    mFilling = true;
    list->DeleteAllItems();
    int index = 0;
    for (POSITION pos = mGroup->GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mGroup->mMembers.GetNext(pos));
        CString name;
        member->GetDisplayName(name);
        // The row holds the bare pointer and does not own the member, so it is good only while the
        // member exists.
        list->InsertItem(LVIF_TEXT | LVIF_PARAM, index++, name, 0, 0, 0, reinterpret_cast<LPARAM>(member));
    }
    mFilling = false;
}

void CWZGroupPropertyPage::ShowCounts()
{
    SetDlgItemText(kCounts, qvx::ui::GroupCountText(CountInside(*mGroup), mGroup->GetNestingDepth(0)));
}

void CWZGroupPropertyPage::UpdateEnabling()
{
    // Greying a box leaves its tick alone, and OnOK still reads it.
    GetDlgItem(kGroupTunnel)->EnableWindow(mSectional != 0);
    GetDlgItem(kGroupIncludeSubgroups)->EnableWindow(mSmoothShade != 0);
}

// No other control depends on blending, so marking the page as changed is enough; OnOK reads the
// box itself.
void CWZGroupPropertyPage::OnBlendingClicked() { SetModified(); }

void CWZGroupPropertyPage::OnSwitchClicked()
{
    // The controls are read first because UpdateEnabling looks at the page's fields, not at the
    // boxes.
    UpdateData(TRUE);
    SetModified();
    UpdateEnabling();
}

int CWZGroupPropertyPage::SelectedItem() const
{
    // Searching from -1 includes the first row; the result is -1 when no row is selected, which
    // callers test for.
    return mMembers.GetNextItem(-1, LVNI_SELECTED);
}

// The plan shows the member chosen in the list while the sheet is open.
void CWZGroupPropertyPage::OnMemberChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (mFilling || mDoc == nullptr || (change->uChanged & LVIF_STATE) == 0)
        return;
    auto* member = reinterpret_cast<WZObject*>(change->lParam);
    const bool selected = (change->uNewState & LVIS_SELECTED) != 0;
    // A state notice also comes for other changes, such as the focus moving; only one that flips
    // the selected bit goes on.
    if (selected == ((change->uOldState & LVIS_SELECTED) != 0) || member == nullptr)
        return;
    mSelectionTouched = true;
    if (!selected) {
        mDoc->DeselectObject(member, TRUE);
        return;
    }
    // A member already selected is left as it is, unless the group is selected too: then the
    // selection is narrowed to the member.
    if (!member->IsSelected() || mGroup->IsSelected()) {
        mDoc->DeselectAll(FALSE, nullptr, nullptr, TRUE);
        mDoc->SelectObject(member, TRUE, FALSE, TRUE);
    }
}

// The member's own sheet, on the member itself.
void CWZGroupPropertyPage::OnMemberDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const int item = SelectedItem();
    if (item < 0 || mDoc == nullptr)
        return;
    auto* member = reinterpret_cast<WZObject*>(mMembers.GetItemData(item));
    mDoc->mPropertyObject = member;
    qvx::ui::ShowObjectSheet(*member, qvx::ui::kMemberPropertiesName, GetParent());
    // The member's sheet may have changed the selection, as this same page does on Cancel for a
    // nested group, so the member is selected afresh.
    mDoc->DeselectAll(FALSE, nullptr, nullptr, TRUE);
    mDoc->SelectObject(member, TRUE, FALSE, TRUE);
    if (member->GetKind() == qvx::kKindGroup || member->GetKind() == qvx::kKindMath) {
        CString name;
        // The row still has the name read by FillMembers, which the member's sheet may have
        // changed.
        mMembers.SetItemText(item, 0, member->GetDisplayName(name));
    }
    // The member's sheet asked for something to be opened: this sheet closes too.
    if (!mDoc->mOpenQueue.empty()) {
        // With the row still selected, OnOpen would queue this member on top of what its sheet
        // asked for. Cleared, SelectedItem gives -1 and only this group is added.
        mMembers.SetItemState(item, 0, LVIS_SELECTED);
        OnOpen();
        SetModified();
    }
}

void CWZGroupPropertyPage::OnOpen()
{
    if (mDoc == nullptr)
        return;
    const int item = SelectedItem();
    if (item >= 0)
        mDoc->QueueForOpening(reinterpret_cast<WZObject*>(mMembers.GetItemData(item)));
    mDoc->QueueForOpening(mGroup);
    // Pressing OK, rather than just ending the sheet, takes the page through OnOK, so its edits
    // are kept.
    if (m_pSheet != nullptr)
        m_pSheet->PressButton(PSBTN_OK);
}

void CWZGroupPropertyPage::OnOK()
{
    if (mGroup == nullptr)
        return;
    UpdateData(TRUE);
    mGroup->SetName(mName);
    mGroup->SetPartNumber(mPartNumber);
    mGroup->SetCost(mCost);
    mGroup->SetGroupSwitchC(mIncludeSubgroups);
    // The guarded setters run only when the box differs from the group's present state. The
    // getters are reduced to 0 or 1 first, to compare with a check box value.
    if (mOffsetPolygons != (mGroup->GetOffsetPolygons() ? 1 : 0))
        mGroup->SetOffsetPolygons(mOffsetPolygons);
    if (mSmoothShade != (mGroup->GetGroupSwitchB() ? 1 : 0))
        mGroup->SetGroupSwitchB(mSmoothShade);
    mGroup->SetVisibility(mVisibility);
    mGroup->SetSectionalTrack(mSectional);
    if (mCullBackFaces != (mGroup->GetGroupSwitchD() ? 1 : 0))
        mGroup->SetGroupSwitchD(mCullBackFaces);
    if (mColorBlending != (mGroup->GetGroupSwitchA() ? 1 : 0))
        mGroup->SetGroupSwitchA(mColorBlending);
    if (mPreventSelection != (mGroup->GetPreventSelection3D() ? 1 : 0))
        mGroup->SetPreventSelection3D(mPreventSelection);
    if (mReflectsWater != (mGroup->GetReflectsWater() ? 1 : 0))
        mGroup->SetReflectsWater(mReflectsWater);
    // Comes after SetSectionalTrack, and a change of the sectional switch alone also writes the
    // tunnel switch again.
    if (mTunnel != mInitialTunnel || mSectional != mInitialSectional)
        mGroup->SetTunnel(mTunnel);
    if (mType != mInitialType)
        mGroup->SetContourSheet(mType == 1);
    CPropertyPage::OnOK();
}

void CWZGroupPropertyPage::OnCancel()
{
    // Clears whatever the list selected in the plan; if the list was used, DestroyWindow then
    // selects the group again.
    if (mDoc != nullptr)
        mDoc->DeselectAll(FALSE, nullptr, nullptr, TRUE);
    CPropertyPage::OnCancel();
}

BOOL CWZGroupPropertyPage::DestroyWindow()
{
    // An untouched list leaves the document's selection alone. mDoc is only ever taken from a
    // group, so mGroup is not null when mDoc is set.
    if (mSelectionTouched && mDoc != nullptr) {
        mDoc->DeselectAll(FALSE, nullptr, nullptr, TRUE);
        mDoc->SelectObject(mGroup, TRUE, FALSE, TRUE);
    }
    return CPropertyPage::DestroyWindow();
}
