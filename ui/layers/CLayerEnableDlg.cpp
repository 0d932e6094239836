/*
 * Runs the layer manager dialog, whose list rows carry pointers to the document's own WZLayer
 * objects, so edits reach the document at once. OnNotify and OnCommand route input to handlers
 * that change a layer or a layer set, rebuild the affected rows or combos from the document and,
 * where a redraw is due, call SetPending to enable Apply. Cancel therefore undoes no layer change:
 * both ways out run OnApply, and OK also stores the option boxes. Row and combo pointers go stale
 * when a layer or set is removed, so a rebuild must follow each removal before they are read
 * again.
 */
#include "ui/layers/CLayerEnableDlg.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "ui/layers/CLayerChooseDlg.h"
#include "ui/layers/CLayerListName.h"
#include "ui/layers/CsvExport.h"
#include "ui/layers/LayerDialogResources.h"
#include "ui/layers/LayerListExport.h"
#include "ui/layers/LayerPropertyPage.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

using namespace qvx::ui::layerdlg;

namespace {

constexpr UINT kSelectItemFirst = 5034;
constexpr UINT kLayerHoldsObjects = 5028;
constexpr UINT kLayerIsActive = 5029;
constexpr UINT kActivateVisible = 5091;
constexpr UINT kActivateFrozen = 5245;
constexpr UINT kFileExists = 5074;
constexpr UINT kCannotOpen = 5075;
constexpr UINT kActiveMustBeVisible = 5077;
constexpr UINT kDuplicateSetName = 5410;
constexpr UINT kAskRemoveSet = 5411;
constexpr UINT kCannotRemoveBuiltIn = 5412;
constexpr UINT kCannotUpdateBuiltIn = 5516;
constexpr UINT kSelectPlaceholder = 5518;
constexpr UINT kUpdatePlaceholder = 5519;
// Unlike the identifiers above, these two are window messages; SendToMainFrame sends them with the
// document's address in lParam.
constexpr UINT kDocumentChanged = 0x8834;
constexpr UINT kCurrentLayerChanged = 0x8836;
// A click at x 0 to 14 in the list counts as a hit on the visibility box; from 15 on it is an
// ordinary click.
constexpr int kStateIconWidth = 15;
// Pixels of this colour become transparent when the pictures join the image list, so no visible
// part of a picture may use it.
constexpr COLORREF kImageMask = RGB(255, 0, 255);

// Adds a text just for those identifiers the string table does not hold yet, so texts already
// present win. The once flag limits the work to the first dialog the process creates.
void EnsureLayerDialogStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::pair<UINT, const char*> texts[] = {
            {kSelectItemFirst, "Please select an item before performing this action."},
            {kLayerHoldsObjects, "There are still objects in this layer.\nPlease remove all objects before removing the layer."},
            {kLayerIsActive, "This layer is active.\nPlease activate another layer."},
            {kActivateVisible, "This layer is not visible.\n\nDo you want to activate this layer and make it visible?"},
            {kActivateFrozen, "You cannot activate a frozen layer.\nDo you wish to allow edits in this layer?"},
            {kFileExists, "File %1 already exists.\nReplace the file?"},
            {kCannotOpen, "Could not open file %1"},
            {kActiveMustBeVisible, "The active layer must be visible."},
            {kDuplicateSetName, "A Layer List with the same name already exists"},
            {kAskRemoveSet, "Do you want to delete Layer List '%s'?"},
            {kCannotRemoveBuiltIn, "You cannot remove this permanent Layer List"},
            {kCannotUpdateBuiltIn, "You cannot update this permanent Layer List"},
            {kSelectPlaceholder, " --- Select new list ---"},
            {kUpdatePlaceholder, "  --- Update a list ---"},
        };
        for (const auto& [id, text] : texts) {
            if (!StringTable::Contains(id))
                StringTable::Set(id, CString(text));
        }
    });
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// SendMessage returns after the frame has handled the message, so the document must already be in
// its new state when this is called. Without a main window nothing is sent.
void SendToMainFrame(UINT message, CDocInfo& doc)
{
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
        main->SendMessage(message, 0, reinterpret_cast<LPARAM>(&doc));
}

// The row menu: its commands and the layer switches the flag commands flip.
enum : UINT {
    kActivate = 34361, kRemove = 32781, kFlipFrozen = 34491, kFlipReferences = 34487, kFlipAsTrack = 34489,
    kFlipContourLines = 34493, kFlipDocumentMap = 34488, kFlipSmoothShade = 34492, kProperties = 34490,
    kCopyFromLayer = 34565,
};

