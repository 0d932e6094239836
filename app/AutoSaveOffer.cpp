// Start-up after a crash: the automatic saves left behind are offered before anything else opens.

#include "app/QvxApp.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "document/QvxBackup.h"
#include "document/QvxDoc.h"
#include "foundation/LogFile.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/RecentFileList.h"

namespace {

std::filesystem::path ExeOf(const std::string& process)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + process + "/exe", error);
}

// A save named for a process id that is this program running now belongs to that program.
bool IsRunningProgram(int pid)
{
    if (pid <= 0)
        return false;
    if (pid == static_cast<int>(::getpid()))
        return true;
    const std::filesystem::path exe = ExeOf(std::to_string(pid));
    return !exe.empty() && exe == ExeOf("self");
}

// The n of a title "<new plan name><n>" the template gives, else 0.
UINT UntitledNumber(CDocTemplate& docTemplate, const CString& title)
{
    CString name;
    if (!docTemplate.GetDocString(name, CDocTemplate::fileNewName) || name.IsEmpty())
        name = "Untitled";
    if (title.GetLength() <= name.GetLength() || title.Left(name.GetLength()) != name)
        return 0;
    const CString digits = title.Mid(name.GetLength());
    if (digits.GetLength() > 9 || digits.SpanIncluding("0123456789") != digits)
        return 0;
    return static_cast<UINT>(std::strtoul(digits.GetString(), nullptr, 10));
}

} // namespace

void CQvxApp::AdoptRecoveredPlan(CQvxDoc& doc, const CString& title)
{
    doc.AdoptUnsavedAutoSave(title);
    auto* docTemplate = dynamic_cast<CMultiDocTemplate*>(doc.GetDocTemplate());
    if (docTemplate != nullptr)
        docTemplate->m_nUntitledCount = std::max(docTemplate->m_nUntitledCount, UntitledNumber(*docTemplate, doc.GetTitle()));
}

bool CQvxApp::OfferAutoSaves()
{
    // Unattended, nobody could answer: the saves stay for a start that can ask.
    if (mUnattended)
        return false;
    std::vector<CString> recent;
    if (const CRecentFileList* list = GetRecentFileList())
        for (int i = 0; i < list->GetSize(); ++i)
            recent.push_back((*list)[i]);
    bool opened = false;
    for (const qvx::FoundAutoSave& found : qvx::FindAutoSaves(recent, GetDefaultFolder("AutoSave"), IsRunningProgram)) {
        LogPrintf("Automatic save left behind: %s", found.autoSave.GetString());
        // The plan's own question on opening offers to reclaim its automatic save.
        if (!found.document.IsEmpty() && qvx::FileExists(found.document)) {
            opened = OpenDocumentFile(found.document) != nullptr || opened;
            continue;
        }
        CString question;
        question.Format("An automatic save of the plan \"%s\" that was not saved was found:\n%s\n\n"
                        "Do you wish to open it? (No deletes it.)",
                        (found.document.IsEmpty() ? found.title : found.document).GetString(),
                        found.autoSave.GetString());
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            ::unlink(found.autoSave.GetString());
            continue;
        }
        auto* doc = dynamic_cast<CQvxDoc*>(OpenDocumentFile(found.autoSave));
        if (doc == nullptr)
            continue;
        if (CRecentFileList* list = GetRecentFileList(); list != nullptr && list->GetSize() > 0 && (*list)[0] == found.autoSave) {
            list->Remove(0);
            SaveStdProfileSettings();
        }
        AdoptRecoveredPlan(*doc, found.document.IsEmpty() ? found.title : CString(std::filesystem::path(found.document.GetString()).filename().c_str()));
        opened = true;
    }
    return opened;
}
