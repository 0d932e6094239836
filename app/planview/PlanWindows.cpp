/*
 * Finds the windows that belong to a document and passes messages to those that exist. IsOpen,
 * Send and Post go through WindowOf, which looks the window up anew on each call; Bind has to come
 * first for everything but the main frame. Object lists, reference-point windows and sectional
 * palettes sit in maps keyed by the document's address. The maps hold plain pointers and own
 * nothing, so an entry must be cleared with null before its window or document goes.
 */
#include "app/planview/PlanWindows.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "document/CDocInfo.h"

CWnd* CPlanWindows::WindowOf(DocWindow window) const
{
    CWnd* found = nullptr;
    switch (window) {
    case DocWindow::PlanView: found = mDoc != nullptr ? mDoc->mPlanViewWindow : nullptr; break;
    case DocWindow::MapWindow: found = mDoc != nullptr ? mDoc->mMapWindow : nullptr; break;
    case DocWindow::ObjectList: found = ObjectListOf(mDoc); break;
    case DocWindow::ReferencePointList: found = ReferencePointsOf(mDoc); break;
    case DocWindow::MainFrame: found = QvxApp() != nullptr ? QvxApp()->mMainFrame : nullptr; break;
    default: break;
    }
    // A CWnd object whose window is not yet created or already destroyed counts as closed, so no
    // message goes to a null handle.
    return found != nullptr && found->m_hWnd != nullptr ? found : nullptr;
}

bool CPlanWindows::IsOpen(DocWindow window)
{
    return WindowOf(window) != nullptr;
}

void CPlanWindows::Send(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // SendMessage returns only after the window has handled the message, while Post just queues
    // it.
    if (CWnd* w = WindowOf(window))
        w->SendMessage(message, wParam, lParam);
}

void CPlanWindows::Post(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* w = WindowOf(window))
        w->PostMessage(message, wParam, lParam);
}

CWnd* CPlanWindows::ObjectListOf(const CDocInfo* doc) const
{
    const auto found = mObjectLists.find(doc);
    return found != mObjectLists.end() ? found->second : nullptr;
}

void CPlanWindows::SetObjectList(const CDocInfo* doc, CWnd* window)
{
    // Null removes the entry, so a document without a list leaves no key behind.
    if (window != nullptr)
        mObjectLists[doc] = window;
    else
        mObjectLists.erase(doc);
}

CWnd* CPlanWindows::ReferencePointsOf(const CDocInfo* doc) const
{
    const auto found = mReferencePoints.find(doc);
    return found != mReferencePoints.end() ? found->second : nullptr;
}

void CPlanWindows::SetReferencePoints(const CDocInfo* doc, CWnd* window)
{
    if (window != nullptr)
        mReferencePoints[doc] = window;
    else
        mReferencePoints.erase(doc);
}

CSectionalDlg* CPlanWindows::SectionalPaletteOf(const CDocInfo* doc) const
{
    const auto found = mSectionalPalettes.find(doc);
    return found != mSectionalPalettes.end() ? found->second : nullptr;
}

void CPlanWindows::SetSectionalPalette(const CDocInfo* doc, CSectionalDlg* palette)
{
    if (palette != nullptr)
        mSectionalPalettes[doc] = palette;
    else
        mSectionalPalettes.erase(doc);
}

CSectionalDlg* SectionalPaletteOf(const CDocInfo& doc)
{
    CQvxApp* app = QvxApp();
    // The cast gives null for another kind of windows object, which then reads as no palette open.
    auto* windows = app != nullptr ? dynamic_cast<CPlanWindows*>(app->Services().WindowsOf(doc)) : nullptr;
    return windows != nullptr ? windows->SectionalPaletteOf(&doc) : nullptr;
}