// The member pointer lets one table drive both the check marks in ShowLayerMenu and the flipping
// in OnLayerMenuCommand, so a new switch needs a row here rather than new code in both.
struct LayerSwitch {
    UINT id;
    const char* text;
    BYTE WZLayer::*flag;
};

constexpr LayerSwitch kLayerSwitches[] = {
    {kFlipFrozen, "&Frozen", &WZLayer::mFrozen},
    {kFlipReferences, "Allow &references while frozen", &WZLayer::mAllowReferencesWhileFrozen},
    {kFlipAsTrack, "&Create new objects as Track", &WZLayer::mNewObjectsAsTrack},
    {kFlipContourLines, "&Hide lines around contour planes in 2D", &WZLayer::mHideContourPlaneLines},
    {kFlipDocumentMap, "&Include in Document Map", &WZLayer::mInDocumentMap},
    {kFlipSmoothShade, "&Smooth Shade Layer", &WZLayer::mSmoothShadeAll},
};

// State pictures count from 1, as 0 means no picture. The macro shifts the number into bits 12 to
// 15: a visible layer gives 2, thus 0x2000, and a hidden one 0x1000.
UINT VisibilityState(const WZLayer& layer)
{
    return INDEXTOSTATEIMAGEMASK(layer.mVisible ? 2 : 1);
}

} // namespace

BEGIN_MESSAGE_MAP(CLayerEnableDlg, CDialog)
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CLayerEnableDlg::CLayerEnableDlg(CDocInfo& doc, const CAppProfile* profile)
    : CDialog(qvx::ui::kLayerEnableTemplate),
      mDoc(doc),
      mProfile(profile),
      mPlacement(profile, {"LayerListDlgWidth", "LayerListDlgHeight", "LayerListDlgLeft", "LayerListDlgTop"})
{
    qvx::ui::LoadLayerDialogResources();
    EnsureLayerDialogStrings();
}

// The order matters: controls are subclassed before they are used, columns exist before rows are
// inserted, and the rows exist before one is selected. UpdateButtons reads the set combo and the
// selection, so it runs after both are filled.
BOOL CLayerEnableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mDoc.CountLayerContents();
    mList.SubclassDlgItem(kList, this);
    mSets.SubclassDlgItem(kSetCombo, this);
    mUpdates.SubclassDlgItem(kUpdateCombo, this);
    CreateStateImages();
    InsertColumns();
    FillList();
    LoadOptions();
    PlaceWindow();
    // A stored row beyond the end falls back to the first: 7 saved with 5 layers now present
    // selects row 0. With an empty list SelectRow does nothing.
    const int saved = mProfile ? static_cast<int>(mProfile->GetProfileInt("Settings", "LayerListDlgSelection", 0)) : 0;
    SelectRow(saved < mList.GetItemCount() ? saved : 0);
    FillSetCombos(CString());
    UpdateButtons();
    GetDlgItem(kApply)->EnableWindow(FALSE);
    // Until this point OnMove and OnSize store nothing, so the moves made while the dialog is
    // created and placed are not saved as the user's choice.
    mInitialised = true;
    mPlacement.MarkPlaced();
    GotoDlgCtrl(&mList);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus away from the list.
    return FALSE;
}

void CLayerEnableDlg::CreateStateImages()
{
    // Two 16-pixel pictures: an empty box for a hidden layer, a filled one for a visible layer.
    CClientDC screen(this);
    CDC memory;
    CBitmap pictures;
    if (!memory.CreateCompatibleDC(&screen) || !pictures.CreateCompatibleBitmap(&screen, 32, 16))
        return;
    CBitmap* old = memory.SelectObject(&pictures);
    memory.FillSolidRect(0, 0, 32, 16, kImageMask);
    for (int image = 0; image < 2; ++image) {
        const int left = image * 16;
        // A white square inside a black one leaves a frame one pixel wide. For the second picture
        // left is 16, so the frame spans x 18 to 29 and the green filling x 21 to 26.
        memory.FillSolidRect(left + 2, 2, 12, 12, RGB(0, 0, 0));
        memory.FillSolidRect(left + 3, 3, 10, 10, RGB(255, 255, 255));
        if (image == 1)
            memory.FillSolidRect(left + 5, 5, 6, 6, RGB(0, 128, 0));
    }
    // A bitmap still selected into a device context cannot be reliably added to an image list, so
    // it is released first.
    memory.SelectObject(old);
    mStateImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    mStateImages.Add(&pictures, kImageMask);
    // The control refers to the image list by handle, which is why the list is a member and not a
    // local.
    mList.SetImageList(&mStateImages, LVSIL_STATE);
}

