/*
 * Carries out what documents and objects request by handing it to the application object, its main
 * frame, a modal dialog or a helper of the window layer. Calls that need the frame first test that
 * its window exists; without one they do nothing, answer false or null, or pass a null parent on.
 * Dialogs block until the user closes them and report the outcome as a bool or a dialog id. Two
 * members are shared between documents: mWindows, which WindowsOf binds anew at each call, and
 * mScriptHost, which is handed to the script managers made here. CallScript is the way into a
 * document's script and puts onOpen before other functions.
 */
#include "app/AppServices.h"
#include "app/AppMessages.h"

#include "animation/DocumentAnimation.h"
#include "app/CalcThread.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/ViewAnimation.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/LogFile.h"
#include "objects/WZObject.h"
#include "objects/tools/ToolView.h"
#include "objects/tools/WZToolSet.h"
#include "platform/mfc/PropertySheet.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/DocumentValueDialogs.h"
#include "ui/dialogs/MeshDefaultsDlg.h"
#include "ui/dialogs/TextEditorDlg.h"
#include "ui/dialogs/TransformDialogs.h"
#include "ui/options/CommentsPage.h"
#include "ui/dialogs/ValueEntryDialogs.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/system/CWaitDialog.h"
#include "ui/wizard/LayoutWizard.h"

#include <cstring>
#include <filesystem>

void CAppProgramServices::ShowStatusText(const CString& text, int durationMs)
{
    mApp.ShowStatusMessage(text, durationMs);
}

void CAppProgramServices::PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds)
{
    if (!mApp.mMainFrame || !mApp.mMainFrame->m_hWnd)
        return;
    // A delay of zero or less posts straight to the frame's queue and needs no timer. A positive
    // delay is turned into whole milliseconds with the fraction dropped: 0.25 becomes 250, and
    // 0.0004 becomes 0.
    if (delaySeconds <= 0) {
        mApp.mMainFrame->PostMessage(message, wParam, lParam);
        return;
    }
    mApp.mTimedMessages.PostTimedMessage(mApp.mMainFrame->m_hWnd, message, static_cast<int>(delaySeconds * 1000), wParam,
                                         0);
}

void CAppProgramServices::RedrawMainFrame()
{
    if (mApp.mMainFrame && mApp.mMainFrame->m_hWnd)
        mApp.mMainFrame->Invalidate();
}

int CAppProgramServices::MessageBox(const CString& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text, type, helpId);
}

void CAppProgramServices::MessageBoxLater(const CString& text)
{
    // The timed message needs a window to go to, so without a frame the text is dropped.
    if (mApp.mMainFrame != nullptr && mApp.mMainFrame->m_hWnd != nullptr)
        mApp.mTimedMessages.PostThreadMessage(mApp.mMainFrame->m_hWnd, appmsg::kThreadMessageBox, text.GetString(), MB_OK);
}

void CAppProgramServices::Beep()
{
    ::MessageBeep(MB_OK);
}

