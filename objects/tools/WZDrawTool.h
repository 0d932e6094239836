#pragma once
// WZDrawTool: the tool of kind 0. A press makes a new object from the current drawing entry's
// template and hands it the mouse; the object shapes its own rubber band. The tool decides when an
// action starts, whether a release ends it (the click test), whether the object joins the document
// (with its undo step and selection), chaining, and the return to the selection tool.

#include "objects/tools/WZTool.h"

class WZGroup;

class WZDrawTool : public WZTool {
public:
    explicit WZDrawTool(WZToolSet& tools);
    // An object still under construction (never part of the document) goes with the tool.
    ~WZDrawTool() override;

    int OnLButtonDown(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonUp(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonDblClk(IToolView& view, UINT flags, int x, int y) override;
    int OnAlternateAction(IToolView& view, UINT flags, int x, int y) override;
    int OnRButtonUp(IToolView&, UINT, int, int) override { return 0; }
    int OnMouseMove(IToolView& view, UINT flags, int x, int y) override;
    int Cancel(IToolView& view) override;
    void RepeatMouseMove(IToolView& view) override;
    // Also drops an object left unfinished.
    void Deactivate(bool clearSelection) override;

    bool GetJustCreated() const { return mJustCreated; }
    void SetJustCreated(bool on) { mJustCreated = on; }
    bool IsWaitingForSecondClick() const { return mSubclassFlag; }
    bool IsMultiClick() const { return mMultiClick; }

private:
    bool StartObject(IToolView& view, UINT flags, int x, int y);
    void UpdateHover(IToolView& view, int method, int subItem, CPoint device);
    bool IsClick(int x, int y) const;
    bool ClickPathApplies(int subItem) const;
    int Finish(IToolView& view, UINT flags, int x, int y);
    int FinishAsGroup(IToolView& view, bool outlineGoes, bool sphere);
    void JoinDocument(WZObject& object);
    void ShowMade(IToolView& view, WZObject& made);
    void EndFinish(IToolView& view);
    void RecordSelectionAsAdded();
    static void ShapeSphere(WZGroup& group);
    void ReturnToSelection();
    void Chain(IToolView& view, UINT flags);
    // Deletes the held object when it is not part of the document.
    void DropObject();

    bool mChainedStart = false;
    bool mJustCreated = false;
    bool mMultiClick = false;
};