// Flags are gathered in the order the columns are inserted, so the format at index n belongs to
// column n. LayerRowTexts must deliver its texts in this same order.
void CLayerEnableDlg::InsertColumns()
{
    std::vector<WORD> formats;
    int index = 0;
    for (const qvx::ui::LayerColumn& column : qvx::ui::LayerColumns()) {
        mList.InsertColumn(index++, column.title, column.align, column.width);
        formats.push_back(column.flags);
    }
    mList.SetColumnFormats(formats);
}

// Rebuilds all rows in the order of the document's layer list. The selection is lost with the old
// rows, so callers that need one go through RefreshList or SelectRow afterwards.
void CLayerEnableDlg::FillList()
{
    mList.DeleteAllItems();
    std::vector<COLORREF> colours;
    int row = 0;
    for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr; ++row) {
        auto* layer = static_cast<WZLayer*>(mDoc.mLayers.GetNext(pos));
        const std::vector<CString> texts = qvx::ui::LayerRowTexts(mDoc, *layer);
        // The layer's address travels as the row's item data, from which RowLayer gets it back.
        // The state mask covers just the picture bits, so a new row starts unselected.
        mList.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_STATE, row, texts[0].GetString(), VisibilityState(*layer),
            LVIS_STATEIMAGEMASK, 0, reinterpret_cast<LPARAM>(layer));
        for (int column = 1; column < static_cast<int>(texts.size()); ++column)
            mList.SetItemText(row, column, texts[static_cast<size_t>(column)].GetString());
        colours.push_back(layer->mColor);
    }
    mList.SetRowColors(colours);
    // With registry key K and profile name P the widths live under Software\K\P\LayerListWidths.
    // Without a profile or key the list gets no place to keep them.
    if (mProfile != nullptr && !mProfile->GetRegistryKey().IsEmpty())
        mList.RestoreColumnWidths("Software\\" + mProfile->GetRegistryKey() + "\\" + mProfile->GetProfileName() +
                                  "\\LayerListWidths");
}

// Clamps the wanted row to what is left after the rebuild: with 5 rows, 5 becomes 4 and -1 becomes
// 0. An empty list ends up with no selection, as SelectRow rejects the index.
void CLayerEnableDlg::RefreshList(int row)
{
    FillList();
    const int last = mList.GetItemCount() - 1;
    SelectRow(row < 0 ? 0 : std::min(row, last));
    UpdateButtons();
}

// Out-of-range rows give null, so callers can pass on the -1 that SelectedRow and mMenuRow use for
// "none" and test the result alone.
WZLayer* CLayerEnableDlg::RowLayer(int row) const
{
    if (row < 0 || row >= mList.GetItemCount())
        return nullptr;
    return reinterpret_cast<WZLayer*>(mList.GetItemData(row));
}

int CLayerEnableDlg::SelectedRow() const
{
    return mList.GetNextItem(-1, LVNI_SELECTED);
}

// Adds to the selection without clearing other rows; a caller that wants a single row selected on
// a filled list clears first, as the double click does. The focus moves along, so a keyboard
// context menu opens for this row.
void CLayerEnableDlg::SelectRow(int row)
{
    if (row < 0 || row >= mList.GetItemCount())
        return;
    mList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    mList.EnsureVisible(row, FALSE);
}

void CLayerEnableDlg::SetPending()
{
    mPending = true;
    GetDlgItem(kApply)->EnableWindow(TRUE);
}

// Changes the row in place instead of calling RefreshList, because the space key handler walks the
// selected rows while calling this and a rebuild would drop that selection. The current layer is
// refused, which keeps it visible.
void CLayerEnableDlg::ToggleVisibility(int row)
{
    WZLayer* layer = RowLayer(row);
    if (layer == nullptr)
        return;
    if (layer == mDoc.mCurrentLayer) {
        AfxMessageBox(kActiveMustBeVisible);
        return;
    }
    layer->mVisible = layer->mVisible ? 0 : 1;
    mList.SetItemState(row, VisibilityState(*layer), LVIS_STATEIMAGEMASK);
    mList.RedrawItems(row, row);
    mList.EnsureVisible(row, FALSE);
    SetPending();
}

