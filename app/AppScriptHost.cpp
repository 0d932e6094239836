/*
 * Carries out what document scripts ask of the program, mostly by posting messages, so a call
 * returns before the window has acted on it. Texts go through the timed message queue, while plan
 * sizes, view switches and redraws go to the main frame, and 3D requests go to the document's own
 * views. MainWindow is the shared gate: without a frame window those frame requests are dropped
 * silently. PlanViewSize differs in that it reads the window directly and answers at once.
 */
#include "app/AppScriptHost.h"

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "objects/WZObject.h"
#include "platform/core/Paths.h"
#include "platform/mfc/View.h"
#include "platform/user/Sound.h"
#include "render3d/OpenGLView.h"

#include <filesystem>

HWND CAppScriptHost::MainWindow() const
{
    return mApp.mMainFrame != nullptr ? mApp.mMainFrame->m_hWnd : nullptr;
}

void CAppScriptHost::PostMessageBox(const std::string& text)
{
    if (HWND window = MainWindow())
        mApp.mTimedMessages.PostThreadMessage(window, appmsg::kThreadMessageBox, text.c_str(), MB_OK);
}

void CAppScriptHost::PostStatusText(const std::string& text, int milliseconds)
{
    if (HWND window = MainWindow())
        mApp.mTimedMessages.PostThreadMessage(window, appmsg::kThreadStatusText, text.c_str(), milliseconds);
}

void CAppScriptHost::PostPlanViewSize(int width, int height)
{
    // A non-null handle also proves that mMainFrame is set, so the pointer needs no check of its
    // own.
    if (MainWindow() != nullptr)
        mApp.mMainFrame->PostMessage(appmsg::kSetPlanViewSize, static_cast<WPARAM>(width), static_cast<LPARAM>(height));
}

void CAppScriptHost::PostViewSwitch(CDocInfo& doc, ViewSwitch which)
{
    // The main frame switches its active document; a script of another document switches nothing.
    // The message names the document and the view, so a switch asked twice before the frame takes
    // it does not switch back.
    if (MainWindow() == nullptr || mApp.GetActiveDocInfo() != &doc)
        return;
    // Any value other than To3D or To2D is sent as kViewEither.
    const WPARAM view = which == ViewSwitch::To3D ? appmsg::kView3D
                        : which == ViewSwitch::To2D ? appmsg::kView2D
                                                    : appmsg::kViewEither;
    mApp.mMainFrame->PostMessage(appmsg::kToggle3DView, view, reinterpret_cast<LPARAM>(&doc));
}

void CAppScriptHost::UpdateActiveView()
{
    if (MainWindow() != nullptr)
        mApp.mMainFrame->PostMessage(appmsg::kScriptViewUpdate, 0, 0);
}

void CAppScriptHost::Post3DViewMessage(CDocInfo& doc, UINT message, WPARAM wParam)
{
    if (doc.mDocument == nullptr || !doc.mIn3DMode)
        return;
    // GetNextView returns the current view and advances pos, so the loop has no step of its own.
    // Views of another kind fail the cast and are skipped.
    for (POSITION pos = doc.mDocument->GetFirstViewPosition(); pos != nullptr;) {
        auto* view = dynamic_cast<COpenGLView*>(doc.mDocument->GetNextView(pos));
        if (view != nullptr && view->m_hWnd != nullptr)
            view->PostMessage(message, wParam, 0);
    }
}

void CAppScriptHost::PostTrainSpeed(CDocInfo& doc) { Post3DViewMessage(doc, kMsgStartMotion, 0); }

// Scripts may run on the calculation thread: the view takes the object by its number, which stays
// safe should the object be gone when the message arrives.
void CAppScriptHost::FollowObject(CDocInfo& doc, WZObject* object)
{
    // A null object still posts the message, with number 0.
    Post3DViewMessage(doc, appmsg::kScriptFollow, object != nullptr ? static_cast<WPARAM>(object->GetNumber()) : 0);
}

bool CAppScriptHost::PlanViewSize(CDocInfo& doc, int& width, int& height)
{
    // On false, width and height keep the caller's values.
    if (MainWindow() == nullptr || mApp.GetActiveDocInfo() != &doc)
        return false;
    CView* view = mApp.mMainFrame->ActivePlanView();
    if (view == nullptr || view->m_hWnd == nullptr)
        return false;
    CRect client;
    view->GetClientRect(&client);
    width = client.Width();
    height = client.Height();
    return true;
}

void CAppScriptHost::PlaySoundFile(const std::string& path)
{
    // SND_ASYNC returns while the sound plays, and SND_NODEFAULT keeps a missing file silent
    // instead of playing the system default.
    PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void CAppScriptHost::PlaySoundResource(const std::string& name) { mApp.PlaySound(name.c_str()); }

std::vector<std::string> CAppScriptHost::ReadableFolders(CDocInfo& doc)
{
    std::vector<std::string> folders;
    // A document at C:\plans\yard.x yields C:\plans first, then the documents folder; an empty
    // path yields the documents folder alone.
    const std::string path(doc.GetDocumentPath());
    if (!path.empty())
        folders.push_back(std::filesystem::path(path).parent_path().string());
    folders.push_back(DocumentsFolder());
    return folders;
}

std::string CAppScriptHost::DocumentsFolder()
{
    return qvx::CommonDocumentsFolder();
}
