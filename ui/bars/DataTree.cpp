/*
 * Fills a tree with one object's rows or a selection's summary, and turns clicks, keys and
 * finished label edits into changes of the document. Rows pass through mCache, which decides
 * between a full rebuild and rewriting single items; FillItems then brings the window in line,
 * with mItems[i] standing for cached row i. Typed text reaches the object through ApplyRowText,
 * while the layer and cut-and-fill rows open a chooser that changes the selection. An edit may put
 * a new copy in the object's place, so ShowObjectData runs again to move mObject to it.
 */
#include "ui/bars/DataTree.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/WinMessages.h"
#include "ui/layers/CLayerSelectDlg.h"
#include "ui/properties/CutAndFillSelectDlg.h"
#include "uikit/treelist/SECListEdit.h"

#include <algorithm>

namespace {

constexpr COLORREF kImageMask = RGB(255, 0, 255);
// IsChooserRow recognises its rows by these two icon numbers alone, so they must agree with the
// icons the rows carry.
constexpr int kIconLayerRow = 24;
constexpr int kIconCutAndFillRow = 29;

// A typed "Caption: value" keeps the value only; a bare value stays as it is.
CString ValueOfTyped(const DataRow& row, const CString& typed)
{
    // With the caption "Width" the prefix is "Width: ", 7 characters, so "Width: 120" gives "120"
    // and a plain "120" is returned whole. The prefix must match exactly and stand at the very
    // start.
    const CString prefix = row.caption + ": ";
    if (!row.caption.IsEmpty() && typed.Find(prefix) == 0)
        return typed.Mid(prefix.GetLength());
    return typed;
}

} // namespace

void CDataTree::ShowObjectData(WZObject* object, bool force)
{
    mObject = object;
    mObjectDocument = object != nullptr ? object->GetDocument() : nullptr;
    mSummaryOf = nullptr;
    if (!object) {
        mRebuilt = mCache.Show({}, DataRowCache::kSummaryKind, true);
        FillItems(true);
        return;
    }
    mRebuilt = mCache.Show(ReadObjectRows(*object), object->GetKind(), force);
    FillItems(mRebuilt);
}

// With mObject null, text edits and check-box flips are refused for summary rows; the choosers
// still work, because SelectionDocument looks at mSummaryOf first.
void CDataTree::ShowSelectionSummary(CDocInfo* doc)
{
    if (!doc) {
        Reset(CString());
        return;
    }
    mObject = nullptr;
    mObjectDocument = nullptr;
    mSummaryOf = doc;
    CString multiple;
    multiple.LoadString(5247);
    mRebuilt = mCache.Show(SelectionSummaryRows(*doc, multiple), DataRowCache::kSummaryKind, true);
    FillItems(true);
}

void CDataTree::Reset(const CString& title)
{
    mTitle = title;
    mObject = nullptr;
    mObjectDocument = nullptr;
    mSummaryOf = nullptr;
    mCache.Clear(DataRowCache::kSummaryKind);
    FillItems(true);
}

void CDataTree::ForgetDocument(const CDocInfo& doc)
{
    // Compares addresses without dereferencing mObject. The cast turns doc into its IDocumentModel
    // base, the type mObjectDocument is kept as.
    if (mSummaryOf == &doc || mObjectDocument == static_cast<const IDocumentModel*>(&doc))
        Reset(CString());
}

// The partial path relies on mItems matching the cached rows in number and order, as the last full
// rebuild left them. The heading takes mTitle during a full rebuild only, so a title given to
// SetTitle shows up at the next one.
void CDataTree::FillItems(bool rebuild)
{
    if (m_hWnd == nullptr)
        return;
    const std::vector<DataRow>& rows = mCache.Rows();
    if (mStates.m_hImageList == nullptr)
        CreateStateImages();
    // Objects without check boxes keep their labels where they were.
    const bool boxes = std::any_of(rows.begin(), rows.end(), [](const DataRow& row) { return row.check != DataRow::kNoCheckBox; });
    if (boxes != mBoxesShown)
        SetImageList(boxes ? &mStates : nullptr, LVSIL_STATE);
    mBoxesShown = boxes;
    if (!rebuild) {
        for (size_t index : mCache.Changed()) {
            SetItemText(mItems[index], 0, rows[index].Text());
            SetItemImage(mItems[index], rows[index].icon, rows[index].icon);
            SetItemState(mItems[index], INDEXTOSTATEIMAGEMASK(rows[index].check), TVIS_STATEIMAGEMASK);
        }
        Invalidate(FALSE);
        return;
    }
    DeleteAllItems();
    mItems.clear();
    mHeading = InsertItem(mTitle.GetString(), 0, 0);
    for (const DataRow& row : rows) {
        HTREEITEM item = InsertItem(row.Text().GetString(), row.icon, row.icon, mHeading);
        SetItemState(item, INDEXTOSTATEIMAGEMASK(row.check), TVIS_STATEIMAGEMASK);
        mItems.push_back(item);
    }
    Expand(mHeading, TVE_EXPAND);
    Invalidate(FALSE);
}

