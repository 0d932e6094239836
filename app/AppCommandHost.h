#pragma once
// The program's side of the document commands: the document window's views and the main frame.

#include "commands/CommandHost.h"

class CChildFrame;

class AppCommandHost : public ICommandHost {
public:
    bool Can3DView(const CQvxDoc& doc) const override;
    bool ShowView(CQvxDoc& doc, bool in3D) override;
    void RestartFrameTimer() override;
    bool ClipboardHasObjects() const override;
    bool ShowLayerDialog(CQvxDoc& doc) override;
    void MakeArray(CQvxDoc& doc) override;
    void DrawByCoordinates(CQvxDoc& doc, bool circle) override;
    void ConvertBdf(CQvxDoc& doc, bool wholeFolder) override;

private:
    // The document window showing the document; null when none.
    static CChildFrame* FrameOf(const CQvxDoc& doc);
};
