#pragma once
// The program's side of what documents and objects ask of it: status texts, messages to the main
// frame, message boxes and beeps, through the application and its window layer.

#include "app/AppScriptHost.h"
#include "app/planview/PlanWindows.h"
#include "objects/ProgramServices.h"

class CQvxApp;

class CAppProgramServices : public NullProgramServices {
public:
    explicit CAppProgramServices(CQvxApp& app) : mApp(app), mScriptHost(app) {}

    void ShowStatusText(const CString& text, int durationMs) override;
    void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds) override;
    void RedrawMainFrame() override;
    int MessageBox(const CString& text, UINT type, UINT helpId) override;
    void MessageBoxLater(const CString& text) override;
    void Beep() override;
    bool PromptInteger(UINT promptId, int& value) override;
    bool PromptText(UINT titleId, UINT promptId, CString& text) override;
    bool EditText(CString& text) override;
    bool PromptNumber(const CString& label, IDocumentModel* lengthsOf, double& value) override;
    bool PromptAngle(IDocumentModel& doc, UINT captionId, double& radians) override;
    void ShowFixedRadiusDialog(IDocumentModel& doc) override;
    void ShowMeshDefaultsDialog(IDocumentModel& doc) override;
    // Asks only while the preferences do not always allow groups of several layers.
    int AskMultiLayerPaste() override;
    int AskRevertToSavedOriginal(CDocInfo& doc) override;
    void RunNewLayoutWizard(IDocumentModel& doc) override;
    // The wait dialog: the program's other windows take no input until it closes.
    std::unique_ptr<qvx::IProgress> StartProgress(const CString& title) override;
    bool IsAltHeld() override;
    bool IsShiftHeld() override;
    bool IsCtrlHeld() override;
    bool HasMainFrame() override;
    void RecalcLayout() override;
    void StartCalcThread(CQvxDoc& doc) override;
    // Each document's scripts run in a sandboxed Lua state of their own.
    std::unique_ptr<IScriptManager> CreateScriptManager(CDocInfo& doc) override;
    std::unique_ptr<qvx::IDocumentAnimation> CreateDocumentAnimation(CDocInfo& doc) override;
    // onOpen first runs the document script when no console script runs yet.
    void CallScript(CQvxDoc& doc, const char* function) override;
    IToolKitBar* ToolKitBar() override;
    bool IsToolKitVisible() override;
    bool IsToolKitFloating() override;
    void ShowToolKit() override;
    void RepaintToolKit() override;
    void MarkToolBarsForUpdate() override;
    CWnd* FindControlBarByTitle(const CString& title) override;
    void ShowControlBar(CWnd* bar, bool show) override;
    CDocInfo* ActiveDocInfo() override;
    // The active document's plan view shows the cursor; true without one (nothing to show it on).
    bool SetCursorResource(int cursorId) override;
    int ShowObjectProperties(WZObject& object) override;
    int ShowObjectElevation(WZObject& object) override;
    int RunObjectSheet(CPropertySheet& sheet, WZObject& object) override;
    // The plan view, map window and main frame of a document (valid until the next call).
    IDocWindows* WindowsOf(const IDocumentModel& doc) override;
    // The undo rings and the selection follow the attach point while the active document's sectional
    // builder is open (the palette works on the active document only).
    bool IsSectionalPaletteOpen() override;
    // The comments of a document that asks for them when it is opened, in a sheet of their own.
    void ShowComments(CQvxDoc& doc) override;
    // A shrinking circle in the active document's plan view.
    void ShowShrinkingCircle(const WZVector3& at, COLORREF colour) override;
    void ShowBigShrinkingCircle(const WZVector3& at, WZObject* object) override;

private:
    CQvxApp& mApp;
    CPlanWindows mWindows;
    CAppScriptHost mScriptHost;
};
