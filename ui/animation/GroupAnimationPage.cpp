/*
 * Shows a group's animation as a two-level tree, phases at the root and their steps below, and
 * lets the user edit both. The base page owns the tree and the commands; the two derived pages
 * supply Steps, AddStep, RemoveStep and EditStep for their own record type. Step and phase changes
 * act on the group at once, while the running switch, and the newer page's data value, wait for
 * OnOK. FillTree rebuilds the tree from Steps, using mPhase for the phase to open and
 * mSelectAfterFill for the step to select; mTarget carries the item a command is meant for.
 */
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
#include "animation/WZAnimationData.h"
#include "ui/animation/AnimationRotatePage.h"
#include "ui/animation/AnimationSetupPage.h"
#include "ui/dialogs/SelectAnimationDlg.h"
#include "ui/dialogs/TypedNumber.h"
#include "ui/dialogs/ValueEntryDialogs.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cstdlib>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CGroupPhasePage, CPropertyPage)
IMPLEMENT_DYNAMIC(CGroupAnimationPageNew, CGroupPhasePage)
IMPLEMENT_DYNAMIC(CGroupAnimationPage, CGroupPhasePage)

namespace {

// The buttons and the context menu share these ids, so a menu entry runs the same handler as its
// button; kSetFirstPhase is offered in the menu alone.
enum : int {
    kRunningCheck = 3316, kTree = 3319, kDataEdit = 3758, kAddPhase = 34452, kRemovePhase = 34449,
    kRenamePhase = 34453, kAddEntry = 34450, kRemoveEntry = 34451, kMoveUp = 34464, kMoveDown = 34469,
    kSetFirstPhase = 34454,
};

constexpr int kPhaseImage = 0;
constexpr int kFirstPhaseImage = 1;
constexpr int kRecordImage = 3; // + the record's kind

void RegisterPhasePageTemplates()
{
    // The initialiser of the static runs once, so further pages skip the registration. The inner
    // lambda builds what both templates share and returns the builder, to which the newer page
    // adds its move buttons and data field before registering.
    static const bool registered = [] {
        const auto common = [](UINT id, const char* running, const char* addEntry, const char* removeEntry) {
            uikit::DialogTemplateBuilder page(id, "Animation", 250, 215);
            page.Page()
                .Font(8, "MS Sans Serif")
                .AutoCheckBox(running, kRunningCheck, {5, 5, 150, 10}, WS_TABSTOP)
                .Control("", kTree, WC_TREEVIEW,
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                         {5, 18, 160, 172})
                .PushButton("Add phase", kAddPhase, {170, 18, 75, 14}, WS_TABSTOP)
                .PushButton("Remove phase", kRemovePhase, {170, 35, 75, 14}, WS_TABSTOP)
                .PushButton("Rename phase", kRenamePhase, {170, 52, 75, 14}, WS_TABSTOP)
                .Hidden()
                .PushButton(addEntry, kAddEntry, {170, 69, 75, 14}, WS_TABSTOP | BS_MULTILINE)
                .PushButton(removeEntry, kRemoveEntry, {170, 86, 75, 14}, WS_TABSTOP | BS_MULTILINE);
            return page;
        };
        common(CGroupAnimationPageNew::kTemplate, "Animation is running at start", "Add entry", "Remove entry")
            .PushButton("Move up", kMoveUp, {170, 110, 75, 14}, WS_TABSTOP)
            .PushButton("Move down", kMoveDown, {170, 127, 75, 14}, WS_TABSTOP)
            .LText("Animation data", -1, {5, 197, 55, 8})
            .EditText(kDataEdit, {62, 195, 80, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .Register();
        common(CGroupAnimationPage::kTemplate, "Animation is running", "Add animation entry", "Remove animation entry")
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
                // The three record images are cut to a disc of radius 5 around (8, 8), while the
                // phase images stay rectangles. Pixel (12, 11) gives 16 + 9 = 25 and is painted;
                // (12, 12) gives 32 and stays 0. Image 2 is a blank gap in the numbering.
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

BEGIN_MESSAGE_MAP(CGroupPhasePage, CPropertyPage)
    ON_BN_CLICKED(kRunningCheck, OnRunningSwitch)
    ON_BN_CLICKED(kAddPhase, OnAddPhase)
    ON_BN_CLICKED(kRemovePhase, OnRemovePhase)
    ON_BN_CLICKED(kRenamePhase, OnRenamePhase)
    ON_BN_CLICKED(kAddEntry, OnAddEntry)
    ON_BN_CLICKED(kRemoveEntry, OnRemoveEntry)
    ON_COMMAND(kSetFirstPhase, OnSetFirstPhase)
    ON_NOTIFY(NM_DBLCLK, kTree, OnTreeDoubleClick)
    ON_NOTIFY(NM_RCLICK, kTree, OnTreeRightClick)
    ON_NOTIFY(TVN_SELCHANGED, kTree, OnTreeSelChanged)
END_MESSAGE_MAP()

CGroupPhasePage::CGroupPhasePage(UINT templateId, WZGroup* group)
    : CPropertyPage(templateId), mGroup(group),
      mDoc(group != nullptr ? dynamic_cast<CDocInfo*>(group->GetDocument()) : nullptr)
{
    // The templates must be registered before a window is made from templateId, so both pages do
    // it on construction.
    RegisterPhasePageTemplates();
}

BOOL CGroupPhasePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The tree must be attached before the image list can be set. The list is held in a member
    // because a tree control does not own it and goes on using it while it draws.
    mTree.SubclassDlgItem(kTree, this);
    mImages.Attach(MakeTreeImages());
    mTree.SetImageList(&mImages, TVSIL_NORMAL);
    return TRUE;
}

void CGroupPhasePage::FillTree()
{
    mTree.DeleteAllItems();
    // Deleting the items makes their handles invalid, so a remembered target must not survive a
    // refill.
    mTarget = nullptr;
    HTREEITEM expand = nullptr;
    HTREEITEM select = nullptr;
    // Phases appear here only as names carried by steps: a root is made at the first step that
    // names it. Steps of phases A, B, A give two roots, A with two children; a phase without steps
    // gets no root.
    for (const Step& step : Steps()) {
        HTREEITEM phase = mTree.GetRootItem();
        while (phase != nullptr && mTree.GetItemText(phase) != step.phase)
            phase = mTree.GetNextSiblingItem(phase);
        if (phase == nullptr) {
            const int image = step.phase == mGroup->mPhaseName ? kFirstPhaseImage : kPhaseImage;
            // No item data is set for a phase, so it stays 0, and RecordOf tells phases from steps
            // by that. Roots are sorted by name, while steps are appended in the order Steps gives
            // them.
            phase = mTree.InsertItem(step.phase, image, image, TVI_ROOT, TVI_SORT);
            if (step.phase == mPhase)
                expand = phase;
        }
        // A kind outside 0 to 2 is pulled to the nearest end, so 7 shows image 5 and the index
        // stays inside the image list.
        const int image = kRecordImage + std::clamp(step.kind, 0, 2);
        HTREEITEM item = mTree.InsertItem(step.description, image, image, phase, TVI_LAST);
        mTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(step.record));
        if (step.record == mSelectAfterFill)
            select = item;
    }
    if (select != nullptr) {
        mTree.SelectItem(select);
        mTree.SelectDropTarget(select);
    }
    // The request holds for one refill; left set, it would pull the selection back on later ones.
    mSelectAfterFill = nullptr;
    if (expand == nullptr)
        expand = mTree.GetRootItem();
    if (expand != nullptr)
        mTree.Expand(expand, TVE_EXPAND);
}

CObject* CGroupPhasePage::RecordOf(HTREEITEM item) const
{
    // The item data is a bare pointer that the tree does not own, so it must not be used between
    // the removal of a record and the refill.
    return item != nullptr ? reinterpret_cast<CObject*>(mTree.GetItemData(item)) : nullptr;
}

HTREEITEM CGroupPhasePage::CommandItem()
{
    // A target set by a click or by OnAddPhase outranks the selection, so a context menu acts on
    // the item under the cursor even when another one is selected.
    return mTarget != nullptr ? mTarget : mTree.GetSelectedItem();
}

void CGroupPhasePage::Refuse(const char* text)
{
    AfxMessageBox(text, MB_OK);
}

void CGroupPhasePage::OnAddPhase()
{
    CGetStringDataDlg prompt("Creating a new Animation Phase", Steps().empty() ? CString("First phase") : CString(),
                             "Name for the new phase", this);
    if (prompt.DoModal() != IDOK || prompt.mValue.IsEmpty())
        return;
    mPhase = prompt.mValue;
    // The new phase is only a name until its first step is added.
    HTREEITEM phase = mTree.GetRootItem();
    // An existing name is reused, so entering it adds a step to that phase instead of a second
    // root with the same name.
    while (phase != nullptr && mTree.GetItemText(phase) != mPhase)
        phase = mTree.GetNextSiblingItem(phase);
    if (phase == nullptr)
        phase = mTree.InsertItem(mPhase, kPhaseImage, kPhaseImage, TVI_ROOT, TVI_SORT);
    // OnAddEntry takes the target in place of the selection. If its dialogs are cancelled, its
    // refill also drops the new root, since no step names it.
    mTarget = phase;
    OnAddEntry();
}

void CGroupPhasePage::OnAddEntry()
{
    HTREEITEM item = CommandItem();
    if (item == nullptr || RecordOf(item) != nullptr) {
        Refuse("Please select a phase for the new entry");
        return;
    }
    const CString phase = mTree.GetItemText(item);
    mTarget = nullptr;
    if (AddStep(phase)) {
        mPhase = phase;
        SetModified();
    }
    FillTree();
}

void CGroupPhasePage::OnRemoveEntry()
{
    HTREEITEM item = CommandItem();
    mTarget = nullptr;
    if (item == nullptr) {
        Refuse("Select an entry to remove");
        return;
    }
    CObject* record = RecordOf(item);
    if (record == nullptr) {
        // A phase is not removed by this command; whether the user is told so depends on
        // SelectsSteps.
        if (SelectsSteps())
            Refuse("Please select an animation entry");
        return;
    }
    RemoveStep(record);
    SetModified();
    FillTree();
}

void CGroupPhasePage::OnRemovePhase()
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

void CGroupPhasePage::OnRenamePhase()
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
    // The new name is passed before the old one. mPhase follows it so that the refill opens the
    // renamed phase.
    qvx::RenamePhase(*mGroup, prompt.mValue, old);
    mPhase = prompt.mValue;
    SetModified();
    FillTree();
}

void CGroupPhasePage::OnSetFirstPhase()
{
    HTREEITEM item = CommandItem();
    if (item == nullptr || RecordOf(item) != nullptr)
        return;
    mGroup->mPhaseName = mTree.GetItemText(item);
    SetModified();
    FillTree();
}

void CGroupPhasePage::OnRunningSwitch()
{
    // The member is flipped without reading the check box, so the two must start out equal; the
    // derived OnInitDialog methods set both together.
    mRunning = mRunning != 0 ? 0 : 1;
    SetModified();
    if (mRunning != 0 && Steps().empty())
        OnAddPhase();
    FillTree();
}

HTREEITEM CGroupPhasePage::ItemUnderCursor() const
{
    CPoint point;
    GetCursorPos(&point);
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = mTree.HitTest(point, &flags);
    // The newer page takes a double click on a step's icon too.
    const UINT hits = SelectsSteps() ? (TVHT_ONITEMICON | TVHT_ONITEMLABEL) : TVHT_ONITEMLABEL;
    return (flags & hits) != 0 ? item : nullptr;
}

// Opens the double-clicked step for editing; a phase is just remembered as the target. The result
// of 1 tells the tree to skip its own handling, which would expand or collapse the item.
void CGroupPhasePage::OnTreeDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    HTREEITEM item = ItemUnderCursor();
    if (item == nullptr)
        return;
    mTarget = item;
    CObject* record = RecordOf(item);
    CString description;
    if (record == nullptr || !EditStep(record, description))
        return;
    // EditStep changes the record in place, so the pointer in the item stays valid and a new text
    // is enough.
    mTree.SetItemText(item, description);
    SetModified();
}

void CGroupPhasePage::OnTreeRightClick(NMHDR*, LRESULT* result)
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
    // The menu's command arrives as a message after this method has returned, so the clicked item
    // is kept in mTarget and not in a local.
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

void CGroupPhasePage::OnTreeSelChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Selecting a phase makes it the one that the next refill opens; selecting a step leaves
    // mPhase alone.
    HTREEITEM item = mTree.GetSelectedItem();
    if (item != nullptr && RecordOf(item) == nullptr)
        mPhase = mTree.GetItemText(item);
    if (SelectsSteps())
        mTree.SelectDropTarget(item);
}

