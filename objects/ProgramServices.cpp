/*
 * Supplies the fallbacks for running without a shell: message boxes go to AfxMessageBox, script
 * managers and animations come back null, and progress is silent.
 */
#include "objects/ProgramServices.h"

#include "objects/DocumentAnimation.h"
#include "objects/ScriptManager.h"
#include "platform/core/MessageBox.h"

IProgramServices& NullServices()
{
    // Stateless, so one serves every caller.
    static NullProgramServices none;
    return none;
}

int IProgramServices::AskRevertToSavedOriginal(CDocInfo&)
{
    // No is the preselected button, and any result other than Yes counts as No.
    return MessageBox(kSavedOriginalQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) == IDYES ? IDYES : IDNO;
}

int NullProgramServices::MessageBox(const CString& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text, type, helpId);
}

std::unique_ptr<IScriptManager> NullProgramServices::CreateScriptManager(CDocInfo& doc)
{
    return nullptr;
}

std::unique_ptr<qvx::IDocumentAnimation> IScriptServices::CreateDocumentAnimation(CDocInfo& doc)
{
    return nullptr;
}

std::unique_ptr<qvx::IProgress> NullProgramServices::StartProgress(const CString& title)
{
    // A real object, not null, so callers can report progress without a check.
    auto progress = std::make_unique<qvx::SilentProgress>();
    progress->SetMessage(title);
    return progress;
}