BOOL CLayerEnableDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kList))
        return CDialog::OnNotify(wParam, lParam, pResult);
    // Space flips each selected row on its own, so a mixed selection stays mixed: visible rows
    // become hidden and hidden ones visible.
    if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE) {
        for (POSITION pos = mList.GetFirstSelectedItemPosition(); pos != nullptr;)
            ToggleVisibility(mList.GetNextSelectedItem(pos));
        return TRUE;
    }
    if (header->code == NM_DBLCLK) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        if (row >= 0) {
            // Index -1 addresses all rows, so the selection is cleared before the clicked row
            // alone is selected and edited.
            mList.SetItemState(-1, 0, LVIS_SELECTED);
            SelectRow(row);
            EditLayer(row);
        }
        return TRUE;
    }
    if (header->code == NM_CLICK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // A click on empty space reports item -1 and toggles nothing, but the buttons are still
        // brought up to date.
        if (click->iItem >= 0 && click->ptAction.x < kStateIconWidth)
            ToggleVisibility(click->iItem);
        UpdateButtons();
        return TRUE;
    }
    // Not consumed here: after the buttons follow the new selection, the notification still goes
    // to the base class.
    if (header->code == LVN_ITEMCHANGED)
        UpdateButtons();
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Combo changes are taken first, since their code is not BN_CLICKED. That code is 0, the same as
// for a menu command, so row menu commands arriving as WM_COMMAND also pass the check and are
// tried before the button identifiers.
BOOL CLayerEnableDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == kSetCombo) {
        OnApplySet();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kUpdateCombo) {
        OnUpdateSet();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    if (OnLayerMenuCommand(id))
        return TRUE;
    switch (id) {
    case kAddLayer: AddLayer(); return TRUE;
    case kModifyLayer: EditLayer(SelectedRow()); return TRUE;
    case kNewSet: OnNewSet(); return TRUE;
    case kRemoveSet: OnRemoveSet(); return TRUE;
    case kMoveUp: OnMoveUp(); return TRUE;
    case kMoveDown: OnMoveDown(); return TRUE;
    case kExport: OnExport(); return TRUE;
    case kApply: OnApply(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// ComboSet gives null for the placeholder entry, so Remove is enabled just for a real set that is
// not permanent. Move and Modify need a selected row.
void CLayerEnableDlg::UpdateButtons()
{
    const CLayerList* shown = ComboSet(mSets);
    GetDlgItem(kRemoveSet)->EnableWindow(shown != nullptr && !shown->mPermanent);
    const bool selected = SelectedRow() >= 0;
    for (int id : {kMoveUp, kMoveDown})
        GetDlgItem(id)->EnableWindow(selected);
    GetDlgItem(kModifyLayer)->EnableWindow(selected);
}

// From here on the boxes hold the working values: OnApplySet reads them directly, and the document
// receives them when OK calls StoreOptions. The group box shows the inverse of its document flag.
void CLayerEnableDlg::LoadOptions()
{
    CheckDlgButton(kEditActiveOnly, mDoc.mOnlyCurrentLayerEditable ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kKeepVisible, mDoc.KeepVisibleLayers() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kKeepFrozen, mDoc.KeepFrozenLayers() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kReactivate, mDoc.ReactivateLastLayer() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kGroupLayer, mDoc.mMultiLayerGroups ? BST_UNCHECKED : BST_CHECKED);
}

void CLayerEnableDlg::StoreOptions()
{
    mDoc.mOnlyCurrentLayerEditable = IsDlgButtonChecked(kEditActiveOnly) == BST_CHECKED;
    // The file keeps these in its switch bytes; the last one as its inverse.
    mDoc.SetSwitch(2, 6, IsDlgButtonChecked(kKeepVisible) == BST_CHECKED);
    mDoc.SetSwitch(4, 6, IsDlgButtonChecked(kKeepFrozen) == BST_CHECKED);
    mDoc.SetSwitch(2, 7, IsDlgButtonChecked(kReactivate) != BST_CHECKED);
    mDoc.mMultiLayerGroups = IsDlgButtonChecked(kGroupLayer) != BST_CHECKED;
}

void CLayerEnableDlg::PlaceWindow()
{
    // LayoutControls subtracts these margins from the client size to get the list's size, so they
    // must be known before its first call.
    mMargins = mPlacement.Place(*this, mList);
    CRect client;
    GetClientRect(&client);
    LayoutControls(client.Width(), client.Height());
}

// The list takes the room the dialog gains; the set controls stay right of it, the options, Apply
// and OK below it.
void CLayerEnableDlg::LayoutControls(int cx, int cy)
{
    if (mList.GetSafeHwnd() == nullptr)
        return;
    CRect list;
    mList.GetWindowRect(&list);
    ScreenToClient(&list);
    // The shifts come from the list's present rectangle and so must be computed before it moves.
    // With the list from x 10 to 310, a client width of 500 and a margin of 150, width is 350 and
    // dx is 10 + 350 - 310 = 50. A second call at the same size gives 0, so shifts do not add up.
    // The minimum of 60 by 40 keeps the list from vanishing.
    const int width = std::max(60, cx - mMargins.cx);
    const int height = std::max(40, cy - mMargins.cy);
    const int dx = list.left + width - list.right;
    const int dy = list.top + height - list.bottom;
    mList.MoveWindow(list.left, list.top, width, height);
    const int rightOf[] = {kSetsGroup, kSetCombo, kUpdateCombo, kNewSet, kRemoveSet, kKeepVisible, kKeepFrozen, kReactivate, kExport};
    const int below[] = {kEditActiveOnly, kGroupLayer};
    const int corner[] = {kApply, IDOK};
    const auto shift = [this](int id, int byX, int byY) {
        CWnd* item = GetDlgItem(id);
        if (item == nullptr)
            return;
        CRect r;
        item->GetWindowRect(&r);
        ScreenToClient(&r);
        r.OffsetRect(byX, byY);
        item->MoveWindow(&r);
    };
    for (int id : rightOf)
        shift(id, dx, 0);
    for (int id : below)
        shift(id, 0, dy);
    for (int id : corner)
        shift(id, dx, dy);
    Invalidate();
}

void CLayerEnableDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (mInitialised)
        mPlacement.SaveMove(x, y);
}

void CLayerEnableDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a client size of zero; laying out for it would shrink the list to
    // its minimum, and the useless size would be saved.
    if (!mInitialised || type == SIZE_MINIMIZED)
        return;
    LayoutControls(cx, cy);
    CRect window;
    GetWindowRect(&window);
    mPlacement.SaveSize(window.Width(), window.Height());
}

CLayerList* CLayerEnableDlg::FindSet(const CString& name) const
{
    for (POSITION pos = mDoc.mLayerSets.GetHeadPosition(); pos != nullptr;) {
        auto* set = static_cast<CLayerList*>(mDoc.mLayerSets.GetNext(pos));
        if (set->mName == name)
            return set;
    }
    return nullptr;
}

// Null means either that nothing is selected or that the placeholder is, whose data pointer is
// null; callers treat both as "no set".
CLayerList* CLayerEnableDlg::ComboSet(CComboBox& combo) const
{
    const int index = combo.GetCurSel();
    if (index < 0)
        return nullptr;
    return static_cast<CLayerList*>(combo.GetItemDataPtr(index));
}

// Data is attached at the index AddString returns, because a sorting combo may place the text
// anywhere; for the same reason the placeholder is found by its text and not assumed at index 0.
// Permanent sets are left out of the update combo. SetCurSel sends no CBN_SELCHANGE, so refilling
// never applies or updates a set.
void CLayerEnableDlg::FillSetCombos(const CString& shown)
{
    mSets.ResetContent();
    mUpdates.ResetContent();
    mSets.SetItemDataPtr(mSets.AddString(Text(kSelectPlaceholder).GetString()), nullptr);
    mUpdates.SetItemDataPtr(mUpdates.AddString(Text(kUpdatePlaceholder).GetString()), nullptr);
    for (POSITION pos = mDoc.mLayerSets.GetHeadPosition(); pos != nullptr;) {
        auto* set = static_cast<CLayerList*>(mDoc.mLayerSets.GetNext(pos));
        mSets.SetItemDataPtr(mSets.AddString(set->mName.GetString()), set);
        if (!set->mPermanent)
            mUpdates.SetItemDataPtr(mUpdates.AddString(set->mName.GetString()), set);
    }
    const int found = shown.IsEmpty() ? -1 : mSets.FindStringExact(-1, shown.GetString());
    mSets.SetCurSel(found >= 0 ? found : mSets.FindStringExact(-1, Text(kSelectPlaceholder).GetString()));
    // Returning to the placeholder lets the user pick the same set again and still cause a
    // selection change.
    mUpdates.SetCurSel(mUpdates.FindStringExact(-1, Text(kUpdatePlaceholder).GetString()));
}

void CLayerEnableDlg::OnApplySet()
{
    const CLayerList* set = ComboSet(mSets);
    if (set == nullptr)
        return;
    // The boxes as they stand now decide, even if OK has not stored them in the document yet.
    CLayerList::ApplyOptions options;
    options.keepVisible = IsDlgButtonChecked(kKeepVisible) == BST_CHECKED;
    options.keepFrozen = IsDlgButtonChecked(kKeepFrozen) == BST_CHECKED;
    options.reactivate = IsDlgButtonChecked(kReactivate) == BST_CHECKED;
    set->ApplyToLayers(mDoc, options);
    // The argument is evaluated before the rebuild, so the row that was selected is selected
    // again.
    RefreshList(SelectedRow());
    if (!set->mPermanent)
        SendToMainFrame(kCurrentLayerChanged, mDoc);
    SetPending();
}

void CLayerEnableDlg::OnUpdateSet()
{
    if (ComboSet(mUpdates) == nullptr)
        return;
    CString name;
    mUpdates.GetLBText(mUpdates.GetCurSel(), name);
    CLayerList* set = FindSet(name);
    if (set == nullptr)
        return;
    if (set->mPermanent)
        AfxMessageBox(kCannotUpdateBuiltIn);
    else
        set->CaptureLayers(mDoc, false);
    // Shows the updated set in the first combo without applying it, and puts the update combo back
    // on its placeholder.
    FillSetCombos(name);
    UpdateButtons();
}

void CLayerEnableDlg::OnNewSet()
{
    CLayerListName ask;
    if (ask.DoModal() != IDOK)
        return;
    if (FindSet(ask.mName) != nullptr) {
        AfxMessageBox(kDuplicateSetName);
        return;
    }
    auto set = std::make_unique<CLayerList>();
    set->mName = ask.mName;
    set->CaptureLayers(mDoc, true);
    // The document's list takes a plain pointer. The unique_ptr lets go after AddTail has
    // returned, so the set is not leaked if that call throws; from then on the set lives until
    // OnRemoveSet or the document disposes of it.
    mDoc.mLayerSets.AddTail(set.get());
    set.release();
    FillSetCombos(ask.mName);
    UpdateButtons();
}

void CLayerEnableDlg::OnRemoveSet()
{
    CLayerList* set = ComboSet(mSets);
    if (set == nullptr)
        return;
    if (set->mPermanent) {
        AfxMessageBox(kCannotRemoveBuiltIn);
        return;
    }
    CString question;
    question.Format(Text(kAskRemoveSet).GetString(), set->mName.GetString());
    if (AfxMessageBox(question.GetString(), MB_YESNO) != IDYES)
        return;
    // The set is unlinked before it is deleted, so the document's list never holds a dead pointer.
    // The combos still do until FillSetCombos refills them, so that must come before UpdateButtons
    // reads the shown set.
    if (POSITION at = mDoc.mLayerSets.Find(set); at != nullptr)
        mDoc.mLayerSets.RemoveAt(at);
    delete set;
    FillSetCombos(CString());
    UpdateButtons();
}

void CLayerEnableDlg::OnMoveUp()
{
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(kSelectItemFirst);
        return;
    }
    if (row == 0)
        return;
    // With rows in document order the layer lands one row higher, so selecting row - 1 follows it
    // and repeated presses keep moving the same layer.
    mDoc.MoveLayerUp(RowLayer(row));
    RefreshList(row - 1);
    mList.SetFocus();
    SetPending();
}

