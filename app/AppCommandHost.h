/*
 * Lets the document commands open dialogs and steer windows through ICommandHost without knowing
 * the window classes. Where a method hands values back, it does so by reference and its bool tells
 * whether the user accepted. The host itself stores only the DXF choices and the state of the
 * part-library conversions. Views, frames and open lists are looked up again at each call, so a
 * closed window leaves no stale pointer here. Those two members last only as long as the host, so
 * the same one must serve successive commands.
 */
#pragma once
// The program's side of the document commands: the document window's views and the main frame.

#include "commands/CommandHost.h"
#include "partlib/BdfRun.h"
#include "ui/formats/DxfDialogs.h"

class CChildFrame;

class AppCommandHost : public ICommandHost {
public:
    bool Can3DView(const CQvxDoc& doc) const override;
    bool ShowView(CQvxDoc& doc, bool in3D) override;
    // Belongs with Restore2DBars: this one records what the other puts back, so it has to run
    // first, while the bars still stand as they do in the plan.
    void Leave2DBars(CQvxDoc& doc) override;
    void Restore2DBars(CQvxDoc& doc) override;
    void RestartFrameTimer() override;
    bool ClipboardHasObjects() const override;
    bool ShowLayerDialog(CQvxDoc& doc, bool& clearancesChanged) override;
    // Returns at once and leaves the list open beside the plan; a second call closes it.
    void ToggleObjectList(CQvxDoc& doc) override;
    void ToggleDocumentMap(CQvxDoc& doc) override;
    void ShowStereoAdjust(CQvxDoc& doc) override;
    // Closes the document's object list when one is open.
    static void CloseObjectList(const CDocInfo& doc);
    void MakeArray(CQvxDoc& doc) override;
    void ToggleReferencePoints(CQvxDoc& doc) override;
    bool IsReferencePointListOpen(const CQvxDoc& doc) const override;
    bool IsObjectListOpen(const CQvxDoc& doc) const override;
    void ShowDiagnostics(CQvxDoc& doc) override;
    void Print3DView(CQvxDoc& doc) override;
    void DrawByCoordinates(CQvxDoc& doc, bool circle) override;
    // The four values are written only when the result is true, so the caller may keep its
    // defaults in them.
    bool AskContourLines(CQvxDoc& doc, WZObject* mesh, double& lowest, double& maximum, double& spacing,
                         int& majorEvery) override;
    bool EditContourProfile(CQvxDoc& doc, WZObject* polygon) override;
    bool AskTrackSides(CQvxDoc& doc) override;
    bool AskMultiLine(CQvxDoc& doc, int& lines, int& style, double& width) override;
    bool EditFileScale(CQvxDoc& doc) override;
    bool AskText(CQvxDoc& doc, const CString& label, const CString& caption, CString& text) override;
    bool EditSnapSettings(CQvxDoc& doc) override;
    bool AskCrossSection(CQvxDoc& doc, bool& tilt) override;
    bool EditSpiralLengths(CQvxDoc& doc) override;
    void ShowTextureLibrary(CQvxDoc& doc) override;
    bool AskRandomElevations(CQvxDoc& doc, double& maximum, double& minimum, double& between) override;
    bool AskExtrusion(CQvxDoc& doc, double& thickness, bool& smooth) override;
    bool ChooseCutAndFill(CQvxDoc& doc, WZCutAndFill*& record) override;
    bool AskSliceAtDistance(CQvxDoc& doc, double& spacing, int& count, bool& stations) override;
    void ShowPathProfile(CQvxDoc& doc) override;
    bool EditPathElevation(CQvxDoc& doc) override;
    bool ChooseFile(CQvxDoc& doc, const FileChoice& choice, CString& path) override;
    bool AskTurnoutLibrary(CQvxDoc& doc, bool toPartLibrary, CString& path) override;
    bool AskImportScale(CQvxDoc& doc, double& factor) override;
    bool AskGpsSettings(CQvxDoc& doc, bool& tabs, int& positionColumn) override;
    bool DxfAvailable() const override;
    // Points to a member: the host keeps ownership, and the pointer must not be deleted or used
    // once the host is gone.
    qvx::IDxfChoices* DxfChoices() override { return &mDxfChoices; }
    void ConvertBdf(CQvxDoc& doc, bool wholeFolder) override;
    bool ChooseColour(CQvxDoc& doc, COLORREF& colour) override;
    void RefreshLibraryBar() override;
    // Returns IDOK, IDCANCEL or kRunScript. The text is changed with the first and the last, so a
    // caller that tests for IDOK alone would miss an edit made with Run.
    int EditScript(CQvxDoc& doc, const CString& title, bool showRun, CString& text) override;
    bool EditLayer(CQvxDoc& doc, WZLayer& layer, bool newLayer) override;
    bool ChooseFont(CQvxDoc& doc, WZObject& sampleText) override;
    void ExportPlanPicture(CQvxDoc& doc) override;
    void ExportViewPicture(CQvxDoc& doc, bool asShown) override;
    void CopyViewToClipboard(CQvxDoc& doc) override;
    void ChangeLibrary(CQvxDoc& doc) override;
    bool AskTargetDistance(CQvxDoc& doc, double& metres) override;
    // False means that no OpenGL view of the document has its cone placed, as in a document that
    // shows only the plan.
    bool ViewFrustumOf(CQvxDoc& doc, qvx::ViewFrustum& frustum) override;
    bool EditGridOrigin(CQvxDoc& doc) override;
    bool EditPortalNotch(CQvxDoc& doc) override;
    bool IsFullScreen() const override;
    void ToggleFullScreen() override;
    void ShowPageSetup(CQvxDoc& doc) override;
    void ShowLineStyleBar(CQvxDoc& doc, int style) override;
    void HideLineStyleBar() override;
    void ShowSpiralLengthBar(CQvxDoc& doc, int mode) override;
    void HideSpiralLengthBar() override;
    void UpdateSpiralLengthButton(int mode) override;

private:
    qvx::ui::DxfDialogChoices mDxfChoices;
    // Part-library conversions warn of each unsupported statement once a program run, and a file
    // without a scale takes the scale of the file converted before it.
    qvx::partlib::BdfRun mBdfRun;
    // The document window showing the document; null when none.
    static CChildFrame* FrameOf(const CQvxDoc& doc);
};
