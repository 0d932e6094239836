#pragma once
// The document commands of one document: the command table's states over a snapshot of the
// document, and the handlers. The program makes one for each document (CQvxDoc::SetCommandTarget).

#include "commands/CommandHost.h"
#include "commands/DocState.h"
#include "document/CommandTarget.h"

class CQvxDoc;

class DocCommands : public ICommandTarget {
public:
    // A null host answers neutrally (no clipboard objects, no 3D view).
    DocCommands(CQvxDoc& doc, ICommandHost* host);

    bool RunCommand(int id) override;
    bool UpdateCommand(int id, CCmdUI& item) override;
    bool HasHandler(int id) const override;

    // An item's state as the table gives it: whether the rule set it, and to what.
    struct ItemState {
        bool updated = false;
        bool enabled = false;
        bool hasCheck = false;
        bool checked = false;
    };
    ItemState QueryState(int id) const;

    // Switches between the plan and the 3D view; false (nothing changed) when refused: during an
    // edit, inside a group, while loading, or without a 3D view.
    bool Toggle3DView();

    // Handlers (the table's rows name them).
    void DoNothing(int) {}
    void OnEditDelete(int id);
    void OnEditUndo(int id);
    void OnEditRedo(int id);
    void OnEditCopy(int id);
    void OnEditCut(int id);
    void OnEditPaste(int id);
    void OnEditPasteInLocation(int id);
    void OnEditPasteInGroup(int id);
    void OnExportVersion(int id);
    void OnSelectAll(int id);
    void OnDisplayStyle(int id);
    void OnViewAxis(int id);
    void OnToggleGrid(int id);
    void OnToggleSnap(int id);
    void OnToggleActiveLayerOnly(int id);
    void OnModifyLayers(int id);
    void OnToggleRouting(int id);
    void OnToggleShowTrack(int id);
    void OnToggle3DView(int id);
    void OnArray(int id);
    void OnDrawByCoordinates(int id);
    void OnConvertBdf(int id);

private:
    DocState State() const { return TakeDocState(mDoc, *mHost); }
    // After a view switch changed a setting: the data bar refreshes and the views repaint.
    void ViewSettingChanged();
    void RepaintAfterEdit();
    // Undo (back) or Redo of one step of the current level.
    void StepUndo(bool back);
    void Enter3D();
    void Leave3D();

    CQvxDoc& mDoc;
    ICommandHost mNeutralHost;
    ICommandHost* mHost;
};
