// The memory desktop.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/backend/Backends.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Paint.h"

namespace backend {

// The flag, guarded by the lock, remembers a wake that comes before the wait, which a bare
// notification would lose.
struct HeadlessBackend::Waiter {
    std::mutex lock;
    std::condition_variable cv;
    bool woken = false;
};

HeadlessBackend::HeadlessBackend() : waiter_(std::make_unique<Waiter>())
{
    // Installs the hook with no answer function, so boxes get their default button from the start.
    AnswerMessageBoxes(nullptr);
}

// The installed hook captures this object, so it must not stay in place after it is gone.
HeadlessBackend::~HeadlessBackend() { qvx::SetMessageBoxHook(previousHook_); }

void HeadlessBackend::WaitForEvents(int timeoutMs)
{
    std::unique_lock<std::mutex> g(waiter_->lock);
    auto woken = [&] { return waiter_->woken; };
    // Negative waits without limit; zero matches neither branch and returns at once. The predicate
    // also covers spurious wake-ups.
    if (timeoutMs < 0)
        waiter_->cv.wait(g, woken);
    else if (timeoutMs > 0)
        waiter_->cv.wait_for(g, std::chrono::milliseconds(timeoutMs), woken);
    // Several wakes before one wait count as a single one.
    waiter_->woken = false;
}

void HeadlessBackend::Wake()
{
    {
        std::lock_guard<std::mutex> g(waiter_->lock);
        waiter_->woken = true;
    }
    waiter_->cv.notify_all();
}

void HeadlessBackend::Present(const RECT&) { ++presents_; }

bool HeadlessBackend::SetClipboardText(const std::string& text)
{
    clipboard_ = text;
    return true;
}

bool HeadlessBackend::GetClipboardText(std::string& text)
{
    text = clipboard_;
    return true;
}

bool HeadlessBackend::SetClipboardPicture(const BYTE* dib, std::size_t size)
{
    if (dib == nullptr)
        return false;
    // Copies the block, so the test can look at it after the caller has freed its own.
    picture_.assign(dib, dib + size);
    return true;
}

bool HeadlessBackend::PlayWave(const std::string& path, bool)
{
    lastSound_ = path;
    return true;
}

bool HeadlessBackend::PlayWaveData(const BYTE* wave, std::size_t size)
{
    if (wave == nullptr)
        return false;
    lastSound_ = "memory:" + std::to_string(size);
    return true;
}

void HeadlessBackend::StopSound() { lastSound_.clear(); }

void HeadlessBackend::AnswerMessageBoxes(qvx::MessageBoxHook answer)
{
    auto hook = [this, answer](const qvx::MessageBoxRequest& r) {
        // Recorded before it is answered, so the answer function already finds the request in the
        // list.
        boxes_.push_back(r);
        return answer ? answer(r) : qvx::DefaultMessageBoxButton(r.type);
    };
    qvx::MessageBoxHook old = qvx::SetMessageBoxHook(hook);
    if (boxes_.empty() && !previousHook_)
        previousHook_ = old;
}

// The bitmap belongs to this function and is deleted whether or not the save succeeds; without a
// bitmap the result is false.
bool SaveDesktopPng(const std::string& path)
{
    HBITMAP bm = user::DesktopBitmap();
    bool ok = bm && GdiSaveBitmapPng(bm, path.c_str());
    if (bm)
        DeleteObject(bm);
    return ok;
}

// Saves from a copy of the window's pixels, released here in the same way.
bool SaveWindowPng(HWND hwnd, const std::string& path, bool clientOnly)
{
    HBITMAP bm = user::CopyWindowPixels(hwnd, clientOnly);
    bool ok = bm && GdiSaveBitmapPng(bm, path.c_str());
    if (bm)
        DeleteObject(bm);
    return ok;
}

}  // namespace backend
