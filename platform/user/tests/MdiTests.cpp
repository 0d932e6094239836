/*
 * Checks the MDI client through a real frame window, with input queued by the user:: helpers and
 * results read back from window state, menus and desktop pixels. SetUp builds the frame, its menu
 * bar and the client; the tests then create documents and drive them by MDI messages, keys or
 * clicks. Window procedures are plain functions with no access to the fixture, so the client
 * handle and the activation log are file globals. Effects that depend on queued input or painting
 * need a message loop run before they can be checked.
 */
#include "platform/user/Controls.h"
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#include "platform/user/tests/Fixture.h"

namespace {

HWND gClient = nullptr;
// Each entry holds the window that received WM_MDIACTIVATE, then its wParam and lParam. The
// receiver is kept because both the document losing activation and the one gaining it get the
// message.
std::vector<std::pair<HWND, std::pair<WPARAM, LPARAM>>> mdiActivations;

// DefFrameProc needs the client handle to forward window-list commands such as 0xFF00 to the
// documents, so the handle has to be reachable from here.
LRESULT frameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefFrameProc(h, gClient, m, wp, lp); }

// Records the activation first and then passes the message on, so the default handling of a
// document still takes place.
LRESULT docProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_MDIACTIVATE)
        mdiActivations.push_back({h, {wp, lp}});
    return DefMDIChildProc(h, m, wp, lp);
}

class MdiTest : public UserTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the control classes must be registered before a window
        // of class MDICLIENT_CLASS can be created.
        UserTest::SetUp();
        user::RegisterControlClasses();
        WNDCLASS wc{};
        wc.lpfnWndProc = frameProc;
        wc.lpszClassName = "MdiFrame";
        RegisterClass(&wc);
        wc.lpfnWndProc = docProc;
        wc.lpszClassName = "MdiDoc";
        RegisterClass(&wc);
        // The Window menu starts with a single item; the client adds its separator and document
        // entries behind it. The counts in the tests rest on this one item.
        windowMenu = CreatePopupMenu();
        AppendMenu(windowMenu, MF_STRING, 500, "&Cascade");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "&Window");
        frame = CreateWindowEx(0, "MdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, bar, nullptr, nullptr);
        // 0xFF00 is the command id of the first document in the window list. Later documents count
        // up from it, so the third has 0xFF02.
        CLIENTCREATESTRUCT ccs{windowMenu, 0xFF00};
        gClient = CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10,
                                 frame, nullptr, nullptr, &ccs);
        // The client is created at 10 by 10 and then stretched over the frame's client area, which
        // can only be measured once the frame exists.
        RECT r;
        GetClientRect(frame, &r);
        MoveWindow(gClient, 0, 0, r.right, r.bottom, TRUE);
        // The log outlives a single test, so entries from an earlier one are dropped here.
        mdiActivations.clear();
    }
    // Creates a visible document at a default place and size and returns its handle, or null if
    // creation fails. The structure may live on the stack because SendMessage does not return
    // until the client has dealt with it.
    HWND NewDoc(const char* title)
    {
        MDICREATESTRUCT mcs{"MdiDoc", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0};
        return reinterpret_cast<HWND>(SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // Returns the active document. If max is given, the client also writes there whether that
    // document is maximised; null leaves this out.
    HWND Active(BOOL* max = nullptr)
    {
        return reinterpret_cast<HWND>(SendMessage(gClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(max)));
    }
    HWND frame = nullptr;
    HMENU windowMenu = nullptr;
};

}  // namespace

