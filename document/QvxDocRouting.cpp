// Where a document command goes: tool families, toolkit entries, their options and the tool
// selection commands to the tools; everything else to the document's command target.

#include "document/QvxDoc.h"
#include "document/ToolCommands.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "platform/mfc/CmdTarget.h"

namespace {

constexpr int kFirstEntryCommand = 33004;
// The original entries end at 33056; the fractal plant (33057) and water (33058) entries follow.
constexpr int kLastEntryCommand = 33058;

// The family kind of a family command; -1 for other ids.
int FamilyOfCommand(int id)
{
    for (int kind = 0; kind < qvx::kToolKinds; ++kind) {
        if (ToolConstantsOf(kind).commandId == id)
            return kind;
    }
    return -1;
}

bool IsEntryCommand(int id)
{
    return id >= kFirstEntryCommand && id <= kLastEntryCommand;
}

bool IsOptionCommand(int id)
{
    return id >= qvx::kFirstSubCommand && id <= qvx::kLastSubCommand;
}

bool IsToolSelectionCommand(int id)
{
    return FindToolCommand(id) != nullptr || id == CQvxDoc::kLayoutWizardCommand;
}

} // namespace

BOOL CQvxDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (mAutoSaving)
        return FALSE;
    const bool toolsRoute = !mContentsDeleted && nID != 0 && mToolSet->HasTools();
    // The menus ask whether a tool selection command has a handler: the document is it.
    if (toolsRoute && pHandlerInfo != nullptr && nCode == CN_COMMAND && IsToolSelectionCommand(static_cast<int>(nID))) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = nullptr;
        return TRUE;
    }
    if (toolsRoute && pHandlerInfo == nullptr && RouteToolCommand(nID, nCode, pExtra))
        return TRUE;
    return RouteToCommandTarget(nID, nCode, pExtra, pHandlerInfo);
}

bool CQvxDoc::RouteToolCommand(UINT id, int code, void* extra)
{
    const int command = static_cast<int>(id);
    const int family = FamilyOfCommand(command);
    const bool isFamily = family >= 0 && mToolSet->ToolOfKind(family) != nullptr;
    const bool isEntry = IsEntryCommand(command) && mToolSet->EntryByCommand(command) != nullptr;
    const bool isOption = IsOptionCommand(command);
    if (!isFamily && !isEntry && !isOption && !IsToolSelectionCommand(command))
        return false;
    // An entry of a family whose entries are not made yet (the zoom family makes them when first
    // chosen) is answered by the document's own handler where it has one.
    if (IsEntryCommand(command) && !isEntry && mCommandTarget != nullptr && mCommandTarget->HasHandler(command))
        return false;
    if (!isFamily && mToolSet->CurrentTool() == nullptr)
        return false;
    if (code == CN_UPDATE_COMMAND_UI)
        return extra != nullptr && RouteToolQuery(command, *static_cast<CCmdUI*>(extra));
    if (code != CN_COMMAND)
        return !isOption;
    RunToolCommand(command);
    return true;
}

bool CQvxDoc::RouteToolQuery(int id, CCmdUI& item)
{
    const std::optional<CommandState> state = ToolCommandState(id);
    if (!state)
        return false;
    const bool editing = IsEditInProgress();
    const WZTool* current = mToolSet->CurrentTool();
    const bool zoomCurrent = current != nullptr && current->GetKind() == qvx::kToolZoom;
    bool enabled = state->enabled;
    bool checked = state->checked;
    if (FamilyOfCommand(id) >= 0) {
        // The zoom family stays available during an edit.
        enabled = enabled && (!editing || id == ToolConstantsOf(qvx::kToolZoom).commandId);
    } else if (IsEntryCommand(id)) {
        enabled = enabled && (!editing || zoomCurrent);
        checked = current != nullptr && current->GetCurrentPrototype() == mToolSet->EntryByCommand(id);
    } else {
        enabled = enabled && !editing;
    }
    item.Enable(enabled);
    item.SetCheck(checked);
    return true;
}

BOOL CQvxDoc::RouteToCommandTarget(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    const int command = static_cast<int>(id);
    if (mCommandTarget != nullptr && command != 0) {
        if (handlerInfo != nullptr) {
            if (code == CN_COMMAND && mCommandTarget->HasHandler(command)) {
                handlerInfo->pTarget = this;
                handlerInfo->pEntry = nullptr;
                return TRUE;
            }
        } else if (code == CN_UPDATE_COMMAND_UI) {
            if (extra != nullptr && mCommandTarget->UpdateCommand(command, *static_cast<CCmdUI*>(extra)))
                return TRUE;
        } else if (code == CN_COMMAND && mCommandTarget->RunCommand(command)) {
            return TRUE;
        }
    }
    return CDocument::OnCmdMsg(id, code, extra, handlerInfo);
}
