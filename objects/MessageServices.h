#pragma once
// Messages and status: what documents and objects tell the user through the program (status and
// info-bar texts, main-frame messages and redraws, message boxes, prompts, beeps) and the clock
// that stamps documents.

#include "foundation/DateTime.h"
#include "platform/core/Afx.h"

class IDocumentModel;

class IMessageServices {
public:
    virtual ~IMessageServices() = default;

    // A status-bar text for durationMs as the main frame takes it; an empty text clears.
    virtual void ShowStatusText(const CString& text, int durationMs) = 0;
    // Posts a private message to the main frame, due after delaySeconds (0: at once).
    virtual void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds) = 0;
    virtual void RedrawMainFrame() = 0;
    // Transfer progress in the info bar (when the bar exists and is shown).
    virtual void SetInfoBarText(const CString& text) = 0;
    // A message box as the class library shows one (helpId 0: none); answers the button pressed.
    virtual int MessageBox(const CString& text, UINT type, UINT helpId) = 0;
    // The same with a text of the string table, which also names the help topic.
    int MessageBoxOf(UINT textId, UINT type);
    // An OK box the main thread shows when its message loop next runs; callable from any thread.
    virtual void MessageBoxLater(const CString& text) {}
    virtual void Beep() = 0;
    // The integer prompt dialog with a string-table prompt; false on Cancel, value left as it was.
    virtual bool PromptInteger(UINT promptId, int& value) { return false; }
    // A one-line text entry with a title and a prompt (string ids); false when cancelled.
    virtual bool PromptText(UINT titleId, UINT promptId, CString& text) { return false; }
    // The multi-line text editor on the words of a text just drawn; false when cancelled. Without a
    // screen to ask on, the words stay as they are.
    virtual bool EditText(CString& text) { return true; }
    // The number prompt with a label; with a document the number is a length typed in its units
    // (metres). False on Cancel, value left as it was.
    virtual bool PromptNumber(const CString& label, IDocumentModel* lengthsOf, double& value) { return false; }
    // The angle prompt (radians, typed in degrees) under a caption string (0: "Rotate Object").
    virtual bool PromptAngle(IDocumentModel& doc, UINT captionId, double& radians) { return false; }
    // The local date and time, which stamps a document's creation and saves.
    virtual DateTime LocalTime() = 0;
};