void CLayerEnableDlg::OnMoveDown()
{
    const int row = SelectedRow();
    if (row < 0) {
        AfxMessageBox(kSelectItemFirst);
        return;
    }
    // Among 5 rows, row 4 is the last and keeps the selection; row 2 moves down and row 3 is
    // selected in its place.
    const bool last = row + 1 >= mList.GetItemCount();
    if (!last)
        mDoc.MoveLayerDown(RowLayer(row));
    RefreshList(last ? row : row + 1);
    mList.SetFocus();
    SetPending();
}

void CLayerEnableDlg::OnExport()
{
    CString path = mExportPath;
    if (path.IsEmpty()) {
        CString proposed = mTitle.IsEmpty() ? CString("Layers") : mTitle;
        // Cuts at the first dot, so a title "yard.v2.doc" proposes "yard.csv". A path chosen in
        // the dialog is not stored in mExportPath, so the next export asks again.
        if (const int dot = proposed.Find('.'); dot >= 0)
            proposed = proposed.Left(dot);
        CFileDialog ask(FALSE, "csv", (proposed + ".csv").GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
            "Comma Separated Values files (*.csv)|*.csv|All files (*.*)|*.*||", this);
        ask.m_ofn.lpstrTitle = "Select output file";
        if (ask.DoModal() != IDOK)
            return;
        path = ask.GetPathName();
    } else if (std::filesystem::exists(path.str())) {
        // The file dialog asks about overwriting by itself; a preset path skips that dialog, so
        // the question is put here.
        CString question = Text(kFileExists);
        question.Replace("%1", path.GetString());
        if (AfxMessageBox(question.GetString(), MB_OKCANCEL) != IDOK)
            return;
    }
    BeginWaitCursor();
    const bool written = qvx::ui::WriteCsvFile(path.str(), qvx::ui::LayerListCsv(mDoc));
    EndWaitCursor();
    if (written)
        return;
    CString failed = Text(kCannotOpen);
    failed.Replace("%1", path.GetString());
    AfxMessageBox(failed.GetString());
}

