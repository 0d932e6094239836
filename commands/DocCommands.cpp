/*
 * Runs menu commands by number through the command table, where the row found for an id may name a
 * handler, an enable rule and a check rule. Running a command calls the row's handler, while
 * updating a menu item evaluates the rules against a fresh snapshot of the document. That snapshot
 * is completed with the camera and mesh smoothing values kept in this object.
 */
#include "commands/DocCommands.h"

#include "commands/CommandTable.h"
#include "document/QvxDoc.h"
#include "platform/mfc/CmdTarget.h"

// A null host is replaced by the object's own neutral one, so mHost is never null after
// construction.
DocCommands::DocCommands(CQvxDoc& doc, ICommandHost* host) : mDoc(doc), mHost(host != nullptr ? host : &mNeutralHost) {}

DocState DocCommands::State() const
{
    DocState s = TakeDocState(mDoc, *mHost);
    s.movingObject = mMovingCamera.HasObject();
    s.follow = mMovingCamera.follow;
    s.lookFrom = mMovingCamera.lookFrom;
    s.lookAt = mMovingCamera.lookAt;
    s.meshSmoothed = mMeshSmoothing != 0;
    return s;
}

bool DocCommands::HasHandler(int id) const
{
    const CommandRow* row = FindCommandRow(id);
    return row != nullptr && row->handler != nullptr;
}

bool DocCommands::RunCommand(int id)
{
    const CommandRow* row = FindCommandRow(id);
    if (row == nullptr || row->handler == nullptr)
        return false;
    (this->*(row->handler))(id);
    return true;
}

DocCommands::ItemState DocCommands::QueryState(int id) const
{
    ItemState item;
    const CommandRow* row = FindCommandRow(id);
    if (row == nullptr)
        return item;
    const DocState state = State();
    // Such a row leaves before its rules run on a closing document, and the item reports updated
    // as false.
    if (row->quietWhenClosing && state.closing)
        return item;
    item.updated = row->enable != nullptr || row->check != nullptr;
    // A row without an enable rule counts as enabled, even when only its check rule made the item
    // updated.
    item.enabled = row->enable == nullptr || row->enable(state, row->enableParam);
    item.hasCheck = row->check != nullptr;
    item.checked = item.hasCheck && row->check(state, row->checkParam);
    return item;
}

bool DocCommands::UpdateCommand(int id, CCmdUI& item)
{
    const CommandRow* row = FindCommandRow(id);
    if (row == nullptr)
        return false;
    if (row->handler == nullptr)
        return false;
    const ItemState state = QueryState(id);
    // The command is handled here but has no rules, so the item keeps the state it came with.
    if (!state.updated)
        return true;
    if (row->enable != nullptr)
        item.Enable(state.enabled);
    if (state.hasCheck)
        item.SetCheck(state.checked);
    // With one turnout selected the flip exchanges its entry and exit.
    if (id == cmd::kFlipTopBottom)
        item.SetText(State().oneTurnout ? "Flip entry/exit\tF11" : "Flip top/bottom\tF11");
    return true;
}