// Three 16-pixel pictures after the unused first: a clear box, a ticked box and none.
void CDataTree::CreateStateImages()
{
    CClientDC screen(this);
    CDC memory;
    CBitmap pictures;
    if (!memory.CreateCompatibleDC(&screen) || !pictures.CreateCompatibleBitmap(&screen, 64, 16))
        return;
    CBitmap* old = memory.SelectObject(&pictures);
    // The strip starts in the mask colour, so what is not painted over turns transparent. The last
    // picture, x 48 to 63, stays that way and serves kNoCheckBox, 3.
    memory.FillSolidRect(0, 0, 64, 16, kImageMask);
    for (int image : {DataRow::kCheckClear, DataRow::kCheckTicked}) {
        // The ticked box, 2, starts at x 32: a black square from 34, a white one from 35 that
        // leaves a one-pixel frame, and a black 6 by 6 mark from 37.
        const int left = image * 16;
        memory.FillSolidRect(left + 2, 2, 12, 12, RGB(0, 0, 0));
        memory.FillSolidRect(left + 3, 3, 10, 10, RGB(255, 255, 255));
        if (image == DataRow::kCheckTicked)
            memory.FillSolidRect(left + 5, 5, 6, 6, RGB(0, 0, 0));
    }
    // The bitmap has to leave the device context before the image list can take it.
    memory.SelectObject(old);
    mStates.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    mStates.Add(&pictures, kImageMask);
}

int CDataTree::RowIndexOf(HTREEITEM item) const
{
    for (size_t i = 0; i < mItems.size(); ++i) {
        if (mItems[i] == item)
            return static_cast<int>(i);
    }
    return -1;
}

BOOL CDataTree::NotifyBeginLabelEdit(int item, int subItem)
{
    const int index = RowIndexOf(GetItemAt(item));
    // Only an object's own rows that it lets the user change; TRUE refuses. Choosers drop down instead.
    if (subItem != 0 || index < 0 || IsChooserRow(static_cast<size_t>(index)) || mObject == nullptr || mCache.Rows()[static_cast<size_t>(index)].readOnly)
        return TRUE;
    return SECTreeCtrl::NotifyBeginLabelEdit(item, subItem);
}

// Applying the text can rebuild the tree with new items, so the position is resolved to a row
// again before the text is read back.
BOOL CDataTree::NotifyEndLabelEdit(int item, int subItem, CString* text, bool accept)
{
    const int index = RowIndexOf(GetItemAt(item));
    if (subItem != 0 || index < 0 || !accept || text == nullptr)
        return FALSE;
    if (!ApplyRowText(static_cast<size_t>(index), *text))
        return FALSE;
    // The label shows the edited object's own text of the row, never the typed one; refusing would
    // put back the text from before the edit.
    const int shown = RowIndexOf(GetItemAt(item));
    if (shown < 0)
        return FALSE;
    *text = mCache.Rows()[static_cast<size_t>(shown)].Text();
    return TRUE;
}

bool CDataTree::ApplyRowText(size_t index, const CString& text)
{
    if (mObject == nullptr || index >= mCache.Rows().size())
        return false;
    auto* doc = dynamic_cast<CDocInfo*>(mObject->GetDocument());
    if (doc == nullptr)
        return false;
    const DataRow& row = mCache.Rows()[index];
    // A tool's template is no object of the document: the value goes into it as it stands.
    if (!doc->ContainsObject(mObject)) {
        if (mObject->ApplyPropertyEdit(row.row, ValueOfTyped(row, text)) == 0)
            return false;
        // Tells ToggleRowCheck that the next flip is to keep the typed value, even when the flag
        // is already set.
        mEditedDirectly = true;
        ShowObjectData(mObject, false);
        return true;
    }
    WZObject* copy = ApplyDataEdit(*doc, *mObject, row.row, ValueOfTyped(row, text));
    if (copy == nullptr)
        return false;
    // The copy has taken the old object's place in the document, so mObject must follow it; a
    // later edit would otherwise go to the replaced object.
    ShowObjectData(copy, false);
    return true;
}

