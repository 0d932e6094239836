#pragma once
// Window messages queued for later: timed messages posted by the main frame's timer once
// due, and the command ring through which train motion hands commands to throttle windows.
// Windows are reached through IMessagePoster, so that this works with any window system.

#include "platform/core/CObject.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>

struct HWND__;
using HWND = HWND__*;

class IMessagePoster {
public:
    virtual ~IMessagePoster() = default;
    virtual bool IsWindow(HWND window) = 0;
    // True when the message was queued for the window.
    virtual bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class CTimedMsg : public CObject {
    DECLARE_DYNAMIC(CTimedMsg)
public:
    CTimedMsg(double due, double value, HWND target, UINT message, WPARAM wParam, LPARAM lParam)
        : mValue(value), mDue(due), mTarget(target), mMessage(message), mWParam(wParam), mLParam(lParam)
    {
    }
    ~CTimedMsg() override = default;
    virtual bool IsSelfPosting() const { return false; }

    double GetValue() const { return mValue; }
    double GetDue() const { return mDue; }
    HWND GetTarget() const { return mTarget; }
    UINT GetMessage() const { return mMessage; }
    WPARAM GetWParam() const { return mWParam; }
    LPARAM GetLParam() const { return mLParam; }

protected:
    double mValue;
    double mDue;
    HWND mTarget;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
};

// A timed message with a text that travels itself as lParam; the receiver deletes it.
class CThreadMsg : public CTimedMsg {
    DECLARE_DYNAMIC(CThreadMsg)
public:
    static constexpr int kMaxText = 254;
    CThreadMsg(double due, double value, const char* text, HWND target, UINT message);
    bool IsSelfPosting() const override { return true; }
    const char* GetText() const { return mText; }

private:
    char mText[kMaxText + 1] = {};
};

// The process-wide tick time (ms on the clock) of the main frame's last timer tick.
void SetTickTime(double ms);
double GetTickTime();

class TimedMessageQueue {
public:
    void PostTimedMessage(HWND target, UINT message, int delayMs, WPARAM wParam, double value);
    void PostThreadMessage(HWND target, UINT message, const char* text, double value);
    // Posts every message due strictly before the tick time; skipped when the lock is busy.
    // Returns the number of messages posted.
    int PostDue(IMessagePoster& poster, double tickTime);
    void Clear();
    // Drops the messages queued for one window (a window going away), leaving everyone else's.
    void RemoveFor(HWND target);
    std::size_t Size();

private:
    void Append(std::unique_ptr<CTimedMsg> msg);
    std::list<std::unique_ptr<CTimedMsg>> mQueue;
};

TimedMessageQueue& TimedMessages();
void ClearTimedMessages();

class CQueuedCmd : public CObject {
    DECLARE_DYNAMIC(CQueuedCmd)
public:
    int code = 0;  // 1, 2 and 4 carry two values, 3 a state
    HWND target = nullptr;
    double first = 0.0;
    double second = 0.0;
    int state = 0;
};

constexpr UINT kQueuedCommandMessage = 0x8867;

// Commands from train motion to throttle windows. Nothing is overwritten when many
// commands arrive between two drains; beyond kLimit the oldest go and are counted.
class CommandRing {
public:
    static constexpr std::size_t kLimit = 4096;

    void QueueCommand(int code, HWND target, double first, double second);
    void QueueStateCommand(HWND target, int state);
    // Sends every queued command to its window (codes 1 to 4), unless the lock is busy.
    int Drain(IMessagePoster& poster);
    void Clear();
    std::size_t Pending();
    std::uint64_t Dropped() const { return mDropped; }

private:
    void Push(const CQueuedCmd& cmd);
    std::deque<CQueuedCmd> mCommands;
    std::uint64_t mDropped = 0;
    bool mWarned = false;
};

CommandRing& QueuedCommands();
void QueueCommand(int code, HWND target, double first, double second);
void QueueStateCommand(HWND target, int state);
void ClearCommandRing();