bool CAppProgramServices::PromptInteger(UINT promptId, int& value)
{
    CString prompt;
    prompt.LoadString(promptId);
    // The caller's number seeds the dialog and is assigned only after OK, so a cancelled prompt
    // leaves it to the caller as it was.
    CGetIntDataDlg dialog(prompt, value, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    value = dialog.mValue;
    return true;
}

bool CAppProgramServices::PromptText(UINT titleId, UINT promptId, CString& text)
{
    // The dialog gets the address of the caller's string, so nothing is copied back here as it is
    // in PromptInteger; EditText works the same way.
    CTextEntryDlg dialog(titleId, promptId, &text, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool CAppProgramServices::EditText(CString& text)
{
    CTextEditorDlg editor(&text, AfxGetMainWnd());
    return editor.DoModal() == IDOK;
}

bool CAppProgramServices::PromptNumber(const CString& label, IDocumentModel* lengthsOf, double& value)
{
    CGetDoubleDataDlg dialog(label, value, lengthsOf, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    value = dialog.mResult;
    return true;
}

bool CAppProgramServices::PromptAngle(IDocumentModel& doc, UINT captionId, double& radians)
{
    // The dialog works on this copy through a pointer. The caller's angle is replaced only after
    // OK, whatever the dialog wrote into the copy before a cancel.
    double angle = radians;
    CRotateObjectDlg dialog(dynamic_cast<CDocInfo*>(&doc), &angle, captionId, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    radians = angle;
    return true;
}

void CAppProgramServices::ShowFixedRadiusDialog(IDocumentModel& doc)
{
    // The dialog needs the concrete document; for another IDocumentModel the cast gives null and
    // no dialog is shown.
    if (auto* info = dynamic_cast<CDocInfo*>(&doc)) {
        CFixedRadiusDlg dialog(info, AfxGetMainWnd());
        dialog.DoModal();
    }
}

void CAppProgramServices::ShowMeshDefaultsDialog(IDocumentModel& doc)
{
    if (auto* info = dynamic_cast<CDocInfo*>(&doc)) {
        CMeshDefaults dialog(info, AfxGetMainWnd());
        dialog.DoModal();
    }
}

int CAppProgramServices::AskRevertToSavedOriginal(CDocInfo& doc)
{
    CSavedOriginalDlg dialog(&doc, AfxGetMainWnd());
    // Callers can rely on getting just IDYES or IDNO: closing the dialog in some other way counts
    // as No, the answer that does not revert.
    return dialog.DoModal() == IDYES ? IDYES : IDNO;
}

int CAppProgramServices::AskMultiLayerPaste()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without a preferences object the question is asked, so the paste is never agreed to silently
    // by default.
    if (prefs != nullptr && prefs->mMultiLayerGroups)
        return IDOK;
    CMultiLayerGroupDlg dialog(AfxGetMainWnd());
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

void CAppProgramServices::RunNewLayoutWizard(IDocumentModel& doc)
{
    if (auto* info = dynamic_cast<CDocInfo*>(&doc))
        qvx::wizard::RunNewLayoutWizard(*info, AfxGetMainWnd());
}

std::unique_ptr<qvx::IProgress> CAppProgramServices::StartProgress(const CString& title)
{
    // The caller owns the dialog through the returned pointer, and destroying that pointer ends
    // its life.
    return std::make_unique<CWaitDialog>(nullptr, title.GetString(), 0);
}

bool CAppProgramServices::IsAltHeld()
{
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative; the low
    // bit is only the toggle state, so a test for non-zero would be wrong. The state is that of
    // the last message taken from the queue, not of the hardware at this instant. The Shift and
    // Ctrl tests rely on the same rule.
    return ::GetKeyState(VK_MENU) < 0;
}

bool CAppProgramServices::IsShiftHeld()
{
    return ::GetKeyState(VK_SHIFT) < 0;
}

bool CAppProgramServices::IsCtrlHeld()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}

bool CAppProgramServices::HasMainFrame()
{
    // Both tests are needed: the frame object can exist while it has no window, and the calls
    // guarded by this one work on the window.
    return mApp.mMainFrame && mApp.mMainFrame->m_hWnd;
}

void CAppProgramServices::RecalcLayout()
{
    if (HasMainFrame())
        mApp.mMainFrame->RecalcLayout();
}

void CAppProgramServices::StartCalcThread(CQvxDoc& doc)
{
    // The leading :: picks the free function; without it the name would find this method. A failed
    // start is only logged, so the caller is not told of it.
    if (!::StartCalcThread(doc.Info()))
        LogPrintf("The calculation thread of \"%s\" could not be started", doc.GetTitle().GetString());
}

IToolKitBar* CAppProgramServices::ToolKitBar()
{
    return HasMainFrame() ? mApp.mMainFrame->ToolKitBar() : nullptr;
}

bool CAppProgramServices::IsToolKitVisible()
{
    return HasMainFrame() && mApp.mMainFrame->IsToolKitVisible();
}

bool CAppProgramServices::IsToolKitFloating()
{
    return HasMainFrame() && mApp.mMainFrame->IsToolKitFloating();
}

void CAppProgramServices::ShowToolKit()
{
    // The Tool Kit is a window of its own, so it is checked besides the frame. The final FALSE
    // asks for the change at once instead of delayed.
    if (HasMainFrame() && mApp.mMainFrame->mToolKit && mApp.mMainFrame->mToolKit->m_hWnd)
        mApp.mMainFrame->ShowControlBar(mApp.mMainFrame->mToolKit.get(), TRUE, FALSE);
}

void CAppProgramServices::RepaintToolKit()
{
    if (HasMainFrame())
        mApp.mMainFrame->RepaintToolKit();
}

void CAppProgramServices::MarkToolBarsForUpdate()
{
    if (HasMainFrame())
        mApp.mMainFrame->MarkToolBarsForUpdate();
}

CWnd* CAppProgramServices::FindControlBarByTitle(const CString& title)
{
    return HasMainFrame() ? mApp.mMainFrame->FindControlBarByTitle(title) : nullptr;
}

void CAppProgramServices::ShowControlBar(CWnd* bar, bool show)
{
    // A null pointer or a window that is not a control bar casts to null and is ignored.
    auto* controlBar = dynamic_cast<CControlBar*>(bar);
    if (HasMainFrame() && controlBar && controlBar->m_hWnd)
        mApp.mMainFrame->ShowControlBar(controlBar, show, FALSE);
}

CDocInfo* CAppProgramServices::ActiveDocInfo()
{
    return mApp.GetActiveDocInfo();
}

void CAppProgramServices::ShowComments(CQvxDoc& doc)
{
    // Only the last part of the path goes into the title: "/plans/yard.txt" gives "yard.txt", and
    // a document without a path gives an empty text.
    const std::filesystem::path path(doc.GetPathName().GetString());
    ShowCommentsSheet(doc.mDocInfo, CString(path.filename().string().c_str()), AfxGetMainWnd());
}

bool CAppProgramServices::IsSectionalPaletteOpen()
{
    const CDocInfo* doc = ActiveDocInfo();
    return doc != nullptr && mWindows.SectionalPaletteOf(doc) != nullptr;
}

void CAppProgramServices::ShowShrinkingCircle(const WZVector3& at, COLORREF colour)
{
    if (CDocInfo* doc = ActiveDocInfo())
        qvx::ShowShrinkingCircle(*doc, at, nullptr, colour);
}

void CAppProgramServices::ShowBigShrinkingCircle(const WZVector3& at, WZObject* object)
{
    if (CDocInfo* doc = ActiveDocInfo())
        qvx::ShowBigShrinkingCircle(*doc, at, object);
}

bool CAppProgramServices::SetCursorResource(int cursorId)
{
    CDocInfo* doc = ActiveDocInfo();
    // The tool set may be missing even when a document is active, so each step to the plan view is
    // tested. False therefore means that an existing view refused the cursor.
    IToolView* view = doc != nullptr && doc->mToolSet != nullptr ? doc->mToolSet->PlanView() : nullptr;
    return view == nullptr || view->SetCursor(cursorId);
}

std::unique_ptr<IScriptManager> CAppProgramServices::CreateScriptManager(CDocInfo& doc)
{
    // Each manager gets a default set of limits but a pointer to the one script host held by this
    // object.
    return std::make_unique<CLuaScriptManager>(doc, LuaLimits{}, &mScriptHost);
}

std::unique_ptr<qvx::IDocumentAnimation> CAppProgramServices::CreateDocumentAnimation(CDocInfo& doc)
{
    return qvx::CreateDocumentAnimation(doc);
}

void CAppProgramServices::CallScript(CQvxDoc& doc, const char* function)
{
    CDocInfo& info = doc.Info();
    // Tested before the countdown is touched, so a call made while scripts cannot run leaves a
    // waiting onOpen still waiting.
    if (!info.ScriptsCanRun())
        return;
    // The document's script is loaded by its onOpen, which waits for a few plan ticks; a view switch
    // before then (the plan ticks stop in 3D) would find no script: onOpen runs first.
    if (doc.mOnOpenCountdown > 0 && std::strcmp(function, "onOpen") != 0) {
        // Cleared before the nested call, so onOpen is no longer due afterwards. The nested call
        // skips this block because its function is onOpen, which keeps the recursion one level
        // deep. With a countdown of 3, a call for another function sets 0, runs onOpen and then
        // goes on to the function asked for.
        doc.mOnOpenCountdown = 0;
        CallScript(doc, "onOpen");
    }
    // The order of the tests matters, since the last one runs the script: with a console script
    // present or an empty script text it is not reached, and no error is shown.
    if (std::strcmp(function, "onOpen") == 0 && info.mConsoleScript == nullptr && !info.mAnimationScript.IsEmpty() &&
        info.RunConsoleScript(info.mAnimationScript) == nullptr) {
        // The document opens all the same; the user learns why its script did nothing.
        const std::string error = info.mScriptManager != nullptr ? info.mScriptManager->LastError() : std::string();
        ShowStatusText(CString(("The document's script stopped with an error: " + error).c_str()), 10000);
    }
    // Read again because the run above may have provided the script. If it is still null there is
    // nothing to call, yet onOpen goes on to refresh the views.
    if (info.mConsoleScript != nullptr)
        info.mConsoleScript->CallFunction(function);
    // The plan may have been painted before the script drew into it.
    if (std::strcmp(function, "onOpen") == 0)
        doc.UpdateAllViews(nullptr);
}

int CAppProgramServices::ShowObjectProperties(WZObject& object)
{
    return qvx::ui::ShowObjectSheet(object, qvx::ui::kObjectPropertiesName, HasMainFrame() ? mApp.mMainFrame : nullptr);
}

int CAppProgramServices::ShowObjectElevation(WZObject& object)
{
    // The elevation sheet needs the object's document; an object without a CDocInfo reports
    // IDCANCEL, as if the user had backed out.
    auto* doc = dynamic_cast<CDocInfo*>(object.GetDocument());
    if (doc == nullptr)
        return IDCANCEL;
    return qvx::ui::ShowElevationSheet(*doc, &object, HasMainFrame() ? mApp.mMainFrame : nullptr);
}

int CAppProgramServices::RunObjectSheet(CPropertySheet& sheet, WZObject& object)
{
    return qvx::ui::RunSharedPages(sheet, object);
}

IDocWindows* CAppProgramServices::WindowsOf(const IDocumentModel& doc)
{
    // The same object is bound again at each call, so an earlier result then speaks for the new
    // document. A model that is not a CDocInfo binds null.
    mWindows.Bind(dynamic_cast<const CDocInfo*>(&doc));
    return &mWindows;
}