// A right click on a row, or Shift+F10 and the menu key on the focused one.
void CLayerEnableDlg::OnContextMenu(CWnd* window, CPoint screen)
{
    if (window == nullptr || window->GetSafeHwnd() != mList.GetSafeHwnd())
        return;
    // For a keyboard request the call also replaces screen with a point at the row's label, so it
    // must run before the menu is shown. The row is kept because the commands work on mMenuRow,
    // not on the selection.
    mMenuRow = mList.ContextMenuRow(screen);
    if (mMenuRow >= 0)
        ShowLayerMenu(screen);
}

void CLayerEnableDlg::ShowLayerMenu(CPoint screen)
{
    const WZLayer* layer = RowLayer(mMenuRow);
    CMenu menu;
    if (layer == nullptr || !menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, kActivate, "&Activate");
    menu.AppendMenu(MF_STRING, kRemove, "Remo&ve");
    menu.AppendMenu(MF_SEPARATOR);
    for (const LayerSwitch& item : kLayerSwitches)
        menu.AppendMenu(MF_STRING | (layer->*item.flag ? MF_CHECKED : MF_UNCHECKED), item.id, item.text);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCopyFromLayer, "Copy properties from another &Layer...");
    menu.AppendMenu(MF_STRING, kProperties, "&Properties...");
    // The chosen command runs before any key typed after it.
    const int chosen = static_cast<int>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, this));
    // With TPM_RETURNCMD the choice comes back as the return value; 0 means the menu closed
    // without one.
    if (chosen != 0)
        OnLayerMenuCommand(chosen);
}

