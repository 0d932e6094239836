// The small building blocks: the off-screen context, the icon holder and the window plug-in.

#include <gtest/gtest.h>

#include "platform/mfc/tests/WindowSystemTest.h"
#include "uikit/tests/ControlsTestSupport.h"
#include "uikit/controls/SECIcon.h"
#include "uikit/controls/SECMemDC.h"
#include "uikit/controls/SECWndPlugIn.h"

namespace {

constexpr UINT kProbe = WM_USER + 500;
constexpr UINT kRefused = WM_USER + 501;
constexpr UINT kCommand = 4100;

// A plug-in whose handlers leave traces: the counters tell whether a handler ran, separately from
// what the dispatching call returned.
class ProbePlugIn : public SECWndPlugIn {
public:
    int probes = 0, commands = 0;

protected:
    afx_msg LRESULT OnProbe(WPARAM, LPARAM)
    {
        ++probes;
        // A value other than the preset 0, so the test can see that the handler's result is
        // carried out through the result pointer.
        return 77;
    }
    afx_msg LRESULT OnRefused(WPARAM, LPARAM)
    {
        // Makes OnWndMsg return FALSE although the handler ran, which lets the message go on to
        // others. The flag must not stick, or the next message would be refused as well.
        SetMessageHandled(FALSE);
        return 0;
    }
    afx_msg void OnCommandProbe() { ++commands; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ProbePlugIn, SECWndPlugIn)
    ON_MESSAGE(kProbe, OnProbe)
    ON_MESSAGE(kRefused, OnRefused)
    ON_COMMAND(kCommand, OnCommandProbe)
END_MESSAGE_MAP()

class PlugInTest : public WindowSystemTest {};

TEST_F(PlugInTest, APlugInBorrowsTheHostWithoutReplacingIt)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    {
        // Lives in an inner scope so that it is destroyed while still attached to a living host.
        ProbePlugIn plugIn;
        LRESULT result = 0;
        // The map already has entries for these, yet nothing may be dispatched before a host is
        // attached. The count of 2 probes at the end confirms that this call reached no handler.
        EXPECT_FALSE(plugIn.OnWndMsg(kProbe, 0, 0, &result));
        EXPECT_FALSE(plugIn.OnCmdMsg(kCommand, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(plugIn.DefWindowProc(WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(plugIn.PlugInTo(nullptr));

        ASSERT_TRUE(plugIn.PlugInTo(&host));
        EXPECT_EQ(plugIn.GetSafeHwnd(), host.GetSafeHwnd());
        // The permanent handle map must still name the host, so the plug-in shares the window
        // handle without becoming that window's object.
        EXPECT_EQ(CWnd::FromHandlePermanent(host.GetSafeHwnd()), &host);
        EXPECT_TRUE(plugIn.OnWndMsg(kProbe, 0, 0, &result));
        EXPECT_EQ(result, 77);
        EXPECT_FALSE(plugIn.OnWndMsg(kRefused, 0, 0, &result));  // dispatched, but answered unhandled
        EXPECT_TRUE(plugIn.OnWndMsg(kProbe, 0, 0, &result));     // the answer lasts one message
        EXPECT_TRUE(plugIn.OnCmdMsg(kCommand, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(plugIn.probes, 2);
        EXPECT_EQ(plugIn.commands, 1);
    }
    // The plug-in went away attached: the window and its object are untouched.
    EXPECT_TRUE(::IsWindow(host.GetSafeHwnd()));
    EXPECT_EQ(CWnd::FromHandlePermanent(host.GetSafeHwnd()), &host);

    ProbePlugIn second;
    ASSERT_TRUE(second.PlugInTo(&host));
    // Detaching clears the plug-in's handle and must leave the window alive, unlike DestroyWindow.
    second.UnPlug();
    EXPECT_FALSE(second.IsPluggedIn());
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(::IsWindow(host.GetSafeHwnd()));
    host.DestroyWindow();
}

TEST(MemDC, PaintsTheRectangleOffScreenAndCopiesItToTheSameLogicalPlace)
{
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap surface;
    surface.CreateBitmap(320, 200, 1, 32, nullptr);
    CBitmap* old = target.SelectObject(&surface);
    target.FillSolidRect(0, 0, 320, 200, RGB(255, 255, 255));
    // Logical (100, 50) now falls on device (0, 0). With the origin moved, a copy that mixes
    // logical and device coordinates lands in the wrong place.
    target.SetWindowOrg(100, 50);
    {
        // The inner scope matters: the copy to the target happens when this object is destroyed.
        // Drawing uses the target's logical coordinates, although the bitmap is just 200 x 100.
        SECMemDC memory(&target, CRect(100, 50, 300, 150));
        BITMAP bm{};
        memory.GetCurrentBitmap()->GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 200);
        EXPECT_EQ(bm.bmHeight, 100);
        memory.FillSolidRect(100, 50, 200, 100, RGB(0, 0, 255));
        memory.FillSolidRect(150, 60, 10, 10, RGB(255, 0, 0));
        EXPECT_EQ(target.GetPixel(155, 65), RGB(255, 255, 255));  // nothing shows before the copy
    }
    EXPECT_EQ(target.GetPixel(155, 65), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(100, 50), RGB(0, 0, 255));
    // The right and bottom edges are exclusive: (299, 149) is the last pixel copied and (300, 150)
    // keeps the white background.
    EXPECT_EQ(target.GetPixel(299, 149), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(300, 150), RGB(255, 255, 255));
    // The surface is destroyed before the target, as locals go in reverse order, and a bitmap
    // should not be deleted while a context has it selected.
    target.SelectObject(old);

    bool thrown = false;
    try {
        SECMemDC missing(nullptr, CRect(0, 0, 10, 10));
    } catch (CResourceException* e) {
        thrown = true;
        // MFC throws exceptions by pointer, so the handler has to release this one.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(Icon, SizeComesFromTheHotSpotOrTheRequest)
{
    HICON icon = MakeSquareIcon(32, RGB(0, 0, 0));
    ASSERT_NE(icon, nullptr);
    SECIcon holder;
    EXPECT_EQ(holder.GetWidth(), -1);
    holder.SetIcon(icon);
    // MakeSquareIcon puts the hot spot at 32 / 2 = 16, and doubling it gives the size.
    EXPECT_EQ(holder.GetWidth(), 32);
    EXPECT_EQ(holder.GetHeight(), 32);
    // A failed load must leave the icon held so far in place, which the next line checks.
    EXPECT_FALSE(holder.LoadIcon(29999u, 16, 16));
    EXPECT_EQ(holder.GetIcon(), icon);
    ::DestroyIcon(icon);
}

}  // namespace
