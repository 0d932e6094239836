// Line style, native line width and the line, fill and back colours of the selection, or of the current
// drawing method's template when nothing is selected; Group and Ungroup.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/ToolShared.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/core/StringTable.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The menu ids run on from here in style order, so id 32803 is style 3.
constexpr int kFirstLineStyle = 32800;
constexpr UINT kNativeWidthTitle = 5121;
constexpr UINT kNativeWidthPrompt = 5122;
constexpr int kLineColour = 34215;
// The back colour has no constant: an id that is neither of these two is taken as back colour.
constexpr int kFillColour = 34497;

// This must sort the ids exactly as SetColourOf does, otherwise the chooser would open on one
// colour and the answer would go to another.
COLORREF ColourOf(const WZObject& object, int id)
{
    if (id == kLineColour)
        return object.GetLineColor();
    return id == kFillColour ? object.GetFillColor() : object.GetBackColor();
}

void SetColourOf(WZObject& object, int id, COLORREF colour)
{
    if (id == kLineColour)
        object.SetLineColor(colour);
    else if (id == kFillColour)
        object.SetFillColor(colour);
    else
        object.SetBackColor(colour);
}

// Texts already in the table are left alone, so a string loaded earlier takes precedence over
// these defaults.
void EnsureWidthStrings()
{
    if (!StringTable::Contains(kNativeWidthTitle))
        StringTable::Set(kNativeWidthTitle, "Native line width");
    if (!StringTable::Contains(kNativeWidthPrompt))
        StringTable::Set(kNativeWidthPrompt, "Please enter width in any format");
}

// Members of an open group are never grouped or ungrouped from here: each selected object must lie in
// the document's own list.
bool AllSelectedTopLevel(const CDocInfo& info)
{
    // Refused first, because the loop below finds nothing to object to in an empty selection and
    // would answer true.
    if (info.mSelection.IsEmpty() || !info.IsSelectionTopLevel())
        return false;
    // A set of the top-level pointers is built once, so that each selected object costs a lookup
    // and not another walk through the whole list.
    std::unordered_set<const CObject*> top;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;)
        top.insert(info.mObjects.GetNext(pos));
    for (POSITION pos = info.mSelection.GetHeadPosition(); pos != nullptr;) {
        if (top.count(info.mSelection.GetNext(pos)) == 0)
            return false;
    }
    return true;
}

} // namespace

void DocCommands::OnLineStyle(int id)
{
    SetLineStyle(id - kFirstLineStyle);
}

void DocCommands::SetLineStyle(int style)
{
    // The bar goes away even when ApplyAppearance then leaves the objects alone because an edit is
    // running.
    mHost->HideLineStyleBar();
    ApplyAppearance([style](WZObject& object) {
        object.SetStyleIndex(style);
        // OnMultiLine keeps its line count in this field, so a plain style has to reset it or the
        // object would stay a multiple line.
        object.mTrackDrawMode = 0;
    });
}

// The popup marks the style of the object the data bar shows: the first selected one, else the
// template of the current drawing method.
void DocCommands::OnChangeLineStyle(int)
{
    if (mDoc.IsEditInProgress())
        return;
    // Taken before the selection is read and held until the style has been passed on, so the
    // object cannot be replaced in between by code that takes the same lock.
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const WZObject* current = selected.empty() ? mDoc.mDocInfo.DrawToolTemplate() : selected.front();
    if (current != nullptr)
        mHost->ShowLineStyleBar(mDoc, current->GetStyleIndex());
}

void DocCommands::OnMultiLine(int)
{
    if (mDoc.IsEditInProgress())
        return;
    int lines = 0;
    int style = 0;
    double width = 0.0;
    if (!mHost->AskMultiLine(mDoc, lines, style, width))
        return;
    // Style, width and line count go in as one change, so the selection is replaced once and not
    // three times. The cast keeps the low eight bits of the count.
    ApplyAppearance([lines, style, width](WZObject& object) {
        object.SetStyleIndex(style);
        object.SetWidth(width);
        object.mTrackDrawMode = static_cast<BYTE>(lines);
    });
}