// Returns whether the identifier belongs to the row menu, not whether anything was done: OnCommand
// goes on to the dialog's buttons when it is false. A known command with no layer behind mMenuRow
// still returns true.
bool CLayerEnableDlg::OnLayerMenuCommand(int id)
{
    WZLayer* layer = RowLayer(mMenuRow);
    if (id == kProperties) {
        EditLayer(mMenuRow);
        return true;
    }
    if (id == kCopyFromLayer) {
        if (layer != nullptr) {
            CLayerChooseDlg chooser(*layer, this);
            chooser.DoModal();
            RefreshList(mMenuRow);
            SetPending();
        }
        return true;
    }
    if (id != kActivate && id != kRemove && std::none_of(std::begin(kLayerSwitches), std::end(kLayerSwitches),
                                                         [id](const LayerSwitch& item) { return item.id == static_cast<UINT>(id); }))
        return false;
    if (layer == nullptr)
        return true;
    if (id == kActivate) {
        ActivateLayer(*layer);
        return true;
    }
    if (id == kRemove) {
        RemoveLayer(*layer);
        return true;
    }
    for (const LayerSwitch& item : kLayerSwitches) {
        if (item.id == static_cast<UINT>(id))
            layer->*item.flag = layer->*item.flag ? 0 : 1;
    }
    RefreshList(mMenuRow);
    // Only the contour lines change the drawing.
    if (id == kFlipContourLines)
        SetPending();
    return true;
}

