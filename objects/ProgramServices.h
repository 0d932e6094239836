#pragma once
// What documents and their objects ask of the program around them: the main frame (status texts,
// messages, bars, redraws), the tools and the toolkit of a document, the data bar, the script
// manager, calculation threads, priorities, message boxes and beeps. The application implements it
// once and hands it to every document; a document without one uses the null services, which do
// nothing and answer neutrally (tests and code that runs before the shell exists).

#include "foundation/DateTime.h"
#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <memory>

class IDocumentModel;
class CDocInfo;
class CQvxDoc;
class IScriptManager;
class WZGroup;
class WZObject;
class IToolKitBar;
class CWnd;

// Windows of a document that objects, the selection and the undo rings tell about changes.
enum class DocWindow { MainFrame, PlanView, ObjectList, ReferencePointList, MapWindow };

// Messages to those windows; the window system implements it for each document.
class IDocWindows {
public:
    virtual ~IDocWindows() = default;
    virtual bool IsOpen(DocWindow window) = 0;
    virtual void Send(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Post(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class IProgramServices {
public:
    virtual ~IProgramServices() = default;

    // ---------------------------------------------------------------- main frame
    // A status-bar text for durationMs as the main frame takes it; an empty text clears.
    virtual void ShowStatusText(const CString& text, int durationMs) = 0;
    // Posts a private message to the main frame, due after delaySeconds (0: at once).
    virtual void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds) = 0;
    virtual void RedrawMainFrame() = 0;
    // The main frame's control bar whose title is the text; null when none.
    virtual CWnd* FindControlBarByTitle(const CString& title) { return nullptr; }
    // Shows or hides one of the main frame's bars at once.
    virtual void ShowControlBar(CWnd* bar, bool show) {}
    // The active document's record; null without one.
    virtual CDocInfo* ActiveDocInfo() { return nullptr; }
    // Transfer progress in the info bar (when the bar exists and is shown).
    virtual void SetInfoBarText(const CString& text) = 0;
    // Hides the Tool Kit window without force (only when it exists and is shown).
    virtual void HideToolKit() = 0;
    // Clears the view states of the previous document.
    virtual void ClearViewStates() = 0;
    // Re-applies the program's process and thread priorities; false when the program leaves them
    // to the document.
    virtual bool ReapplyPriorities() = 0;
    // A message box as the class library shows one (helpId 0: none); answers the button pressed.
    virtual int MessageBox(const CString& text, UINT type, UINT helpId) = 0;
    // The same with a text of the string table, which also names the help topic.
    int MessageBoxOf(UINT textId, UINT type);
    virtual void Beep() = 0;
    // The windows of a document; null when it has none.
    virtual IDocWindows* WindowsOf(const IDocumentModel& doc) = 0;
    // The local date and time, which stamps a document's creation and saves.
    virtual DateTime LocalTime() = 0;

    // ---------------------------------------------------------------- a document's program parts
    // Starts the document's calculation thread.
    virtual void StartCalcThread(CQvxDoc& doc) = 0;
    // Shows the document's comments page modally.
    virtual void ShowComments(CQvxDoc& doc) = 0;
    // Calls a global function of the document's script.
    virtual void CallScript(CQvxDoc& doc, const char* function) = 0;
    virtual std::unique_ptr<IScriptManager> CreateScriptManager(CDocInfo& doc) = 0;

    // ---------------------------------------------------------------- tools and the toolkit
    // These four are answered by the document's tools (0 or null without them).
    // The current sub-item of the current tool's entry (9: "Draw at center").
    virtual int CurrentSubItem(const IDocumentModel& doc);
    // The drawing method of the current tool's current entry: the method of its selected sub-item,
    // which drawing entries number like the sub-item itself.
    virtual int CurrentDrawMethod(const IDocumentModel& doc);
    // The variant of the current tool's current entry (221, the line's Alt variant, snaps ends by
    // projection only).
    virtual int CurrentVariant(const IDocumentModel& doc);
    // The method id of the current tool's current entry (the connection entries' family).
    virtual int CurrentEntryMethod(const IDocumentModel& doc);
    // The style of the point toolkit entry's template, which new points take.
    virtual int PointTemplateStyle(const IDocumentModel& doc);
    // The select tool's side of handles: takes a new handle into its list and answers the object it edits.
    virtual WZObject* RegisterHandle(const IDocumentModel& doc, WZObject* handle);
    // Whether Alt is held (the snap gesture of the drawing tools).
    virtual bool IsAltHeld() = 0;
    virtual void ReleaseCapture() = 0;
    virtual void EndHoverHighlight() = 0;
    virtual void ShowShrinkingCircle(const WZVector3& at, COLORREF colour) = 0;
    // Data bar: a refresh of the rows of the object kind.
    virtual void RefreshDataBar(int kindCode, const CString& text) = 0;

    // ---------------------------------------------------------------- what tools and toolkit entries use
    // The application's other two key-state bytes (Alt is IsAltHeld).
    virtual bool IsShiftHeld() { return false; }
    virtual bool IsCtrlHeld() { return false; }
    // Loads a cursor resource and makes it the screen's cursor; false when it does not load.
    virtual bool SetCursorResource(int cursorId) { return true; }
    // Whether the main frame exists; its tool kit bar (null without a window); whether the tool kit
    // window is shown; showing it; re-laying out the frame's bars.
    virtual bool HasMainFrame() { return false; }
    virtual IToolKitBar* ToolKitBar() { return nullptr; }
    virtual bool IsToolKitVisible() { return false; }
    // The tool kit bar floats (not docked).
    virtual bool IsToolKitFloating() { return false; }
    virtual void ShowToolKit() {}
    // Repaints the tool kit window (when it exists).
    virtual void RepaintToolKit() {}
    // The tool bars update their buttons at the next idle time.
    virtual void MarkToolBarsForUpdate() {}
    virtual void RecalcLayout() {}
    // The integer prompt dialog with a string-table prompt; false on Cancel, value left as it was.
    virtual bool PromptInteger(UINT promptId, int& value) { return false; }
    // A one-line text entry with a title and a prompt (string ids); false when cancelled.
    virtual bool PromptText(UINT titleId, UINT promptId, CString& text) { return false; }
    // The fixed-radius and mesh-defaults dialogs, shown modally for the document.
    virtual void ShowFixedRadiusDialog(IDocumentModel& doc) {}
    // The object's property sheet ("ObjectProperties", its pages added by WZObject::ShowProperties),
    // run modally; IDOK when the user accepted. Without a program there is no sheet: IDCANCEL.
    virtual int ShowObjectProperties(WZObject& object) { return IDCANCEL; }
    // The new-layout wizard, run modally for the document (it creates the layout's default layers).
    virtual void RunNewLayoutWizard(IDocumentModel& doc) {}
    virtual void ShowMeshDefaultsDialog(IDocumentModel& doc) {}

    // ---------------------------------------------------------------- the sectional-track palette
    // Whether the palette is open; the attach point it builds at is the document's.
    virtual bool IsSectionalPaletteOpen() = 0;
    // The group the sectional builder is building; null when none.
    virtual WZGroup* SectionalBuilderGroup() = 0;
};

// The services of documents and objects that have none of their own.
IProgramServices& NullServices();

// Does nothing and answers neutrally; message boxes go to the platform's own.
class NullProgramServices : public IProgramServices {
public:
    void ShowStatusText(const CString& text, int durationMs) override {}
    void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds) override {}
    void RedrawMainFrame() override {}
    void SetInfoBarText(const CString& text) override {}
    void HideToolKit() override {}
    void ClearViewStates() override {}
    bool ReapplyPriorities() override { return false; }
    int MessageBox(const CString& text, UINT type, UINT helpId) override;
    void Beep() override {}
    IDocWindows* WindowsOf(const IDocumentModel& doc) override { return nullptr; }
    DateTime LocalTime() override { return DateTime::Now(); }

    void StartCalcThread(CQvxDoc& doc) override {}
    void ShowComments(CQvxDoc& doc) override {}
    void CallScript(CQvxDoc& doc, const char* function) override {}
    std::unique_ptr<IScriptManager> CreateScriptManager(CDocInfo& doc) override;

    bool IsAltHeld() override { return false; }
    void ReleaseCapture() override {}
    void EndHoverHighlight() override {}
    void ShowShrinkingCircle(const WZVector3& at, COLORREF colour) override {}
    void RefreshDataBar(int kindCode, const CString& text) override {}

    bool IsSectionalPaletteOpen() override { return false; }
    WZGroup* SectionalBuilderGroup() override { return nullptr; }
};