TEST_F(MdiTest, DocumentsActivateCycleMaximiseTogetherAndListThemselves)
{
    HWND a = NewDoc("Alpha");
    HWND b = NewDoc("Beta");
    HWND c = NewDoc("Gamma");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Active(), c);
    ASSERT_FALSE(mdiActivations.empty());
    // Creating Gamma takes activation from Beta, so the newest entry should be the one Gamma
    // received, with Beta in wParam and Gamma in lParam.
    auto last = mdiActivations.back();
    EXPECT_EQ(last.first, c);
    EXPECT_EQ(last.second.first, reinterpret_cast<WPARAM>(b));  // the one losing activation
    EXPECT_EQ(last.second.second, reinterpret_cast<LPARAM>(c));

    // The Window menu lists the documents after a separator; the active one is checked.
    ASSERT_EQ(GetMenuItemCount(windowMenu), 5);
    // Cascade, the separator and three documents make five items, which puts Gamma at position 4.
    char text[32];
    GetMenuString(windowMenu, 4, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&3 Gamma");
    EXPECT_TRUE(GetMenuState(windowMenu, 0xFF02, MF_BYCOMMAND) & MF_CHECKED);
    SendMessage(frame, WM_COMMAND, 0xFF00, 0);  // "&1 Alpha"
    EXPECT_EQ(Active(), a);

    // Maximised documents stay maximised as another is activated.
    SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    BOOL max = FALSE;
    EXPECT_EQ(Active(&max), a);
    EXPECT_TRUE(max);
    // The maximised state passes from one document to the other: b becomes zoomed and a gives it
    // up.
    SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a));
    SendMessage(gClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);

    // Ctrl+F6 moves on; Ctrl+F4 closes the active document and the next one takes over.
    HWND before = Active();
    // The keys are only queued here; nothing happens until the loop below takes them out.
    user::TypeKey(VK_F6, false, true);
    MSG m;
    // TranslateMDISysAccel has to see each message before dispatch, since it turns Ctrl+F6 and
    // Ctrl+F4 into MDI commands. A message it has handled must not be dispatched as well.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (TranslateMDISysAccel(gClient, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_NE(Active(), before);
    HWND closing = Active();
    user::TypeKey(VK_F4, false, true);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (TranslateMDISysAccel(gClient, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_FALSE(IsWindow(closing));
    EXPECT_NE(Active(), nullptr);
    EXPECT_EQ(GetMenuItemCount(windowMenu), 4);  // two documents left

    // A click on an inactive document's caption activates it.
    std::vector<HWND> left;
    // Which document was closed depends on where Ctrl+F6 went, so the survivors are found by
    // asking for each handle.
    for (HWND h : {a, b, c})
        if (IsWindow(h))
            left.push_back(h);
    ASSERT_EQ(left.size(), 2u);
    // Makes left[1] active so that left[0] is surely inactive before the click. The clicked point
    // must be a part of its caption that left[1], now in front, leaves uncovered.
    SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(left[1]), 0);
    RECT r;
    GetWindowRect(left[0], &r);
    user::AdvanceClock(1000);
    user::Click(r.left + 30, r.top + 8);
    Pump();
    EXPECT_EQ(Active(), left[0]);
}

TEST_F(MdiTest, AMaximisedDocumentFollowsTheClientSize)
{
    HWND doc = NewDoc("one");
    SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc), 0);
    // The sizes are compared with the measured client area and not with the width passed in,
    // because the sunken edge takes some pixels off it.
    for (int width : {500, 300}) {
        MoveWindow(gClient, 0, 0, width, 200, TRUE);
        RECT client, docClient;
        GetClientRect(gClient, &client);
        GetClientRect(doc, &docClient);
        EXPECT_EQ(docClient.right, client.right) << width;
        EXPECT_EQ(docClient.bottom, client.bottom) << width;
    }
}

TEST_F(MdiTest, RequestsNamingAWindowThatIsNoDocumentAreIgnored)
{
    HWND doc = NewDoc("One");
    ASSERT_EQ(Active(), doc);
    HWND other = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    // Three messages with three handles make nine requests: a top-level pop-up, the client's own
    // parent and a number that no call here returned as a window.
    for (UINT msg : {WM_MDIACTIVATE, WM_MDIMAXIMIZE, WM_MDIDESTROY}) {
        for (HWND named : {other, frame, reinterpret_cast<HWND>(0x1234)})
            SendMessage(gClient, msg, reinterpret_cast<WPARAM>(named), 0);
    }
    EXPECT_TRUE(IsWindow(other));
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_FALSE(IsZoomed(other));
    EXPECT_EQ(Active(), doc);
}

