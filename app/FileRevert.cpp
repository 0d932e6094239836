// "Revert to saved version": the document is closed and read again from its file, after it has
// left the 3D view and the Tool Kit is put away (both finish later, so the command comes back as a
// timed message).

#include "app/QvxApp.h"

#include <filesystem>
#include <fstream>

#include "app/AppIds.h"
#include "app/AppMessages.h"
#include "app/frame/MainFrame.h"
#include "document/QvxDoc.h"

namespace {

constexpr int kAgainAfterMs = 10;

bool Readable(const CString& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path.GetString(), error) && std::ifstream(path.GetString()).good();
}

} // namespace

void CQvxApp::OnFileRevert()
{
    CQvxDoc* doc = GetActiveDocument();
    if (!doc || !mMainFrame)
        return;
    if (doc->Info().mIn3DMode) {
        mMainFrame->PostMessage(appmsg::kToggle3DView);
        mTimedMessages.PostTimedMessage(mMainFrame->m_hWnd, appmsg::kRevertToSaved, kAgainAfterMs, 0, 0);
        return;
    }
    if (mMainFrame->UpdateToolKitShownFlag()) {
        mMainFrame->HideToolKit(true);
        mTimedMessages.PostTimedMessage(mMainFrame->m_hWnd, appmsg::kRevertToSaved, kAgainAfterMs, 0, 0);
        return;
    }
    // Tools cancel what they are doing here once the plan view hands them its tool view.
    const CString path = doc->GetPathName();
    if (path.IsEmpty()) {
        AfxMessageBox(appid::kNeverSaved, MB_OK);
        return;
    }
    CString question;
    question.LoadString(appid::kRevertQuestion);
    question.Replace("%1", path);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Closing first would lose the document when its file is gone: it stays open instead.
    if (!Readable(path)) {
        CString text;
        text.Format("The file %s cannot be read, so the document was not reverted.", path.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    doc->OnCloseDocument();
    OpenDocumentFile(path);
}