// The user must agree to unfreeze or show the layer before it is activated, so it is editable and
// visible by the time SetCurrentLayer runs.
void CLayerEnableDlg::ActivateLayer(WZLayer& layer)
{
    if (layer.mFrozen) {
        if (AfxMessageBox(kActivateFrozen, MB_OKCANCEL) != IDOK)
            return;
        layer.mFrozen = 0;
    }
    if (!layer.mVisible) {
        if (AfxMessageBox(kActivateVisible, MB_OKCANCEL) != IDOK)
            return;
        layer.mVisible = 1;
    }
    mDoc.SetCurrentLayer(&layer);
    SendToMainFrame(kCurrentLayerChanged, mDoc);
    RefreshList(mMenuRow);
    SetPending();
}

void CLayerEnableDlg::RemoveLayer(WZLayer& layer)
{
    if (layer.mObjectCount > 0) {
        AfxMessageBox(kLayerHoldsObjects);
        return;
    }
    if (&layer == mDoc.mCurrentLayer) {
        AfxMessageBox(kLayerIsActive);
        return;
    }
    // After this call neither the reference nor the row's stored pointer may be used. Refreshing
    // with the old row number selects the layer that moved up into its place, or the new last row.
    mDoc.RemoveLayer(&layer);
    SendToMainFrame(kCurrentLayerChanged, mDoc);
    RefreshList(mMenuRow);
    SetPending();
}

// The new layer goes after the selected one and becomes the active layer, as the document's own
// command makes it.
void CLayerEnableDlg::AddLayer()
{
    bool clearancesChanged = false;
    WZLayer* added = AddLayerThroughSheet(mDoc, RowLayer(SelectedRow()), this, &clearancesChanged, mTextures);
    // Collected over all sheets opened in this dialog: once true it stays true, even if a later
    // sheet changes no clearances.
    mClearancesChanged = mClearancesChanged || clearancesChanged;
    if (added == nullptr)
        return;
    mDoc.SetCurrentLayer(added);
    mDoc.MarkModified();
    SendToMainFrame(kCurrentLayerChanged, mDoc);
    const POSITION at = mDoc.mLayers.Find(added);
    int row = 0;
    // Counts the layers ahead of the new one, which is its row in a list filled in document order:
    // with two before it, row is 2.
    for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr && pos != at; mDoc.mLayers.GetNext(pos))
        ++row;
    RefreshList(row);
    SetPending();
}

// Shared by the Modify button, the double click and the row menu; a row without a layer leads to
// the message. When the sheet reports no change, the rows and the pending state stay as they are.
void CLayerEnableDlg::EditLayer(int row)
{
    WZLayer* layer = RowLayer(row);
    if (layer == nullptr) {
        AfxMessageBox(kSelectItemFirst);
        return;
    }
    bool clearancesChanged = false;
    if (ModifyLayerThroughSheet(*layer, this, &clearancesChanged, mTextures)) {
        mClearancesChanged = mClearancesChanged || clearancesChanged;
        SendToMainFrame(kDocumentChanged, mDoc);
        RefreshList(row);
        SetPending();
    }
    UpdateButtons();
}

void CLayerEnableDlg::OnApply()
{
    if (mPending && mRedraw)
        mRedraw();
    mPending = false;
    GetDlgItem(kApply)->EnableWindow(FALSE);
    // A disabled button that keeps the focus would leave the keyboard without effect, so the focus
    // moves on to OK.
    GotoDlgCtrl(GetDlgItem(IDOK));
}

void CLayerEnableDlg::OnOK()
{
    OnApply();
    StoreOptions();
    if (mProfile != nullptr)
        mProfile->WriteProfileInt("Settings", "LayerListDlgSelection", std::max(0, SelectedRow()));
    // Sent after StoreOptions, so the frame finds the new option values in the document.
    SendToMainFrame(kDocumentChanged, mDoc);
    EndDialog(IDOK);
}

// Differs from OK in that the option boxes are dropped and the frame gets no message. Pending
// layer changes are still redrawn, as they are already in the document.
void CLayerEnableDlg::OnCancel()
{
    OnApply();
    if (mProfile != nullptr)
        mProfile->WriteProfileInt("Settings", "LayerListDlgSelection", std::max(0, SelectedRow()));
    EndDialog(IDCANCEL);
}
