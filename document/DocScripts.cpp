// Console scripts and the script clock of a document.

#include "document/CDocInfo.h"
#include "document/DocumentScript.h"
#include "document/Housekeeping.h"
#include "foundation/Locks.h"
#include "foundation/TimedMsg.h"

namespace {

constexpr double kSecondsPerMs = 0.001;

} // namespace

bool CDocInfo::ScriptsCanRun() const
{
    return mScriptManager != nullptr && mScriptsOn && !qvx::ThreeDClosing();
}

CLuaScript* CDocInfo::RunConsoleScript(const char* text)
{
    if (!ScriptsCanRun() || text == nullptr)
        return nullptr;
    if (mConsoleScript == nullptr)
        mConsoleScript = mScriptManager->CreateScript();
    if (mConsoleScript == nullptr)
        return nullptr;
    if (mScriptManager->RunText(mConsoleScript, text, "Console") != 0) {
        FreeScript(mConsoleScript);
        mConsoleScript = nullptr;
    }
    return mConsoleScript;
}

void CDocInfo::FreeScript(CLuaScript* script)
{
    // A script lives in its manager's state: without the manager there is nothing left to free.
    // It always leaves the manager's list first, so the manager never resumes a freed script.
    if (script == nullptr || mScriptManager == nullptr)
        return;
    mScriptManager->RemoveScript(script);
    mScriptManager->DestroyScript(script);
    if (script == mConsoleScript)
        mConsoleScript = nullptr;
}

void ReplaceDocumentScript(CDocInfo& doc, const CString& text)
{
    doc.FreeScript(doc.mConsoleScript);
    doc.mConsoleScript = nullptr;
    doc.mAnimationScript = text;
}

void CDocInfo::ScriptTimerTick()
{
    if (!ScriptsCanRun())
        return;
    // A resumed script changes the document: the document's lock comes before the scripts' own, as
    // on the calculation thread, whose actions and triggers run while it holds the document.
    CInScopeLock lock(&mDocumentMutex);
    // Waits are kept on the program clock, so the scripts are given the clock, not the last step.
    mScriptManager->Update(GetTickTime() * kSecondsPerMs);
}
