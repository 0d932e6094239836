#pragma once
// The release check: the version file of the maker's site, fetched off the user-interface thread
// over HTTPS with the certificate checked, read into keyed fields and compared with this program.

#include "app/VersionFile.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct DateTime;
struct HWND__;
using HWND = HWND__*;

namespace versioncheck {

// Flags of a check.
constexpr unsigned kManual = 1;
constexpr unsigned kQuiet = 2;
constexpr unsigned kShowAlways = 4;

constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr long kTimeoutMs = 10000;
constexpr const char* kDefaultAddress = "https://www.quorvantis.example/release/version.txt";
constexpr const char* kReleasePage = "https://www.quorvantis.example/release/";
constexpr const char* kBetaPage = "https://www.quorvantis.example/beta/";

// Where the version file lies: the address and the certificate file are settings (tests point them
// at their own server); an empty CA file means the system's.
struct Source {
    std::string address = kDefaultAddress;
    std::string caFile;
    long timeoutMs = kTimeoutMs;
};

// The day number of a local date: its Julian day plus 0.5, the fraction dropped.
int DayNumber(const DateTime& date);
// Whether a check runs today; an automatic check waits for dateOfNextCheck.
bool CheckIsDue(unsigned flags, int today, int dateOfNextCheck);

struct Result {
    unsigned flags = 0;
    bool fetched = false;  // the file was read whole
    long error = 0;        // the transfer layer's error number, 0 when none
    std::string errorText;
    std::string body;
};

// Fetches the file: HTTPS only (redirects too), certificate and host checked, the system's proxy
// settings, the time limit, at most kMaxBytes. cancel ends the transfer early.
Result Fetch(const Source& source, unsigned flags, const std::atomic<bool>* cancel = nullptr);

// Runs one fetch at a time on a worker thread, which keeps the result and posts (message, 0, 0) to
// the target; the receiver takes the result. The destructor cancels and waits.
class Checker {
public:
    ~Checker();
    // False while a check is still running.
    bool Start(HWND target, unsigned message, unsigned flags, const Source& source);
    bool Busy() const { return mBusy; }
    // The finished check's result, once; null before.
    std::unique_ptr<Result> Take();

private:
    std::thread mThread;
    std::mutex mLock;
    std::unique_ptr<Result> mResult;
    std::atomic<bool> mCancel{false};
    std::atomic<bool> mBusy{false};
};

} // namespace versioncheck
