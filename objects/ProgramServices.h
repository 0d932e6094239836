#pragma once
// What documents and their objects ask of the program around them, by concern: messages and status
// (MessageServices.h), tools and bars (ToolServices.h), documents and windows (WindowServices.h),
// scripts and calculation threads (ScriptServices.h). The application implements all four once and
// hands them to every document; a document without them uses the null services, which do nothing
// and answer neutrally (tests and code that runs before the shell exists). Code that needs one
// concern takes that interface.

#include "objects/MessageServices.h"
#include "objects/ScriptServices.h"
#include "objects/ToolServices.h"
#include "objects/WindowServices.h"

#include "foundation/Progress.h"

#include <memory>

class IProgramServices : public IMessageServices,
                         public IToolServices,
                         public IWindowServices,
                         public IScriptServices {
public:
    ~IProgramServices() override = default;

    // A progress window for a long computation on the main thread; it closes when the result is destroyed.
    virtual std::unique_ptr<qvx::IProgress> StartProgress(const CString& title) = 0;
    // Whether a terrain change starts from the mesh's saved original: IDYES, else IDNO (the default).
    // The program's question also offers "Do not save original Meshes", stored in the document as
    // soon as it is clicked; without a window of its own it is a message box.
    virtual int AskRevertToSavedOriginal(CDocInfo& doc);
};

// The text of that question.
inline constexpr const char* kSavedOriginalQuestion =
    "Would you like to revert to the saved original version of this Mesh before performing the Conform function?";

// The services of documents and objects that have none of their own.
IProgramServices& NullServices();

// Does nothing and answers neutrally; message boxes go to the platform's own.
class NullProgramServices : public IProgramServices {
public:
    // Messages and status.
    void ShowStatusText(const CString& text, int durationMs) override {}
    void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds) override {}
    void RedrawMainFrame() override {}
    void SetInfoBarText(const CString& text) override {}
    int MessageBox(const CString& text, UINT type, UINT helpId) override;
    void Beep() override {}
    DateTime LocalTime() override { return DateTime::Now(); }

    // Tools and bars.
    bool IsAltHeld() override { return false; }
    void ReleaseCapture() override {}
    void EndHoverHighlight() override {}
    void ShowShrinkingCircle(const WZVector3& at, COLORREF colour) override {}
    void HideToolKit() override {}
    void RefreshDataBar(int kindCode, const CString& text) override {}
    bool IsSectionalPaletteOpen() override { return false; }
    WZGroup* SectionalBuilderGroup() override { return nullptr; }

    // Documents and windows.
    IDocWindows* WindowsOf(const IDocumentModel& doc) override { return nullptr; }
    void ClearViewStates() override {}
    void ShowComments(CQvxDoc& doc) override {}

    // Scripts and calculation threads.
    std::unique_ptr<IScriptManager> CreateScriptManager(CDocInfo& doc) override;
    void CallScript(CQvxDoc& doc, const char* function) override {}
    void StartCalcThread(CQvxDoc& doc) override {}
    bool ReapplyPriorities() override { return false; }

    // Progress that nobody watches: counted, never cancelled.
    std::unique_ptr<qvx::IProgress> StartProgress(const CString& title) override;
};