// ---------------------------------------------------------------- the newer page

BEGIN_MESSAGE_MAP(CGroupAnimationPageNew, CGroupPhasePage)
    ON_BN_CLICKED(kMoveUp, OnMoveUp)
    ON_BN_CLICKED(kMoveDown, OnMoveDown)
END_MESSAGE_MAP()

CGroupAnimationPageNew::CGroupAnimationPageNew(WZGroup* group) : CGroupPhasePage(kTemplate, group) {}

BOOL CGroupAnimationPageNew::OnInitDialog()
{
    CGroupPhasePage::OnInitDialog();
    if (mGroup == nullptr)
        return TRUE;
    // Conversion comes before FillTree, because Steps lists just the WZAnimation records of the
    // group.
    if (mGroup->HasAnimationList2Entries())
        qvx::ConvertAnimationData(*mGroup);
    CString value;
    value.Format("%lg", mGroup->mStoredMotionValue);
    SetDlgItemText(kDataEdit, value);
    mRunning = mGroup->GetFlag3Bit0100() ? 1 : 0;
    CheckDlgButton(kRunningCheck, mRunning != 0 ? BST_CHECKED : BST_UNCHECKED);
    FillTree();
    return TRUE;
}

void CGroupAnimationPageNew::OnOK()
{
    if (mGroup == nullptr)
        return;
    mGroup->SetFlag3Bit0100(mRunning != 0);
    CString text;
    GetDlgItemText(kDataEdit, text);
    text.Trim();
    double value = 0.0;
    // A text that is no number gives 0.
    mGroup->mStoredMotionValue = qvx::ui::ParseTypedNumber(text.GetString(), value) ? value : 0.0;
    CGroupPhasePage::OnOK();
}