// A row whose flag is set goes to 0 on a flip. If a value was typed into the template just before,
// the same flip writes 1 and stores the value shown; mEditedDirectly is then cleared, so the flip
// after that goes to 0.
void CDataTree::ToggleRowCheck(size_t index)
{
    if (mObject == nullptr || index >= mCache.Rows().size())
        return;
    const DataRow row = mCache.Rows()[index];
    if (row.check == DataRow::kNoCheckBox)
        return;
    if (mObject->GetPropertyFlag(row.row) != 0 && !mEditedDirectly) {
        mObject->SetPropertyFlag(row.row, 0);
    } else {
        mObject->SetPropertyFlag(row.row, 1);
        mObject->SetKindPropertyValue(row.row, row.value, mObject->GetDocument());
    }
    mEditedDirectly = false;
    ShowObjectData(mObject, false);
}

void CDataTree::OnKeySpace(int focus, int subItem, bool shift, bool ctrl)
{
    const int index = RowIndexOf(GetItemAt(focus));
    if (index >= 0 && mCache.Rows()[static_cast<size_t>(index)].check != DataRow::kNoCheckBox) {
        ToggleRowCheck(static_cast<size_t>(index));
        return;
    }
    SECTreeCtrl::OnKeySpace(focus, subItem, shift, ctrl);
}

// Works from the cursor's present position. A hit on the check box, the expand button or the space
// beside the label gives -1.
int CDataTree::ClickedRow()
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    UINT where = 0;
    const int index = RowIndexOf(HitTest(point, &where));
    return index >= 0 && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) != 0 ? index : -1;
}

// A right click is answered here without the base class; other codes go on to it once the row has
// been handled.
LRESULT CDataTree::SendNotify(UINT code)
{
    if (code == NM_RCLICK) {
        CPoint screen;
        ::GetCursorPos(&screen);
        ShowRowMenu(screen);
        return 1;
    }
    if (code == NM_CLICK) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        UINT where = 0;
        HTREEITEM item = HitTest(point, &where);
        const int index = RowIndexOf(item);
        // An ordinary row needs to have been selected at the press: with row 2 selected, a first
        // click on row 4 only selects it and a second one opens the editor. Chooser rows open at
        // the first click.
        const int clicked = ClickedRow();
        if (index >= 0 && (where & TVHT_ONITEMSTATEICON) != 0)
            ToggleRowCheck(static_cast<size_t>(index));
        else if (clicked >= 0 && (IsChooserRow(static_cast<size_t>(clicked)) || item == mChosenAtPress))
            EditSelectedRow(static_cast<size_t>(clicked));
    } else if (code == NM_DBLCLK) {
        if (const int clicked = ClickedRow(); clicked >= 0)
            EditSelectedRow(static_cast<size_t>(clicked));
    }
    return SECTreeCtrl::SendNotify(code);
}