TEST_F(MdiTest, AMaximisedDocumentShowsItsCaptionButtonsInTheFrameMenuBar)
{
    HWND one = NewDoc("One");
    HWND two = NewDoc("Two");
    HMENU bar = GetMenu(frame);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(two), 0);
    // Maximising adds four items to the single Window item: the document's system menu at position
    // 0, which moves Window to 1, and three buttons at positions 2 to 4.
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(two, FALSE));
    EXPECT_EQ(GetMenuItemID(bar, 4), static_cast<UINT>(SC_CLOSE));

    // The buttons sit at the right end of the bar, the close button last, drawn as caption buttons.
    RECT close;
    RECT window;
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 4, &close));
    GetWindowRect(frame, &window);
    // Leaves up to 12 pixels for the frame's border between the button and the window's right
    // edge.
    EXPECT_GE(close.right, window.right - 12);
    Pump();
    int width = 0;
    int height = 0;
    const uint32_t* pixels = user::DesktopPixels(&width, &height);
    // Counts the black pixels inside the button. The mask drops the top byte, leaving only the
    // colour to compare.
    int glyph = 0;
    for (int y = close.top; y < close.bottom; ++y)
        for (int x = close.left; x < close.right; ++x)
            glyph += (pixels[y * width + x] & 0xFFFFFF) == 0;
    EXPECT_GT(glyph, 4) << "the close glyph is drawn in the bar";

    // Activating the other document keeps the frame maximised on it; the items follow.
    SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one), 0);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(one, FALSE));
    EXPECT_EQ(GetMenuItemCount(bar), 5);

    // Clicking the close button closes the maximised document and the items go with it.
    user::Click((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    Pump();
    EXPECT_FALSE(IsWindow(one));
    EXPECT_TRUE(IsWindow(two));
    EXPECT_EQ(Active(), two);
    EXPECT_EQ(GetMenuItemCount(bar), 5) << "two is maximised now";
    // Restoring takes all four items out again, so Window is back at position 0.
    SendMessage(gClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(two), 0);
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetSubMenu(bar, 0), windowMenu);
    DestroyWindow(frame);
}

TEST_F(MdiTest, AMaximisedDocumentFollowsTheClientAreaWhenItChangesSize)
{
    HWND doc = NewDoc("Plan");
    SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc), 0);
    // The first size shrinks the client and the second enlarges it, so the document has to follow
    // both ways.
    for (SIZE size : {SIZE{500, 300}, SIZE{700, 450}}) {
        MoveWindow(gClient, 0, 0, size.cx, size.cy, TRUE);
        RECT client;
        GetClientRect(gClient, &client);
        RECT inside;
        GetClientRect(doc, &inside);
        // The document's client area is the MDI client's whole client area.
        EXPECT_EQ(inside.right, client.right) << size.cx;
        EXPECT_EQ(inside.bottom, client.bottom) << size.cy;
    }
    EXPECT_TRUE(IsZoomed(doc));
}

// The maximised document's frame lies beyond the client area, over the MDI client's sunken edge; when
// the client area shrinks, the edge is drawn anew over what the document drew there before.
TEST_F(MdiTest, TheClientEdgeUnderAMaximisedDocumentIsDrawnAfterTheClientShrinks)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = docProc;
    wc.lpszClassName = "MdiDocBlack";
    // A black background sets the document apart from the edge colours checked below.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClass(&wc);
    MDICREATESTRUCT mcs{"MdiDocBlack", "Plan", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0};
    HWND doc = reinterpret_cast<HWND>(SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(doc, nullptr);
    SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc), 0);
    RECT frameClient;
    GetClientRect(frame, &frameClient);
    // The maximised document must be painted once before the client shrinks, or there would be no
    // old drawing where the new edge goes.
    Pump();
    MoveWindow(gClient, 0, 0, frameClient.right, frameClient.bottom - 120, TRUE);
    Pump();

    RECT edge;
    GetWindowRect(gClient, &edge);
    int width = 0;
    int height = 0;
    const uint32_t* pixels = user::DesktopPixels(&width, &height);
    // Reads the middle column, away from the side edges. The rectangle's bottom is exclusive, so
    // bottom - 1 is the last row, and the two-pixel edge ends where bottom - 3 begins the
    // document.
    const auto row = [&](int y) { return pixels[y * width + (edge.left + edge.right) / 2] & 0xFFFFFF; };
    // COLORREF keeps red in its low byte, while the desktop pixels keep it in bits 16 to 23. Pure
    // red, 0x0000FF as a COLORREF, becomes 0xFF0000.
    const auto rgb = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    EXPECT_EQ(row(edge.bottom - 1), rgb(GetSysColor(COLOR_3DHILIGHT))) << "the edge's outer line";
    EXPECT_EQ(row(edge.bottom - 2), rgb(GetSysColor(COLOR_3DLIGHT))) << "the edge's inner line";
    EXPECT_EQ(row(edge.bottom - 3), 0u) << "the document above it";
}
