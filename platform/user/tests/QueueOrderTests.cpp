// The order in which the queue serves what waits in it: messages the program posted before the
// user's input, each in the order it came, and paints and timers only once nothing else waits.

#include <ostream>

#include "platform/user/tests/Fixture.h"

namespace {

enum class Put { Post, PostOther, PostChild, Key, Text, Click, Paint, Timer };

struct Step {
    Put put;
    // The wParam of a post, the virtual key, the character or the timer id, depending on put;
    // Click and Paint ignore it.
    int value = 0;
};

// Messages are compared by number and wParam alone, so the window and lParam play no part in a
// match. The defaulted comparison lets EXPECT_EQ compare whole vectors.
struct Taken {
    UINT msg;
    WPARAM wp;
    bool operator==(const Taken&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Taken& t)
{
    return os << "{0x" << std::hex << t.msg << ", " << std::dec << t.wp << "}";
}

struct OrderCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Taken> expected;
    std::vector<Taken> left;  // what an unfiltered look takes after it
    bool byWindow = false;  // the peek asks for the target window and its children only
    // Both zero means no range: every message number passes.
    UINT first = 0;
    UINT last = 0;
};

// One click gives these three in this order. The release carries 0 because wParam lists the
// buttons still held.
const Taken mouseMove{WM_MOUSEMOVE, 0};
const Taken leftDown{WM_LBUTTONDOWN, MK_LBUTTON};
const Taken leftUp{WM_LBUTTONUP, 0};

Taken app(int n) { return {WM_APP, static_cast<WPARAM>(n)}; }
Taken keyDown(int vk) { return {WM_KEYDOWN, static_cast<WPARAM>(vk)}; }
Taken typed(char c) { return {WM_CHAR, static_cast<WPARAM>(c)}; }

// The cases run one after another on the same windows, so expected and left together must account
// for everything the steps put in. In the F10 case the press turns into WM_SYSKEYDOWN, 0x104,
// outside the range 0x100 to 0x100: B is taken first although it came second, and the unfiltered
// look finds F10.
const OrderCase orderCases[] = {
    {"a message posted after a key comes first", {{Put::Key, 'A'}, {Put::Post, 1}}, {app(1), keyDown('A')}, {}},
    {"posted messages keep their order across input",
     {{Put::Post, 1}, {Put::Key, 'A'}, {Put::Post, 2}, {Put::Click}, {Put::PostOther, 3}},
     {app(1), app(2), app(3), keyDown('A'), mouseMove, leftDown, leftUp},
     {}},
    {"keys, clicks and typed text keep their order",
     {{Put::Key, 'A'}, {Put::Click}, {Put::Text, '='}, {Put::Key, 'B'}, {Put::Post, 1}},
     {app(1), keyDown('A'), mouseMove, leftDown, leftUp, typed('='), keyDown('B')},
     {}},
    {"a paint waits for posted messages and input",
     {{Put::Paint}, {Put::Key, 'A'}, {Put::Post, 1}},
     {app(1), keyDown('A'), {WM_PAINT, 0}},
     {}},
    {"a due timer waits for posted messages and input",
     {{Put::Timer, 7}, {Put::Key, 'A'}, {Put::Post, 1}},
     {app(1), keyDown('A'), {WM_TIMER, 7}},
     {}},
    {"a key range takes keys and text only",
     {{Put::Post, 1}, {Put::Click}, {Put::Key, 'A'}, {Put::Text, 'x'}},
     {keyDown('A'), typed('x')},
     {app(1), mouseMove, leftDown, leftUp},
     false, WM_KEYFIRST, WM_KEYLAST},
    {"a key that becomes a system key stays out of a range of plain presses",
     {{Put::Key, VK_F10}, {Put::Key, 'B'}},
     {keyDown('B')},
     {{WM_SYSKEYDOWN, VK_F10}},
     false, WM_KEYDOWN, WM_KEYDOWN},
    {"a range of posted messages leaves the input",
     {{Put::Key, 'A'}, {Put::Post, 1}, {Put::Click}, {Put::PostOther, 2}},
     {app(1), app(2)},
     {keyDown('A'), mouseMove, leftDown, leftUp},
     false, WM_APP, WM_APP},
    {"a window filter takes the window's and its children's messages",
     {{Put::PostOther, 1}, {Put::Post, 2}, {Put::PostChild, 3}},
     {app(2), app(3)},
     {app(1)},
     true},
};

class QueueOrder : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        target = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
        child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, target, 1);
        other = Make(WS_POPUP | WS_VISIBLE, 300, 0, 50, 50);
        SetFocus(target);
        // Creating, showing and focusing windows leaves messages of its own; they are pumped out
        // before a case counts what waits.
        Pump();
    }

    void Apply(const Step& step)
    {
        switch (step.put) {
        case Put::Post: PostMessage(target, WM_APP, static_cast<WPARAM>(step.value), 0); break;
        case Put::PostOther: PostMessage(other, WM_APP, static_cast<WPARAM>(step.value), 0); break;
        case Put::PostChild: PostMessage(child, WM_APP, static_cast<WPARAM>(step.value), 0); break;
        // A press without a release, so no WM_KEYUP turns up in the expected lists.
        case Put::Key: user::InjectKey(step.value, true); break;
        case Put::Text: user::InjectText(std::string(1, static_cast<char>(step.value))); break;
        case Put::Click:
            // Apart from the last click, or two would make a double click.
            clickX += 10;
            user::Click(clickX, 50);
            break;
        case Put::Paint: InvalidateRect(other, nullptr, FALSE); break;
        case Put::Timer:
            // The period equals the clock step, so the timer is due once. It is not killed
            // afterwards; later cases hold no Timer step that would move the clock to its next
            // tick.
            SetTimer(target, static_cast<UINT_PTR>(step.value), 10, nullptr);
            user::AdvanceClock(10);
            break;
        }
    }

    // Everything the peek takes, in order; a paint taken counts as painted.
    std::vector<Taken> Drain(HWND filter, UINT first, UINT last)
    {
        std::vector<Taken> taken;
        MSG m;
        // The limit of 50 ends the loop if a message keeps coming back.
        while (taken.size() < 50 && PeekMessage(&m, filter, first, last, PM_REMOVE)) {
            taken.push_back({m.message, m.wParam});
            // PM_REMOVE does not take WM_PAINT off the queue; it returns until the window has no
            // invalid area. Without this the list would fill with paints up to the limit.
            if (m.message == WM_PAINT)
                ValidateRect(m.hwnd, nullptr);
        }
        return taken;
    }

    HWND target = nullptr;
    HWND child = nullptr;
    HWND other = nullptr;
    // The first click lands at x 70, right of the child's 50, and the four clicks of the table
    // reach x 100, still inside target.
    int clickX = 60;
};

}  // namespace