void DocCommands::OnFileScale(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    // Refused as well while a group is open or the document is still loading.
    if (mDoc.IsEditInProgress() || info.OpenGroupCount() > 0 || info.mLoading)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->EditFileScale(mDoc);
}

void DocCommands::OnNativeWidth(int)
{
    if (mDoc.IsEditInProgress())
        return;
    // Has to come before the prompt, which gets its title and text by these two ids.
    EnsureWidthStrings();
    CString text = "0.0";
    if (!mDoc.mDocInfo.Services().PromptText(kNativeWidthTitle, kNativeWidthPrompt, text))
        return;
    double width = 0.0;
    // A text that does not parse and one that gives infinity or NaN end the same way: a message,
    // and no object touched.
    if (!mDoc.mDocInfo.ParseLength(text, width) || !std::isfinite(width)) {
        mDoc.mDocInfo.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // A negative width becomes 0, so -2 gives 0. NaN must be gone by now, since std::max would
    // return it when it is the first argument.
    width = std::max(width, 0.0);
    ApplyAppearance([width](WZObject& object) {
        object.SetWidth(width);
        object.mTrackDrawMode = 0;
    });
}

void DocCommands::OnAppearanceColour(int id)
{
    if (mDoc.IsEditInProgress())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    if (info.Services().IsToolKitVisible())
        info.Services().HideToolKit();
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const WZObject* first = selected.empty() ? info.DrawToolTemplate() : selected.front();
    if (first == nullptr)
        return;
    // Goes into the chooser as the starting colour and comes back as the chosen one; with several
    // objects selected, the first one supplies it.
    COLORREF colour = ColourOf(*first, id);
    if (!mHost->ChooseColour(mDoc, colour))
        return;
    ApplyAppearance([id, colour](WZObject& object) { SetColourOf(object, id, colour); });
}

// The common path of the appearance commands. Selected objects are not altered in place:
// ReplaceByCopies hands a copy of each to the change. The drawing template is altered directly,
// and without a selection or template just the message goes out.
void DocCommands::ApplyAppearance(const std::function<void(WZObject&)>& change)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // Asked again under the lock, because the callers may have shown a dialog since their own
    // check and SetLineStyle makes none.
    if (mDoc.IsEditInProgress())
        return;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (!selected.empty()) {
        mDoc.ReplaceByCopies(selected, [&change](const WZObject&, WZObject& copy) {
            change(copy);
            return true;
        });
    } else if (WZObject* templ = info.DrawToolTemplate()) {
        // Nothing selected: the value becomes the default of the next object drawn.
        change(*templ);
        info.SetCurrentObject(templ, qvx::kDataBarObject);
        info.mDataBarRefresh = true;
    }
    // The message is posted and carries the address of the document info, which therefore has to
    // exist until the main frame handles it.
    info.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

void DocCommands::OnGroup(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    const WZLayer* layer = info.mCurrentLayer;
    const WZTool* tool = mDoc.Tools().CurrentTool();
    // Having no current layer or no current tool is no obstacle; a locked layer or a busy tool is.
    if (mDoc.IsEditInProgress() || (layer != nullptr && layer->IsEditLocked()) ||
        (tool != nullptr && tool->IsBusy()) || !AllSelectedTopLevel(info))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // Without a new group the document is neither marked as modified nor repainted.
    if (info.GroupSelection(true, true, true) == nullptr)
        return;
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}

void DocCommands::OnUngroup(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    const WZTool* tool = mDoc.Tools().CurrentTool();
    // The same conditions as for grouping except the current layer's lock, which is not asked
    // here.
    if (mDoc.IsEditInProgress() || (tool != nullptr && tool->IsBusy()) || !AllSelectedTopLevel(info))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    info.Ungroup(true, true);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}