std::vector<CGroupPhasePage::Step> CGroupAnimationPageNew::Steps() const
{
    std::vector<Step> steps;
    qvx::ForEachAnimation(*mGroup, [&](WZAnimation& record) {
        steps.push_back({&record, record.mPhase, record.Describe(), record.mKind});
    });
    return steps;
}

bool CGroupAnimationPageNew::AddStep(const CString& phase)
{
    CSelectAnimationDlg chooser(this);
    if (chooser.DoModal() != IDOK)
        return false;
    // Phase and kind are set before the sheet opens, since it takes its title and its page from
    // them. Until release hands the record to the group, the unique_ptr owns it, so a cancelled
    // sheet frees it.
    auto record = std::make_unique<WZAnimation>(mGroup);
    record->mPhase = phase;
    record->mKind = chooser.mKind;
    if (!ShowAnimationSetupSheet(*record, *mGroup, this))
        return false;
    qvx::AddAnimation(*mGroup, record.release());
    return true;
}

void CGroupAnimationPageNew::RemoveStep(CObject* record)
{
    qvx::RemoveAnimation(*mGroup, static_cast<WZAnimation*>(record));
}

bool CGroupAnimationPageNew::EditStep(CObject* record, CString& description)
{
    auto* step = static_cast<WZAnimation*>(record);
    // The sheet works on a copy, so cancelling leaves the step as it was. On OK the values go back
    // into the same object, whose address the tree item holds.
    WZAnimation copy(mGroup);
    copy.CopyFrom(*step);
    if (!ShowAnimationSetupSheet(copy, *mGroup, this))
        return false;
    step->CopyFrom(copy);
    description = step->Describe();
    return true;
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
    // A phase gives a null record here: nothing moves, but the tree is still refilled. For a step,
    // the record pointer outlives the refill, unlike its item, and brings the selection back so
    // that the step can be moved again.
    auto* record = static_cast<WZAnimation*>(RecordOf(item));
    mSelectAfterFill = record;
    if (record != nullptr && qvx::MoveAnimation(*mGroup, record, up))
        SetModified();
    FillTree();
}