TEST_F(QueueOrder, PostedMessagesComeBeforeInputEachInItsOrder)
{
    for (const OrderCase& c : orderCases) {
        SCOPED_TRACE(c.name);
        for (const Step& step : c.steps)
            Apply(step);
        EXPECT_EQ(Drain(c.byWindow ? target : nullptr, c.first, c.last), c.expected);
        // The unfiltered drain shows what the filter passed over and also empties the queue for
        // the next case.
        EXPECT_EQ(Drain(nullptr, 0, 0), c.left);
    }
}

TEST_F(QueueOrder, PeekedInputStaysFirstOfTheInputBehindALaterPost)
{
    user::InjectKey('A', true);
    user::InjectKey('B', true);
    MSG m;
    // Looking without removing already turns the raw key A into a message. The later post must
    // still overtake it, while A stays ahead of B.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
    PostMessage(target, WM_APP, 1, 0);
    std::vector<Taken> taken;
    // Bit 30 of a key message's lParam tells whether the key was down before this press.
    LPARAM keyFlags = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back({m.message, m.wParam});
        if (m.message == WM_KEYDOWN && m.wParam == 'A')
            keyFlags = m.lParam;
    }
    EXPECT_EQ(taken, (std::vector<Taken>{app(1), keyDown('A'), keyDown('B')}));
    // Cooked once: a second cooking would have found the key already down.
    EXPECT_EQ(keyFlags & (1 << 30), 0);
}
