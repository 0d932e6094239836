// The application's documents: templates, File New and Open, recent files and the command line.

#include "platform/core/MessageBox.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/WinApp.h"

// Takes ownership of the template, so the caller must not delete it. The order of the calls
// matters: OnFileNew uses the first template, and OpenDocumentFile prefers the earlier of two that
// match a file equally well.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == nullptr)
        return;
    pTemplate->LoadTemplate();
    m_templates.emplace_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // Null has to mean the end of the list, so index 0 is handed out as position 1.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

// Returns the template at pos and moves pos on. With two templates, position 1 gives index 0 and
// becomes 2, then position 2 gives index 1 and becomes null. A null pos wraps to the largest
// index, fails the range check and gives nullptr.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // A position is the index plus one.
    const auto index = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
    if (index >= m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = index + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 2)) : nullptr;
    return m_templates[index].get();
}

int CWinApp::GetOpenDocumentCount() const
{
    int count = 0;
    // GetNextDoc is called only to move pos on; the document it returns is not needed for the
    // count.
    for (const auto& docTemplate : m_templates)
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos != nullptr; docTemplate->GetNextDoc(pos))
            ++count;
    return count;
}

// Asks each template how well it matches the file and lets the best one open it. A document that
// is already open is returned instead of being loaded again. Null means an empty name, no matching
// template, or a template that failed to open the file.
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (lpszFileName == nullptr || *lpszFileName == 0)
        return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDoc = nullptr;
    for (const auto& docTemplate : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(lpszFileName, match);
        // The strict comparison keeps the earlier template on a tie, and a template that answers
        // noAttempt is never chosen. It relies on the Confidence values rising with the quality of
        // the match.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate.get();
        }
        // Nothing can beat a document that is already open, so the remaining templates are not
        // asked.
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            openDoc = match;
            break;
        }
    }
    if (openDoc != nullptr) {
        // The file is open already: its frame comes to the front.
        POSITION pos = openDoc->GetFirstViewPosition();
        // The frame is found through the first view; a document with no view or frame is still
        // returned, just not brought forward.
        CView* view = pos != nullptr ? openDoc->GetNextView(pos) : nullptr;
        CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
        if (frame != nullptr) {
            frame->ActivateFrame();
            if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
                child->MDIActivate();
            auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd);
            // When the document's frame is the main window itself, it was activated above and is
            // not activated twice.
            if (main != nullptr && main != frame)
                main->ActivateFrame();
        }
        return openDoc;
    }
    if (best == nullptr) {
        AfxMessageBox("No document type can open this file.", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return best->OpenDocumentFile(lpszFileName);
}

// Does nothing when LoadStdProfileSettings was not called or was given 0, as there is no list
// then.
void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (!m_pRecentFileList)
        return;
    // Written at once: a program that ends without its exit keeps its list.
    m_pRecentFileList->Add(lpszPathName);
    SaveStdProfileSettings();
}

BOOL CWinApp::SaveAllModified()
{
    // The first template that refuses ends the loop, so later ones are not asked, while those
    // before it have already been handled.
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(bEndSession);
}

// Asks for a file name with the open or save dialog. fileName is both the suggested name and the
// result, and it keeps its value when the dialog is cancelled. The unnamed UINT parameter is
// ignored.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    // "Plan (*.qvx)|*.qvx|" for each template (or the one given), then all files.
    CString filter;
    CString defaultExtension;
    for (const auto& docTemplate : m_templates) {
        if (pTemplate != nullptr && docTemplate.get() != pTemplate)
            continue;
        CString label;
        CString extension;
        // A template without a filter name or extension gets no entry of its own in the dialog.
        if (!docTemplate->GetDocString(label, CDocTemplate::filterName) || label.IsEmpty() ||
            !docTemplate->GetDocString(extension, CDocTemplate::filterExt) || extension.IsEmpty())
            continue;
        // The extension carries its dot: ".qvx" gives the pattern "*.qvx" here, and Mid(1) below
        // gives the default extension "qvx". The first template listed supplies that default.
        filter += label + "|*" + extension + "|";
        if (defaultExtension.IsEmpty())
            defaultExtension = extension.Mid(1);
    }
    // The doubled bar marks the end of the filter string.
    filter += "All Files (*.*)|*.*||";
    CFileDialog dialog(bOpenFileDialog, defaultExtension.IsEmpty() ? nullptr : static_cast<LPCTSTR>(defaultExtension),
                       fileName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(fileName), lFlags | OFN_HIDEREADONLY, filter,
                       m_pMainWnd);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew()
{
    // With several kinds of document the first template makes the new one.
    if (m_templates.empty()) {
        AfxMessageBox("No document type is available.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString fileName;
    if (!DoPromptFileName(fileName, 0, OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(fileName);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // Menu ids run on from ID_FILE_MRU_FILE1, so that id is entry 0 and the next is entry 1.
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty())
        return FALSE;
    // A file that no longer opens leaves the list.
    if (OpenDocumentFile(path) == nullptr) {
        m_pRecentFileList->Remove(index);
        SaveStdProfileSettings();
    }
    // TRUE even when the file did not open: the command was handled and the entry dealt with.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

// Drops the current list before anything else, so 0 turns the feature off. The other recent-file
// methods test the pointer for that case.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_pRecentFileList.reset();
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList(m_profile);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(m_profile);
}

void CWinApp::SetCommandLine(int argc, char** argv)
{
    // A second call replaces the earlier arguments instead of adding to them.
    m_args.clear();
    // Starts at 1 to skip the program name. A null entry becomes an empty string.
    for (int i = 1; i < argc && argv != nullptr; ++i)
        m_args.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (size_t i = 0; i < m_args.size(); ++i) {
        const CString& arg = m_args[i];
        // A switch starts with '-' or '/'; an absolute path also starts with '/' but holds another.
        const bool flag = !arg.IsEmpty() && (arg[0] == '-' || (arg[0] == '/' && arg.Find('/', 1) < 0));
        const bool last = i + 1 == m_args.size();
        // A switch is passed without its leading character, so "/p" arrives as "p" with flag set.
        rCmdInfo.ParseParam(flag ? static_cast<LPCTSTR>(arg) + 1 : static_cast<LPCTSTR>(arg), flag, last);
    }
}

// Carries out what ParseCommandLine found. TRUE lets the program go on running; FALSE means that
// it should end, either because the command failed or because its work is done, as after printing.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command goes through the message maps first, so a handler there takes precedence;
        // OnFileNew is called directly only when nobody handled it.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // Prints the file without showing it; the program then ends.
        m_nCmdShow = SW_HIDE;
        // The show mode above has to be set before this call, since opening the document may
        // create the window.
        CDocument* doc = OpenDocumentFile(rCmdInfo.m_strFileName);
        POSITION pos = doc != nullptr ? doc->GetFirstViewPosition() : nullptr;
        if (CView* view = pos != nullptr ? doc->GetNextView(pos) : nullptr)
            view->PrintDocument(TRUE);
        // Closes the hidden main window once printing has been asked for, also when the file could
        // not be opened.
        if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr)
            m_pMainWnd->SendMessage(WM_CLOSE);
        return FALSE;
    }
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        // Shell registration and DDE have no meaning here: the program ends.
        return FALSE;
    }
}
