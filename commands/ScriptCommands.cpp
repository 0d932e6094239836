// The script commands: a quick script typed and run at once, and the document's own script edited.

#include "commands/DocCommands.h"

#include "document/DocumentScript.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ScriptManager.h"

#include <string>

void DocCommands::OnQuickScript(int)
{
    CString text = mQuickScript;
    const int answer = mHost->EditScript(mDoc, "Quick Script", true, text);
    if (answer == IDCANCEL)
        return;
    mQuickScript = text;
    if (answer == ICommandHost::kRunScript)
        RunScriptShowingErrors(text);
}

void DocCommands::RunScriptShowingErrors(const CString& text)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!info.ScriptsCanRun()) {
        info.Services().MessageBox("Scripts are turned off.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    std::string error;
    {
        CInScopeLock lock(&mDoc.DocumentMutex());
        // What the script draws or changes is undone at once, by one Undo.
        if (info.mScriptManager != nullptr)
            info.mScriptManager->BeginUndoStep();
        if (info.RunConsoleScript(text) == nullptr && info.mScriptManager != nullptr)
            error = info.mScriptManager->LastError();
        if (info.mScriptManager != nullptr)
            info.mScriptManager->EndUndoStep();
    }
    // What the script drew or moved shows at once.
    mDoc.UpdateAllViews(nullptr);
    // The box waits for the user outside the document's lock.
    if (!error.empty())
        info.Services().MessageBox(CString(("The script stopped with an error:\n" + error).c_str()),
                                   MB_OK | MB_ICONEXCLAMATION, 0);
}

void DocCommands::OnRunConsoleScript(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    {
        CInScopeLock lock(&mDoc.DocumentMutex());
        info.RunConsoleScript(info.mAnimationScript);
    }
    mDoc.UpdateAllViews(nullptr);
}

// Macros and a new script of the document have no editor yet: the user is told so.
void DocCommands::OnScriptsToBeAdded(int)
{
    mDoc.mDocInfo.Services().MessageBox("To be added...", MB_OK, 0);
}

void DocCommands::OnEditDocumentScript(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    CString text = info.mAnimationScript;
    // An editor that leaves the script as it was changes nothing.
    if (mHost->EditScript(mDoc, "Document Script", false, text) != IDOK || text == info.mAnimationScript)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    ReplaceDocumentScript(info, text);
    mDoc.SetModifiedFlag(TRUE);
}
