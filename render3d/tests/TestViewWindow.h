#pragma once
// A document's 3D view in a frame window of its own, 240 x 160 on an 800 x 600 desktop, for the
// tests that look at what the frame draws.

#include "document/QvxDoc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/Desktop.h"
#include "render3d/OpenGLView.h"

namespace qvx::test {

class TestViewWindow {
    struct FreshDesktop {
        FreshDesktop()
        {
            user::ResetWindowSystem();
            user::SetDesktopSize(800, 600);
        }
    };
    FreshDesktop mDesktop;

public:
    // A new document; the view is gone before it.
    TestViewWindow() { mDoc.m_bAutoDelete = FALSE; }
    ~TestViewWindow()
    {
        if (mView != nullptr)
            mView->DestroyWindow();
        if (mFrame != nullptr)
            mFrame->DestroyWindow();
    }
    TestViewWindow(const TestViewWindow&) = delete;
    TestViewWindow& operator=(const TestViewWindow&) = delete;

    CQvxDoc& Doc() { return mDoc; }
    // The view of the document (a new plain one unless given), ready to draw; null when this machine
    // has no GL context.
    COpenGLView* Open(COpenGLView* view = nullptr)
    {
        mFrame = new CFrameWnd;
        if (!mFrame->Create(nullptr, "View", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 200)))
            return nullptr;
        if (view == nullptr)
            view = new COpenGLView;
        CCreateContext context;
        context.m_pCurrentDoc = &mDoc;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 160), mFrame, AFX_IDW_PANE_FIRST,
                          &context))
            return nullptr;
        user::PumpPending();
        mView = view;
        return mView;
    }

private:
    CQvxDoc mDoc;
    CFrameWnd* mFrame = nullptr;
    COpenGLView* mView = nullptr;
};

} // namespace qvx::test
