/*
 * Fetches the version file on a worker thread and hands the result to the user interface.
 * Checker::Start launches the thread, which runs Fetch, stores the result under mLock, clears
 * mBusy and then posts the message. The receiver collects the result with Take. mCancel links the
 * destructor to the running transfer through the Progress callback.
 */
#include "app/VersionCheck.h"

#include <cmath>
#include <curl/curl.h>

#include "foundation/DateTime.h"
#include "platform/user/WinUser.h"

namespace versioncheck {

namespace {

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    // Holds the limit even when the server announces no length. A body of exactly 65,536 bytes
    // still passes; returning fewer bytes than were offered makes curl stop with an error.
    if (body->size() + bytes > kMaxBytes)
        return 0; // more than the limit: the transfer fails
    body->append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // A non-zero return aborts the transfer. Without a cancel flag it runs to its end or its time
    // limit.
    return cancel && cancel->load() ? 1 : 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

int DayNumber(const DateTime& date)
{
    // Julian days change at noon, so adding a half moves the change to midnight: 2460000.5 and
    // 2460001.4 both give 2460001.
    return static_cast<int>(std::floor(JulianDay(date) + 0.5));
}

bool CheckIsDue(unsigned flags, int today, int dateOfNextCheck)
{
    return (flags & kManual) != 0 || today >= dateOfNextCheck;
}

Result Fetch(const Source& source, unsigned flags, const std::atomic<bool>* cancel)
{
    // A local static is set up once, even with several threads calling, and before the first curl
    // handle is made.
    static CurlGlobal global;
    Result result;
    result.flags = flags;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = CURLE_FAILED_INIT;
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, source.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!source.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, source.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, source.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, source.timeoutMs);
    // Keeps curl from using signals for its timeouts, which is needed when it runs outside the
    // main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "QVX Version Check");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    // Progress calls are off by default; without this line cancelling would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Turns HTTP answers of 400 and above into errors; otherwise the text of a 404 page would
    // count as a fetched file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // curl does not copy the list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Cache-Control: no-cache"), &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        result.error = code;
        result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        // A broken transfer may have left part of the file here.
        result.body.clear();
        return result;
    }
    result.fetched = true;
    return result;
}

Checker::~Checker()
{
    // Set before the join so that the transfer ends early. The thread uses this object's members
    // and must finish before they go.
    mCancel = true;
    if (mThread.joinable())
        mThread.join();
}

bool Checker::Start(HWND target, unsigned message, unsigned flags, const Source& source)
{
    if (mBusy)
        return false;
    // A finished thread still has to be joined, because assigning over a joinable std::thread ends
    // the program.
    if (mThread.joinable())
        mThread.join();
    mBusy = true;
    mCancel = false;
    mThread = std::thread([this, target, message, flags, source] {
        auto result = std::make_unique<Result>(Fetch(source, flags, &mCancel));
        {
            // Stored before the busy flag drops and the message goes out, so a receiver that
            // reacts at once finds it.
            std::lock_guard<std::mutex> guard(mLock);
            mResult = std::move(result);
        }
        mBusy = false;
        // The result stays here, so nothing is lost when the window is gone before it reads it.
        if (!mCancel && target)
            ::PostMessage(target, message, 0, 0);
    });
    return true;
}

std::unique_ptr<Result> Checker::Take()
{
    std::lock_guard<std::mutex> guard(mLock);
    return std::move(mResult);
}

} // namespace versioncheck
