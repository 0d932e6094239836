// What reaches outside the document: profiling on and off, the dump of every preference, the start of
// the converter program and the plan written as a picture.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "preferences/CWZPreferences.h"

#include <string>

namespace {

constexpr const char* kConverterName = "Converter";

} // namespace

void DocCommands::OnToggleProfiling(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    const bool on = prefs->mEnableProfiling == 0;
    prefs->SetEnableProfiling(on ? 1 : 0);
    mDoc.mDocInfo.Services().MessageBox(on ? "Profiling is enabled" : "Profiling is disabled",
                                         MB_OK | MB_ICONINFORMATION, 0);
}

void DocCommands::OnDumpPreferences(int)
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->WriteDataFile();
}

// The converter beside the program, started by its path alone: no shell, no setting names it.
void DocCommands::OnRunConverter(int)
{
    const std::string program = qvx::ProgramFolder() + kConverterName;
    std::string error;
    const pid_t pid = qvx::StartProcess({program}, qvx::ProgramFolder(), error);
    if (pid < 0) {
        CString text;
        text.Format("Could not start %s, %s", program.c_str(), error.c_str());
        mDoc.mDocInfo.Services().MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    qvx::ReapProcessWhenDone(pid);
}

void DocCommands::OnViewToFile(int id)
{
    constexpr int kScreenToFile = 34585;
    const CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress() || info.OpenGroupCount() > 0 || info.mLoading)
        return;
    // The 3D view renders on this thread and takes the document's lock for each frame itself.
    if (info.mIn3DMode) {
        mHost->ExportViewPicture(mDoc, id == kScreenToFile);
        return;
    }
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ExportPlanPicture(mDoc);
}
