// The Active Layer list on the Properties toolbar: the active plan's layers with its current one
// chosen; choosing another makes that one current.

#include "app/frame/MainFrame.h"

#include <string>

#include "app/QvxApp.h"
#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/mfc/View.h"
#include "platform/user/Controls.h"

namespace {

// Keeps a combo box and a document's layers in step, in both directions. RefreshLayerList compares
// a text made from the layers with mLayerListShown and refills the box only when they differ.
// OnActiveLayerChosen turns the box's selection back into a layer and makes it current. Both rely
// on the rows standing in the order of mLayers, because a row is matched to its layer by position
// alone.
constexpr const char* kActivateFrozen =
    "You cannot activate a frozen layer.\nDo you wish to allow edits in this layer?";
constexpr const char* kActivateHidden =
    "The layer you selected is not visible.\nDo you wish to make the layer visible for editing?";

// The names of the layers and the current one's place, to tell whether the list must be refilled.
std::string LayerListText(const CDocInfo& doc)
{
    // Layers "Plan" and "Notes" with the second current give "Plan\nNotes\n1"; without a current
    // layer the text ends in -1. Even an empty list gives "-1", so it differs from the empty text
    // used for no document.
    std::string text;
    int index = 0;
    int current = -1;
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr; ++index) {
        const auto* layer = static_cast<const WZLayer*>(doc.mLayers.GetNext(pos));
        text += layer->mName.GetString();
        text += '\n';
        if (layer == doc.GetCurrentLayer())
            current = index;
    }
    return text + std::to_string(current);
}

WZLayer* LayerAt(const CDocInfo& doc, int index)
{
    // A box with no selection answers CB_GETCURSEL with CB_ERR, which is -1; the test keeps that
    // from reaching FindIndex.
    POSITION pos = index >= 0 ? doc.mLayers.FindIndex(index) : nullptr;
    return pos != nullptr ? static_cast<WZLayer*>(doc.mLayers.GetAt(pos)) : nullptr;
}

void ChooseCurrentLayer(HWND list, const CDocInfo& doc)
{
    int index = 0;
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr; ++index) {
        // GetNext also moves pos on, so it must run exactly once in each turn to keep index in
        // step.
        if (doc.mLayers.GetNext(pos) == doc.GetCurrentLayer()) {
            ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            return;
        }
    }
    ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

}  // namespace

void CMainFrame::RefreshLayerList(CDocInfo* doc)
{
    const CWnd* list = GetDescendantWindow(kActiveLayerList);
    // Returning before mLayerListShown is touched leaves the refill to a later call, when the box
    // exists.
    if (list == nullptr || list->m_hWnd == nullptr)
        return;
    const std::string shown = doc != nullptr ? LayerListText(*doc) : std::string();
    if (shown == mLayerListShown)
        return;
    mLayerListShown = shown;
    const HWND box = list->m_hWnd;
    ::SendMessage(box, CB_RESETCONTENT, 0, 0);
    if (doc == nullptr)
        return;
    for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr;) {
        const auto* layer = static_cast<const WZLayer*>(doc->mLayers.GetNext(pos));
        ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(layer->mName.GetString()));
    }
    ChooseCurrentLayer(box, *doc);
}

void CMainFrame::OnActiveLayerChosen()
{
    CQvxApp* app = QvxApp();
    CDocInfo* doc = app != nullptr ? app->GetActiveDocInfo() : nullptr;
    const CWnd* list = GetDescendantWindow(kActiveLayerList);
    if (doc == nullptr || list == nullptr || list->m_hWnd == nullptr)
        return;
    const HWND box = list->m_hWnd;
    WZLayer* layer = LayerAt(*doc, static_cast<int>(::SendMessage(box, CB_GETCURSEL, 0, 0)));
    if (layer == nullptr)
        return;
    if (layer->mFrozen != 0) {
        if (AfxMessageBox(kActivateFrozen, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            // The box already shows the refused layer, so its selection is put back to the layer
            // that is still current.
            ChooseCurrentLayer(box, *doc);
            return;
        }
        layer->mFrozen = 0;
    }
    if (layer->mVisible == 0) {
        if (AfxMessageBox(kActivateHidden, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            ChooseCurrentLayer(box, *doc);
            return;
        }
        layer->mVisible = 1;
    }
    doc->SetCurrentLayer(layer);
    doc->MarkModified();
    doc->UpdateAllViews(0, nullptr);
    // The box already shows the choice; recording the new text here lets the next RefreshLayerList
    // return without a refill.
    mLayerListShown = LayerListText(*doc);
    if (CView* view = GetActiveFrame() != nullptr ? GetActiveFrame()->GetActiveView() : nullptr)
        view->SetFocus();
}
