// New layer and the changing of the active layer through the layer's property sheet.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZLayer.h"

#include <memory>

namespace {

constexpr UINT kMsgDocumentChanged = 0x8834;

} // namespace

// The sheet edits a copy, so Cancel leaves the layer exactly as it was.
void DocCommands::OnModifyActiveLayer(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    WZLayer* layer = info.mCurrentLayer;
    if (mDoc.IsEditInProgress() || layer == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (!info.mIn3DMode)
        info.Services().HideToolKit();
    WZLayer copy(*layer);
    if (!mHost->EditLayer(mDoc, copy, false))
        return;
    layer->CopyFrom(copy);
    mDoc.SetModifiedFlag(TRUE);
    info.RecomputeExtents(TRUE);
    info.InvalidateDisplayLists();
    ViewSettingChanged();
}

void DocCommands::OnNewLayer(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    AddNewLayer(info.mCurrentLayer);
}

WZLayer* DocCommands::AddNewLayer(WZLayer* after)
{
    CDocInfo& info = mDoc.mDocInfo;
    WZLayer* previous = info.mCurrentLayer;
    auto layer = std::make_unique<WZLayer>(&info);
    // The new layer counts as the active one while its sheet is open.
    info.SetCurrentLayer(layer.get());
    if (!mHost->EditLayer(mDoc, *layer, true)) {
        info.SetCurrentLayer(previous);
        return nullptr;
    }
    WZLayer* added = layer.release();
    info.AddLayer(after, added, true);
    info.SetCurrentLayer(added);
    mDoc.SetModifiedFlag(TRUE);
    info.Services().PostToMainFrame(kMsgDocumentChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
    ViewSettingChanged();
    return added;
}
