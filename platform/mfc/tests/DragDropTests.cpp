/*
 * Plays complete drag gestures with injected input against a registered drop target. Mouse moves,
 * keys and the release are queued first; DoDragDrop then works through them and returns the
 * resulting effect. The target logs every callback with its x position, so the tests check the
 * order of calls as well as the copied data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/OleDragDrop.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Controls.h"

namespace {

constexpr SIZE_T kRecordSize = 68;

// Accepts the record format left of x = 50 in its window and copies the record on a drop.
class RecordTarget : public COleDropTarget {
public:
    explicit RecordTarget(CLIPFORMAT format) : m_format(format) {}

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint p) override
    {
        calls.push_back("enter " + std::to_string(p.x));
        return Effect(data, p);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint p) override
    {
        calls.push_back("over " + std::to_string(p.x));
        return Effect(data, p);
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint p) override
    {
        calls.push_back("drop " + std::to_string(p.x));
        // The block is released here after copying, so nothing may hold on to the handle; record
        // keeps its own copy.
        HGLOBAL block = data->GetGlobalData(m_format);
        // The size must match exactly. A block of 10 or 200 bytes makes the drop return false and
        // leaves record untouched, which turns the result of the whole drag into DROPEFFECT_NONE.
        bool copied = user::CopyExactBlock(block, record, kRecordSize);
        GlobalFree(block);
        return copied;
    }

    std::vector<std::string> calls;
    BYTE record[kRecordSize] = {};

private:
    // Enter and over share this rule, so the answer changes as the pointer moves: x = 20 gives a
    // move, x = 80 gives none.
    DROPEFFECT Effect(COleDataObject* data, CPoint p) const
    {
        return data->IsDataAvailable(m_format) && p.x < 50 ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    CLIPFORMAT m_format;
};

class DragDropTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        // Has to precede the window creation below, which uses the Static class.
        user::RegisterControlClasses();
        format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("QVX_TEST_RECORD"));
        // Source and target span x = 0 to 100 and 200 to 300, leaving a gap that belongs to
        // neither. SS_NOTIFY matters because a static control without it is transparent to mouse
        // hits.
        source = CreateWindowEx(0, "Static", "", SS_NOTIFY | WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        target = CreateWindowEx(0, "Static", "", SS_NOTIFY | WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        // Covers the lower half of the target and is not registered itself, so a drag over it has
        // to be handled by its parent's drop target.
        child = CreateWindowEx(0, "Static", "", SS_NOTIFY | WS_CHILD | WS_VISIBLE, 0, 50, 100, 50, target, nullptr, nullptr, nullptr);
        // The left button is down in the source when the drag starts.
        user::InjectMouseMove(10, 10);
        user::InjectMouseButton(user::LeftButton, true, 10, 10);
        // Handles the press now, so that the queue holds just the test's own gesture when the drag
        // begins.
        user::PumpPending();
    }

    // Returns the block unlocked. CacheGlobalData hands it to the data source, so the tests do not
    // free it.
    HGLOBAL Block(SIZE_T size, BYTE fill) const
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memset(GlobalLock(block), fill, size);
        GlobalUnlock(block);
        return block;
    }

    CLIPFORMAT format = 0;
    HWND source = nullptr, target = nullptr, child = nullptr;
};

} // namespace

TEST_F(DragDropTest, TheTargetUnderTheReleaseTakesTheRecord)
{
    RecordTarget drop(format);
    ASSERT_TRUE(drop.Register(CWnd::FromHandle(target)));
    EXPECT_FALSE(RecordTarget(format).Register(CWnd::FromHandle(target))); // one target per window

    COleDataSource data;
    data.CacheGlobalData(format, Block(kRecordSize, 0xAB));
    user::InjectMouseMove(280, 20);            // in the target, right part: no drop there
    user::InjectMouseMove(220, 70);            // over its child, left part
    user::InjectMouseButton(user::LeftButton, false, 220, 70);
    EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    // Screen x = 280 is 80 within the target, and 220 is 20. The second move gives one over call,
    // and the release gives another just before the drop.
    EXPECT_EQ(drop.calls, (std::vector<std::string>{"enter 80", "over 20", "over 20", "drop 20"}));
    EXPECT_EQ(drop.record[0], 0xAB);
    EXPECT_EQ(drop.record[kRecordSize - 1], 0xAB);
}

TEST_F(DragDropTest, EscapeOtherSizesAndPlacesWithoutTargetDropNothing)
{
    RecordTarget drop(format);
    ASSERT_TRUE(drop.Register(CWnd::FromHandle(target)));
    // Wrong sizes still reach the drop, since the target looks at the format and position until
    // then. Releasing at x = 150 falls in the gap, so the target is left first.
    struct Case {
        const char* name;
        SIZE_T size;
        bool escape;
        int releaseX;
        std::vector<std::string> calls;
    } cases[] = {
        {"escape", kRecordSize, true, 220, {"enter 20", "leave"}},
        {"short data", 10, false, 220, {"enter 20", "over 20", "over 20", "drop 20"}},
        {"long data", 200, false, 220, {"enter 20", "over 20", "over 20", "drop 20"}},
        {"no target", kRecordSize, false, 150, {"enter 20", "leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop.calls.clear();
        std::memset(drop.record, 0, sizeof drop.record);
        // The previous case ended with a release, so the button has to go down in the source
        // again.
        user::InjectMouseButton(user::LeftButton, true, 10, 10);
        user::PumpPending();
        COleDataSource data;
        data.CacheGlobalData(format, Block(c.size, 0x11));
        user::InjectMouseMove(220, 20);
        if (c.escape)
            user::TypeKey(VK_ESCAPE);
        user::InjectMouseMove(c.releaseX, 20);
        user::InjectMouseButton(user::LeftButton, false, c.releaseX, 20);
        EXPECT_EQ(data.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_NONE);
        EXPECT_EQ(drop.calls, c.calls);
        EXPECT_EQ(drop.record[0], 0);
        // Clears input the drag did not use, such as the move and release queued behind Escape,
        // before the next case starts.
        user::PumpPending();
    }
    // After this the window has no target any more, which is why revoking it again reports an
    // error.
    drop.Revoke();
    EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED);
    EXPECT_FALSE(drop.Register(nullptr));
}