// The selection is noted before the base class sees the press, because handling it may move the
// selection and SendNotify needs the earlier one. Characters up to 0x20, and 0x7F, do not start an
// edit, so Space, Enter and Escape keep their usual handling.
BOOL CDataTree::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_LBUTTONDOWN) {
        mChosenAtPress = GetSelectedItem();
    } else if (message == WM_CHAR && wParam > 0x20 && wParam != 0x7F) {
        const int index = RowIndexOf(GetSelectedItem());
        if (index >= 0 && IsEditableRow(static_cast<size_t>(index))) {
            EditSelectedRow(static_cast<size_t>(index));
            // The editor holds the row's text selected: the character replaces it.
            if (SECListEdit* editor = GetEditControl(); editor != nullptr && editor->m_hWnd != nullptr)
                editor->SendMessage(WM_CHAR, wParam, lParam);
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
    }
    return SECTreeCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

bool CDataTree::IsEditableRow(size_t index) const
{
    return mObject != nullptr && index < mCache.Rows().size() && !mCache.Rows()[index].readOnly &&
           !IsChooserRow(index);
}

// Chooser rows are taken out here because NotifyBeginLabelEdit refuses them a text editor.
void CDataTree::OnKeyF2(int focus, int subItem, bool shift, bool ctrl)
{
    const int index = RowIndexOf(GetItemAt(focus));
    if (index >= 0 && IsChooserRow(static_cast<size_t>(index))) {
        EditSelectedRow(static_cast<size_t>(index));
        return;
    }
    SECTreeCtrl::OnKeyF2(focus, subItem, shift, ctrl);
}

bool CDataTree::IsChooserRow(size_t index) const
{
    if (index >= mCache.Rows().size())
        return false;
    const int icon = mCache.Rows()[index].icon;
    return icon == kIconLayerRow || icon == kIconCutAndFillRow;
}

// An empty selection gives null, which is what allows EditSelectedRow to call GetHead. With
// several objects selected, layer locks are not tested here; ChangeEditableSelection leaves the
// locked ones out.
CDocInfo* CDataTree::SelectionDocument() const
{
    CDocInfo* doc = mSummaryOf;
    if (doc == nullptr && mObject != nullptr)
        doc = dynamic_cast<CDocInfo*>(mObject->GetDocument());
    if (doc == nullptr || doc->IsLocked() || doc->mSelection.IsEmpty())
        return nullptr;
    // One object on a locked layer: nothing to offer.
    if (doc->mSelection.GetCount() == 1) {
        const WZLayer* layer = static_cast<const WZObject*>(doc->mSelection.GetHead())->GetLayer();
        if (layer != nullptr && layer->IsEditLocked())
            return nullptr;
    }
    return doc;
}

void CDataTree::EditSelectedRow(size_t index)
{
    if (index >= mItems.size())
        return;
    if (!IsChooserRow(index)) {
        EditLabel(mItems[index]);
        return;
    }
    CDocInfo* doc = SelectionDocument();
    if (doc == nullptr)
        return;
    // The first object supplies the chooser's starting value for the whole selection.
    // ChangeEditableSelection replaces selected objects by copies, so this pointer must not be
    // used after it.
    auto* first = static_cast<WZObject*>(doc->mSelection.GetHead());
    CRect row;
    GetItemRect(mItems[index], &row, LVIR_LABEL);
    if (mCache.Rows()[index].icon == kIconLayerRow) {
        // An object without a layer starts the chooser at the document's current one.
        WZLayer* shown = first->GetLayer() ? first->GetLayer() : doc->mCurrentLayer;
        if (shown == nullptr)
            return;
        CLayerSelectDlg chooser(this, *shown, &row);
        WZLayer* chosen = chooser.DoModal() == IDOK ? chooser.ChosenLayer() : nullptr;
        if (chosen == nullptr)
            return;
        // Passed on as `select`: copies moved to a hidden layer are not selected, and the message
        // below tells the user why they vanished.
        const bool visible = chosen->mVisible;
        const auto copies = ChangeEditableSelection(*doc, [chosen](WZObject& copy) { copy.SetLayer(chosen, FALSE); }, visible);
        if (!copies.empty() && !visible) {
            if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
                frame->SetMessageText("No objects visible");
        }
    } else {
        CCutAndFillSelectDlg chooser(this, *doc, first->GetCutAndFill(), &row);
        if (chooser.DoModal() != IDOK || chooser.Result() == nullptr)
            return;
        WZCutAndFill* record = chooser.Result();
        ChangeEditableSelection(*doc, [record](WZObject& copy) { copy.SetCutAndFill(record); }, true);
    }
    // Reached after an accepted chooser even when all the layers were locked and nothing changed;
    // a cancelled one has returned earlier.
    doc->Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(doc), 0.0);
}

IMPLEMENT_DYNCREATE(CDataBar, SECControlBar)

BEGIN_MESSAGE_MAP(CDataBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

int CDataBar::OnCreate(LPCREATESTRUCT create)
{
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    CRect inside;
    GetInsideRect(inside);
    const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
    return mDataPane.Create(style, inside, this, CDataTree::kTreeId) ? 0 : -1;
}

void CDataBar::OnSize(UINT type, int cx, int cy)
{
    SECControlBar::OnSize(type, cx, cy);
    // A size message can arrive before OnCreate has made the pane's window.
    if (mDataPane.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    mDataPane.MoveWindow(&inside);
}
