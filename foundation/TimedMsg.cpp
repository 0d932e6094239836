/*
 * Keeps two process-wide queues of work for windows and delivers it through an IMessagePoster.
 * Timed messages get a due time counted from the last tick time and leave by PostMessage in
 * PostDue, while commands wait in a ring and leave by SendMessage in Drain. Each queue has its own
 * lock: code that adds entries waits for it, but PostDue and Drain give up at once when it is busy
 * and leave the entries for their next call.
 */
#include "foundation/TimedMsg.h"

#include "foundation/Locks.h"
#include "foundation/LogFile.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(CTimedMsg, CObject)
IMPLEMENT_DYNAMIC(CThreadMsg, CTimedMsg)
IMPLEMENT_DYNAMIC(CQueuedCmd, CObject)

namespace {
std::atomic<double> gTickTime{0.0};
}

void SetTickTime(double ms) { gTickTime.store(ms); }
double GetTickTime() { return gTickTime.load(); }

CThreadMsg::CThreadMsg(double due, double value, const char* text, HWND target, UINT message)
    : CTimedMsg(due, value, target, message, 0, 0)
{
    mLParam = reinterpret_cast<LPARAM>(this);
    if (text) {
        // A text of 254 or more characters fills the copy without a terminator, so the next line
        // writes one: of 300 characters the first 254 are kept. A null text leaves the zero-filled
        // buffer, an empty string.
        std::strncpy(mText, text, kMaxText);
        mText[kMaxText] = '\0';
    }
}

void TimedMessageQueue::Append(std::unique_ptr<CTimedMsg> msg)
{
    CInScopeLock guard(&TimedMessageLock());
    try {
        // Entries stand in order of arrival, not of due time. If the list cannot grow, msg still
        // owns the message and frees it on return.
        mQueue.push_back(std::move(msg));
    } catch (const std::bad_alloc&) {
        // Without memory nothing is queued.
    }
}

void TimedMessageQueue::PostTimedMessage(HWND target, UINT message, int delayMs, WPARAM wParam, double value)
{
    // The delay counts from the last SetTickTime, not from the moment of the call: at tick 1000 a
    // delay of 50 gives 1050, and the first PostDue with a later tick time posts it.
    std::unique_ptr<CTimedMsg> msg(new (std::nothrow) CTimedMsg(GetTickTime() + delayMs, value, target, message, wParam, 0));
    if (msg)
        Append(std::move(msg));
}

void TimedMessageQueue::PostThreadMessage(HWND target, UINT message, const char* text, double value)
{
    std::unique_ptr<CTimedMsg> msg(new (std::nothrow) CThreadMsg(GetTickTime() + 1.0, value, text, target, message));
    if (msg)
        Append(std::move(msg));
}

int TimedMessageQueue::PostDue(IMessagePoster& poster, double tickTime)
{
    Mutex& lock = TimedMessageLock();
    if (!lock.TryLock(0))
        return 0;
    int posted = 0;
    for (auto it = mQueue.begin(); it != mQueue.end();) {
        CTimedMsg* msg = it->get();
        // The list is not sorted by due time, so a message that must wait does not end the walk.
        if (!(msg->GetDue() < tickTime)) {
            ++it;
            continue;
        }
        if (poster.IsWindow(msg->GetTarget())) {
            if (msg->IsSelfPosting()) {
                // The receiver owns the message once it is queued for the window.
                if (poster.PostMessage(msg->GetTarget(), msg->GetMessage(), 0, reinterpret_cast<LPARAM>(msg))) {
                    // Ownership is given up only after a successful post, and release does not
                    // touch the object, which the receiver may already have deleted. After a
                    // failed post the pointer still owns it and the erase below frees it.
                    it->release();
                    ++posted;
                }
            } else if (poster.PostMessage(msg->GetTarget(), msg->GetMessage(), msg->GetWParam(), msg->GetLParam())) {
                ++posted;
            }
        }
        // A due message leaves the queue even when its window is gone or the post failed; there is
        // no second try.
        it = mQueue.erase(it);
    }
    lock.Unlock();
    return posted;
}

void TimedMessageQueue::Clear()
{
    CInScopeLock guard(&TimedMessageLock());
    mQueue.clear();
}

void TimedMessageQueue::RemoveFor(HWND target)
{
    CInScopeLock guard(&TimedMessageLock());
    mQueue.remove_if([target](const std::unique_ptr<CTimedMsg>& msg) { return msg->GetTarget() == target; });
}

std::size_t TimedMessageQueue::Size()
{
    CInScopeLock guard(&TimedMessageLock());
    return mQueue.size();
}

TimedMessageQueue& TimedMessages()
{
    static TimedMessageQueue queue;
    return queue;
}

void ClearTimedMessages()
{
    TimedMessages().Clear();
}

void CommandRing::Push(const CQueuedCmd& cmd)
{
    bool warn = false;
    {
        CInScopeLock guard(&TrainMotionMutex());
        // At 4096 entries the oldest makes room, so the size never passes kLimit. The warning is
        // chosen here but logged after the lock is released, and once only until the next Drain
        // resets mWarned.
        if (mCommands.size() >= kLimit) {
            mCommands.pop_front();
            ++mDropped;
            warn = !mWarned;
            mWarned = true;
        }
        mCommands.push_back(cmd);
    }
    if (warn)
        LogPrintfLevel(LogWarning, "Throttle commands are not being taken: the oldest are dropped");
}

void CommandRing::QueueCommand(int code, HWND target, double first, double second)
{
    CQueuedCmd cmd;
    cmd.code = code;
    cmd.target = target;
    cmd.first = first;
    cmd.second = second;
    Push(cmd);
}

void CommandRing::QueueStateCommand(HWND target, int state)
{
    CQueuedCmd cmd;
    cmd.code = 3;
    cmd.target = target;
    cmd.state = state;
    Push(cmd);
}

int CommandRing::Drain(IMessagePoster& poster)
{
    Mutex& lock = TrainMotionMutex();
    if (!lock.TryLock(0))
        return 0;
    // The commands are moved out in order under the lock; those that handlers queue meanwhile wait
    // for the next Drain.
    std::vector<CQueuedCmd> taken(mCommands.begin(), mCommands.end());
    mCommands.clear();
    mWarned = false;
    lock.Unlock();
    // Sent outside the lock, so that a handler may queue further commands.
    int sent = 0;
    for (CQueuedCmd& cmd : taken) {
        // Commands with another code or a vanished window are discarded, since they have already
        // left the ring.
        if (cmd.code < 1 || cmd.code > 4 || !poster.IsWindow(cmd.target))
            continue;
        // The lParam points into the local vector, so the receiver must copy whatever it needs
        // after the call.
        poster.SendMessage(cmd.target, kQueuedCommandMessage, static_cast<WPARAM>(cmd.code),
                           reinterpret_cast<LPARAM>(&cmd));
        ++sent;
    }
    return sent;
}

void CommandRing::Clear()
{
    CInScopeLock guard(&TrainMotionMutex());
    // Only the waiting commands go; the dropped count and the warned flag stay.
    mCommands.clear();
}

std::size_t CommandRing::Pending()
{
    CInScopeLock guard(&TrainMotionMutex());
    return mCommands.size();
}

CommandRing& QueuedCommands()
{
    static CommandRing ring;
    return ring;
}

void QueueCommand(int code, HWND target, double first, double second)
{
    QueuedCommands().QueueCommand(code, target, first, second);
}

void QueueStateCommand(HWND target, int state)
{
    QueuedCommands().QueueStateCommand(target, state);
}

void ClearCommandRing()
{
    QueuedCommands().Clear();
}