// ---------------------------------------------------------------- the older page

CGroupAnimationPage::CGroupAnimationPage(WZGroup* group) : CGroupPhasePage(kTemplate, group) {}

BOOL CGroupAnimationPage::OnInitDialog()
{
    CGroupPhasePage::OnInitDialog();
    if (mGroup == nullptr)
        return TRUE;
    // The starting state comes from IsAnimating and not from the flag the newer page uses.
    mRunning = qvx::IsAnimating(*mGroup, nullptr) ? 1 : 0;
    CheckDlgButton(kRunningCheck, mRunning != 0 ? BST_CHECKED : BST_UNCHECKED);
    FillTree();
    return TRUE;
}

void CGroupAnimationPage::OnOK()
{
    if (mGroup != nullptr)
        qvx::SetAnimationDataRunning(*mGroup, mRunning != 0);
    CGroupPhasePage::OnOK();
}

std::vector<CGroupPhasePage::Step> CGroupAnimationPage::Steps() const
{
    std::vector<Step> steps;
    qvx::ForEachAnimationData(*mGroup, [&](WZAnimationData& record) {
        steps.push_back({&record, record.mPhase, record.Describe(mDoc), record.mKind});
    });
    return steps;
}

bool CGroupAnimationPage::AddStep(const CString& phase)
{
    CSelectAnimationDataDlg chooser(this);
    if (chooser.DoModal() != IDOK)
        return false;
    auto record = std::make_unique<WZAnimationData>();
    record->mPhase = phase;
    record->mKind = chooser.mKind;
    if (!ShowAnimationRotateSheet(*record, *mGroup, this))
        return false;
    // Ownership passes to the group here; leaving earlier destroys the record with its unique_ptr.
    qvx::AddAnimationData(*mGroup, record.release());
    return true;
}

void CGroupAnimationPage::RemoveStep(CObject* record)
{
    qvx::RemoveAnimationData(*mGroup, static_cast<WZAnimationData*>(record));
}

bool CGroupAnimationPage::EditStep(CObject* record, CString& description)
{
    auto* step = static_cast<WZAnimationData*>(record);
    WZAnimationData copy(*step);
    if (!ShowAnimationRotateSheet(copy, *mGroup, this))
        return false;
    step->CopyFrom(copy);
    description = step->Describe(mDoc);
    return true;
}

std::vector<std::unique_ptr<CPropertyPage>> MakeGroupAnimationPages(WZGroup& group)
{
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return pages;
    // Both preferences may be on, which gives two pages with the older one first; with both off
    // the list is empty. The pages keep a pointer to the group, so it must outlive them.
    if (prefs->mAnimationEditing != 0)
        pages.push_back(std::make_unique<CGroupAnimationPage>(&group));
    if (prefs->mAnimationEditingNew != 0)
        pages.push_back(std::make_unique<CGroupAnimationPageNew>(&group));
    return pages;
}
