#include "ui/animation/GroupAnimationPage.h"

#include "animation/GroupPhases.h"
#include "animation/GroupRecords.h"
#include "animation/WZAnimation.h"
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/Menu.h"
#include "platform/user/ImageList.h"
#include "preferences/CWZPreferences.h"
#include "ui/animation/AnimationSetupPage.h"
#include "ui/dialogs/SelectAnimationDlg.h"
#include "ui/dialogs/TypedNumber.h"
#include "ui/dialogs/ValueEntryDialogs.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cstdlib>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CGroupAnimationPageNew, CPropertyPage)

namespace {

enum : int {
    kRunningCheck = 3316, kTree = 3319, kDataEdit = 3758, kAddPhase = 34452, kRemovePhase = 34449,
    kRenamePhase = 34453, kAddEntry = 34450, kRemoveEntry = 34451, kMoveUp = 34464, kMoveDown = 34469,
    kSetFirstPhase = 34454,
};

constexpr int kPhaseImage = 0;
constexpr int kFirstPhaseImage = 1;
constexpr int kRecordImage = 3; // + the record's kind

void RegisterAnimationPageTemplate()
{
    static const bool registered = [] {
        uikit::DialogTemplateBuilder page(CGroupAnimationPageNew::kTemplate, "Animation", 250, 215);
        page.Page()
            .Font(8, "MS Sans Serif")
            .AutoCheckBox("Animation is running at start", kRunningCheck, {5, 5, 150, 10}, WS_TABSTOP)
            .Control("", kTree, WC_TREEVIEW,
                     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                         TVS_SHOWSELALWAYS,
                     {5, 18, 170, 172})
            .PushButton("Add phase", kAddPhase, {180, 18, 65, 14}, WS_TABSTOP)
            .PushButton("Remove phase", kRemovePhase, {180, 35, 65, 14}, WS_TABSTOP)
            .PushButton("Rename phase", kRenamePhase, {180, 52, 65, 14}, WS_TABSTOP)
            .Hidden()
            .PushButton("Add entry", kAddEntry, {180, 69, 65, 14}, WS_TABSTOP)
            .PushButton("Remove entry", kRemoveEntry, {180, 86, 65, 14}, WS_TABSTOP)
            .PushButton("Move up", kMoveUp, {180, 110, 65, 14}, WS_TABSTOP)
            .PushButton("Move down", kMoveDown, {180, 127, 65, 14}, WS_TABSTOP)
            .LText("Animation data", -1, {5, 197, 55, 8})
            .EditText(kDataEdit, {62, 195, 80, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

// Phase (folder, a star on the first), then rotate, move and script steps; white is transparent.
HIMAGELIST MakeTreeImages()
{
    constexpr int size = 16;
    constexpr uint32_t colours[] = {0xFFC8A040u, 0xFFE0B020u, 0u, 0xFF3070C0u, 0xFF30A040u, 0xFF8040A0u};
    user::ImageListData data;
    data.cx = data.cy = size;
    data.flags = ILC_COLOR32 | ILC_MASK;
    for (int image = 0; image < 6; ++image) {
        std::vector<uint32_t> pixels(size * size, 0);
        for (int y = 3; y < 13; ++y) {
            for (int x = 2; x < 14; ++x) {
                const bool round = image >= kRecordImage && (x - 8) * (x - 8) + (y - 8) * (y - 8) > 25;
                if (!round)
                    pixels[y * size + x] = colours[image];
            }
        }
        data.images.push_back(std::move(pixels));
    }
    return user::CreateImageListFromData(data);
}

} // namespace

BEGIN_MESSAGE_MAP(CGroupAnimationPageNew, CPropertyPage)
    ON_BN_CLICKED(kRunningCheck, OnRunningAtStart)
    ON_BN_CLICKED(kAddPhase, OnAddPhase)
    ON_BN_CLICKED(kRemovePhase, OnRemovePhase)
    ON_BN_CLICKED(kRenamePhase, OnRenamePhase)
    ON_BN_CLICKED(kAddEntry, OnAddEntry)
    ON_BN_CLICKED(kRemoveEntry, OnRemoveEntry)
    ON_BN_CLICKED(kMoveUp, OnMoveUp)
    ON_BN_CLICKED(kMoveDown, OnMoveDown)
    ON_COMMAND(kSetFirstPhase, OnSetFirstPhase)
    ON_NOTIFY(NM_DBLCLK, kTree, OnTreeDoubleClick)
    ON_NOTIFY(NM_RCLICK, kTree, OnTreeRightClick)
    ON_NOTIFY(TVN_SELCHANGED, kTree, OnTreeSelChanged)
END_MESSAGE_MAP()

CGroupAnimationPageNew::CGroupAnimationPageNew(WZGroup* group)
    : CPropertyPage(kTemplate), mGroup(group),
      mDoc(group != nullptr ? dynamic_cast<CDocInfo*>(group->GetDocument()) : nullptr)
{
    RegisterAnimationPageTemplate();
}

BOOL CGroupAnimationPageNew::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    mTree.SubclassDlgItem(kTree, this);
    mImages.Attach(MakeTreeImages());
    mTree.SetImageList(&mImages, TVSIL_NORMAL);
    if (mGroup == nullptr)
        return TRUE;
    if (mGroup->HasAnimationList2Entries())
        qvx::ConvertAnimationData(*mGroup);
    CString value;
    value.Format("%lg", mGroup->mStoredMotionValue);
    SetDlgItemText(kDataEdit, value);
    mRunningAtStart = mGroup->GetFlag3Bit0100() ? 1 : 0;
    CheckDlgButton(kRunningCheck, mRunningAtStart != 0 ? BST_CHECKED : BST_UNCHECKED);
    FillTree();
    return TRUE;
}

void CGroupAnimationPageNew::OnOK()
{
    if (mGroup == nullptr)
        return;
    mGroup->SetFlag3Bit0100(mRunningAtStart != 0);
    CString text;
    GetDlgItemText(kDataEdit, text);
    text.Trim();
    double value = 0.0;
    // A text that is no number gives 0.
    mGroup->mStoredMotionValue = qvx::ui::ParseTypedNumber(text.GetString(), value) ? value : 0.0;
    CPropertyPage::OnOK();
}

void CGroupAnimationPageNew::FillTree()
{
    mTree.DeleteAllItems();
    mTarget = nullptr;
    HTREEITEM expand = nullptr;
    HTREEITEM select = nullptr;
    qvx::ForEachAnimation(*mGroup, [&](WZAnimation& record) {
        HTREEITEM phase = mTree.GetRootItem();
        while (phase != nullptr && mTree.GetItemText(phase) != record.mPhase)
            phase = mTree.GetNextSiblingItem(phase);
        if (phase == nullptr) {
            const int image = record.mPhase == mGroup->mPhaseName ? kFirstPhaseImage : kPhaseImage;
            phase = mTree.InsertItem(record.mPhase, image, image, TVI_ROOT, TVI_SORT);
            if (record.mPhase == mPhase)
                expand = phase;
        }
        const int image = kRecordImage + std::clamp(record.mKind, 0, 2);
        HTREEITEM item = mTree.InsertItem(record.Describe(), image, image, phase, TVI_LAST);
        mTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(&record));
        if (&record == mSelectAfterFill)
            select = item;
    });
    if (select != nullptr) {
        mTree.SelectItem(select);
        mTree.SelectDropTarget(select);
    }
    mSelectAfterFill = nullptr;
    if (expand == nullptr)
        expand = mTree.GetRootItem();
    if (expand != nullptr)
        mTree.Expand(expand, TVE_EXPAND);
}

WZAnimation* CGroupAnimationPageNew::RecordOf(HTREEITEM item) const
{
    return item != nullptr ? reinterpret_cast<WZAnimation*>(mTree.GetItemData(item)) : nullptr;
}

HTREEITEM CGroupAnimationPageNew::CommandItem()
{
    return mTarget != nullptr ? mTarget : mTree.GetSelectedItem();
}

bool CGroupAnimationPageNew::HasRecords() const
{
    return mGroup->HasAnimationList1Entries() != FALSE;
}

void CGroupAnimationPageNew::Refuse(const char* text)
{
    AfxMessageBox(text, MB_OK);
}

void CGroupAnimationPageNew::OnAddPhase()
{
    CGetStringDataDlg prompt("Creating a new Animation Phase", HasRecords() ? CString() : CString("First phase"),
                             "Name for the new phase", this);
    if (prompt.DoModal() != IDOK || prompt.mValue.IsEmpty())
        return;
    mPhase = prompt.mValue;
    // The new phase is only a name until its first step is added.
    HTREEITEM phase = mTree.GetRootItem();
    while (phase != nullptr && mTree.GetItemText(phase) != mPhase)
        phase = mTree.GetNextSiblingItem(phase);
    if (phase == nullptr)
        phase = mTree.InsertItem(mPhase, kPhaseImage, kPhaseImage, TVI_ROOT, TVI_SORT);
    mTarget = phase;
    OnAddEntry();
}

void CGroupAnimationPageNew::OnAddEntry()
{
    HTREEITEM item = CommandItem();
    if (item == nullptr || RecordOf(item) != nullptr) {
        Refuse("Please select a phase for the new entry");
        return;
    }
    const CString phase = mTree.GetItemText(item);
    CSelectAnimationDlg chooser(this);
    if (chooser.DoModal() != IDOK) {
        mTarget = nullptr;
        return;
    }
    auto record = std::make_unique<WZAnimation>(mGroup);
    record->mPhase = phase;
    record->mKind = chooser.mKind;
    if (ShowAnimationSetupSheet(*record, *mGroup, this)) {
        qvx::AddAnimation(*mGroup, record.release());
        mPhase = phase;
        SetModified();
    }
    FillTree();
}

void CGroupAnimationPageNew::OnRemoveEntry()
{
    HTREEITEM item = CommandItem();
    mTarget = nullptr;
    if (item == nullptr) {
        Refuse("Select an entry to remove");
        return;
    }
    WZAnimation* record = RecordOf(item);
    if (record == nullptr) {
        Refuse("Please select an animation entry");
        return;
    }
    qvx::RemoveAnimation(*mGroup, record);
    SetModified();
    FillTree();
}

void CGroupAnimationPageNew::OnRemovePhase()
{
    HTREEITEM item = CommandItem();
    if (item == nullptr) {
        Refuse("Please select a phase to remove");
        return;
    }
    if (RecordOf(item) != nullptr)
        return;
    const CString phase = mTree.GetItemText(item);
    qvx::RemovePhase(*mGroup, phase);
    if (phase == mPhase)
        mPhase.Empty();
    SetModified();
    FillTree();
}

void CGroupAnimationPageNew::OnRenamePhase()
{
    HTREEITEM item = CommandItem();
    if (item == nullptr) {
        Refuse("Select a phase to rename");
        return;
    }
    if (RecordOf(item) != nullptr)
        return;
    const CString old = mTree.GetItemText(item);
    CGetStringDataDlg prompt("Rename phase", old, "New name for this phase", this);
    if (prompt.DoModal() != IDOK || prompt.mValue.IsEmpty())
        return;
    qvx::RenamePhase(*mGroup, prompt.mValue, old);
    mPhase = prompt.mValue;
    SetModified();
    FillTree();
}

void CGroupAnimationPageNew::OnSetFirstPhase()
{
    HTREEITEM item = CommandItem();
    if (item == nullptr || RecordOf(item) != nullptr)
        return;
    mGroup->mPhaseName = mTree.GetItemText(item);
    SetModified();
    FillTree();
}

void CGroupAnimationPageNew::OnMoveUp()
{
    Move(true);
}

void CGroupAnimationPageNew::OnMoveDown()
{
    Move(false);
}

void CGroupAnimationPageNew::Move(bool up)
{
    HTREEITEM item = CommandItem();
    if (item == nullptr) {
        Refuse("Please select an animation entry");
        return;
    }
    mSelectAfterFill = RecordOf(item);
    if (mSelectAfterFill != nullptr && qvx::MoveAnimation(*mGroup, mSelectAfterFill, up))
        SetModified();
    FillTree();
}

void CGroupAnimationPageNew::OnRunningAtStart()
{
    mRunningAtStart = mRunningAtStart != 0 ? 0 : 1;
    SetModified();
    if (mRunningAtStart != 0 && !HasRecords())
        OnAddPhase();
    FillTree();
}

HTREEITEM CGroupAnimationPageNew::ItemUnderCursor() const
{
    CPoint point;
    GetCursorPos(&point);
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = mTree.HitTest(point, &flags);
    return (flags & TVHT_ONITEM) != 0 ? item : nullptr;
}

void CGroupAnimationPageNew::OnTreeDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    HTREEITEM item = ItemUnderCursor();
    if (item == nullptr)
        item = mTree.GetSelectedItem();
    mTarget = item;
    if (RecordOf(item) != nullptr)
        EditRecord(item);
}

void CGroupAnimationPageNew::EditRecord(HTREEITEM item)
{
    WZAnimation* record = RecordOf(item);
    // The step is edited on a copy: a cancelled sheet leaves it as it was.
    WZAnimation copy(mGroup);
    copy.CopyFrom(*record);
    if (!ShowAnimationSetupSheet(copy, *mGroup, this))
        return;
    record->CopyFrom(copy);
    mTree.SetItemText(item, record->Describe());
    SetModified();
}

void CGroupAnimationPageNew::OnTreeRightClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    CPoint point;
    GetCursorPos(&point);
    CPoint inTree = point;
    mTree.ScreenToClient(&inTree);
    UINT flags = 0;
    HTREEITEM item = mTree.HitTest(inTree, &flags);
    if (item == nullptr || (flags & TVHT_ONITEMLABEL) == 0)
        return;
    mTarget = item;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, kAddEntry, "Add &new animation entry...");
    menu.AppendMenu(MF_STRING, kRemoveEntry, "Remove animation &entry...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kAddPhase, "&Add new phase...");
    menu.AppendMenu(MF_STRING, kRenamePhase, "&Rename");
    menu.AppendMenu(MF_STRING, kRemovePhase, "Re&move this phase");
    menu.AppendMenu(MF_STRING, kSetFirstPhase, "&Set as first phase");
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CGroupAnimationPageNew::OnTreeSelChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    HTREEITEM item = mTree.GetSelectedItem();
    if (item != nullptr && RecordOf(item) == nullptr)
        mPhase = mTree.GetItemText(item);
    mTree.SelectDropTarget(item);
}

std::vector<std::unique_ptr<CPropertyPage>> MakeGroupAnimationPages(WZGroup& group)
{
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs != nullptr && prefs->mAnimationEditingNew != 0)
        pages.push_back(std::make_unique<CGroupAnimationPageNew>(&group));
    return pages;
}
