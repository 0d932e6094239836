/*
 * Drives the timed message queue and the command ring with a fake poster that records what it is
 * handed instead of reaching real windows. Messages go in with a delay counted from the time given
 * to SetTickTime, and PostDue hands over those whose time lies before the tick it is passed, so no
 * test waits on a clock. Commands go into the ring from one thread and come out through Drain,
 * which passes each to the poster as a pointer in lParam.
 */
#include "foundation/Locks.h"
#include "foundation/TimedMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class FakePoster : public IMessagePoster {
public:
    // Exactly one handle counts as destroyed, which lets a test aim a message at a window that has
    // gone.
    bool IsWindow(HWND w) override { return w != dead; }
    bool PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) override
    {
        posted.push_back({w, m, wp, lp});
        return true;
    }
    LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) override
    {
        // The command is copied out, so a test can look at it after the call has returned,
        // whatever becomes of the storage behind lParam.
        const auto* cmd = reinterpret_cast<const CQueuedCmd*>(lp);
        sent.push_back(*cmd);
        (void)w;
        (void)m;
        (void)wp;
        return 0;
    }
    HWND dead = reinterpret_cast<HWND>(0xDEAD);
    std::vector<Posted> posted;
    std::vector<CQueuedCmd> sent;
};

// The handles are invented numbers that the fake only compares; small values of n stay clear of
// the dead handle 0xDEAD.
HWND Window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + n)); }

}  // namespace

TEST(TimedMessages, DueOrderAndStrictComparison)
{
    TimedMessageQueue q;
    FakePoster poster;
    SetTickTime(100.0);
    q.PostTimedMessage(Window(1), 0x886C, 10, 7, 0.0);
    q.PostTimedMessage(Window(2), 0x8865, 0, 8, 0.0);
    EXPECT_EQ(q.PostDue(poster, 100.0), 0);  // due equal to the tick waits
    // The clock stood at 100, so the first message is due at 110 and the second at 100. At 105
    // only the second goes out, although it was queued later.
    EXPECT_EQ(q.PostDue(poster, 105.0), 1);
    EXPECT_EQ(poster.posted[0].message, 0x8865u);
    EXPECT_EQ(q.PostDue(poster, 110.5), 1);
    EXPECT_EQ(poster.posted[1].message, 0x886Cu);
    EXPECT_EQ(poster.posted[1].wParam, 7u);
    EXPECT_EQ(poster.posted[1].lParam, 0);
    EXPECT_EQ(q.Size(), 0u);
}

TEST(TimedMessages, ThreadMessageTravelsItselfAndIsCut)
{
    TimedMessageQueue q;
    FakePoster poster;
    SetTickTime(0.0);
    const std::string longText(300, 'x');
    q.PostThreadMessage(Window(3), 0x8868, longText.c_str(), 0x30);
    q.PostTimedMessage(poster.dead, 0x8874, 0, 0, 0.0);
    EXPECT_EQ(q.PostDue(poster, 2.0), 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].wParam, 0u);
    // lParam carries the message object itself, and whoever receives it has to free it; here the
    // unique_ptr does. The 300 characters arrive cut to 254.
    std::unique_ptr<CThreadMsg> msg(reinterpret_cast<CThreadMsg*>(poster.posted[0].lParam));
    EXPECT_EQ(std::string(msg->GetText()), std::string(254, 'x'));
    EXPECT_EQ(msg->GetValue(), 0x30);
    EXPECT_EQ(q.Size(), 0u);  // the message to the destroyed window is dropped
}

TEST(TimedMessages, RemovingOneWindowsMessagesKeepsTheOthers)
{
    TimedMessageQueue q;
    FakePoster poster;
    SetTickTime(0.0);
    q.PostTimedMessage(Window(4), 0x886F, 10, 1, 0.0);
    q.PostTimedMessage(Window(5), 0x8865, 20, 2, 0.0);
    q.PostThreadMessage(Window(4), 0x8868, "going", 0.0);
    q.PostTimedMessage(Window(5), 0x886C, 30, 3, 0.0);
    // Takes out both the plain and the text message of window 4; those of window 5, due at 20 and
    // 30, remain.
    q.RemoveFor(Window(4));
    EXPECT_EQ(q.Size(), 2u);
    EXPECT_EQ(q.PostDue(poster, 100.0), 2);
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted[0].window, Window(5));
    EXPECT_EQ(poster.posted[1].window, Window(5));
}

TEST(TimedMessages, BusyLockDelaysPosting)
{
    TimedMessageQueue q;
    FakePoster poster;
    SetTickTime(0.0);
    q.PostTimedMessage(Window(1), 0x8875, 1, 0, 0.0);
    // Starts at a value PostDue does not return here, so the 0 checked below must come from the
    // call.
    int posted = -1;
    TimedMessageLock().Lock();
    std::thread ui([&] { posted = q.PostDue(poster, 50.0); });
    // Joined while this thread still holds the lock: if PostDue waited for the lock instead of
    // giving up, the join would never return.
    ui.join();
    TimedMessageLock().Unlock();
    EXPECT_EQ(posted, 0);
    // The skipped message stayed in the queue and goes out on the next call.
    EXPECT_EQ(q.PostDue(poster, 50.0), 1);
    q.PostThreadMessage(Window(1), 0x8858, "status", 1.0);
    q.Clear();
    EXPECT_EQ(q.Size(), 0u);
}

TEST(CommandRing, ManyCommandsBetweenDrainsAreAllDelivered)
{
    CommandRing ring;
    FakePoster poster;
    for (int i = 0; i < 17; ++i)
        ring.QueueCommand(1 + i % 2, Window(1), i, -i);
    EXPECT_EQ(ring.Drain(poster), 17);
    ASSERT_EQ(poster.sent.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(poster.sent[static_cast<std::size_t>(i)].first, i);
    EXPECT_EQ(ring.Drain(poster), 0);
}

TEST(CommandRing, StateCodesTargetsAndOverflow)
{
    CommandRing ring;
    FakePoster poster;
    ring.QueueStateCommand(Window(2), 5);
    ring.QueueCommand(4, Window(2), 1.5, 2.5);
    ring.QueueCommand(9, Window(2), 0, 0);
    ring.QueueCommand(1, poster.dead, 0, 0);
    // Two of the four are delivered: code 9 and the command for the dead window are passed over.
    EXPECT_EQ(ring.Drain(poster), 2);
    EXPECT_EQ(poster.sent[0].code, 3);
    EXPECT_EQ(poster.sent[0].state, 5);
    EXPECT_EQ(poster.sent[1].code, 4);
    for (std::size_t i = 0; i < CommandRing::kLimit + 3; ++i)
        ring.QueueCommand(1, Window(1), static_cast<double>(i), 0);
    // Only the three commands beyond the limit count as dropped; the two passed over by Drain
    // above do not.
    EXPECT_EQ(ring.Dropped(), 3u);
    EXPECT_EQ(ring.Pending(), CommandRing::kLimit);
    ring.Clear();
    EXPECT_EQ(ring.Pending(), 0u);
}

TEST(CommandRing, ProducerOnWorkerThread)
{
    CommandRing ring;
    FakePoster poster;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            ring.QueueCommand(2, Window(1), i, 0);
    });
    int total = 0;
    // Drains while the worker is still queueing. A lost command would keep the total under 100 and
    // the loop running.
    while (total < 100) {
        total += ring.Drain(poster);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(total, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(poster.sent[static_cast<std::size_t>(i)].first, i);
}
