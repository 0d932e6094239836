#include "app/VersionCheck.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <curl/curl.h>
#include <vector>

#include "foundation/DateTime.h"
#include "platform/user/WinUser.h"

namespace versioncheck {

namespace {

constexpr char kKnownKeys[] = "RDNBAC";

// The pieces of one line that start at an '&', from the line's end backwards.
void CutLine(const std::string& line, std::vector<std::string>& fields)
{
    std::size_t end = line.size();
    while (end > 0 && static_cast<int>(fields.size()) < kMaxFields) {
        const std::size_t amp = line.rfind('&', end - 1);
        if (amp == std::string::npos)
            return;
        fields.push_back(line.substr(amp, end - amp));
        end = amp;
    }
}

std::string TrimLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > kMaxBytes)
        return 0; // more than the limit: the transfer fails
    body->append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

bool ExtractVersionField(const char* key, const std::string& field, std::string& value)
{
    if (field.size() < 2 || field[0] != key[0] || field[1] != key[1])
        return false;
    const std::size_t equals = field.find('=');
    if (equals == std::string::npos)
        return false;
    value = field.substr(equals + 1);
    return true;
}

Fields ParseVersionFile(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size() && static_cast<int>(pieces.size()) < kMaxFields) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        CutLine(TrimLineEnd(text.substr(start, end - start)), pieces);
        start = end + 1;
    }
    Fields fields;
    for (const std::string& piece : pieces) {
        for (const char* k = kKnownKeys; *k; ++k) {
            const char key[3] = {'&', *k, 0};
            std::string value;
            if (ExtractVersionField(key, piece, value))
                fields[*k] = value;
        }
    }
    return fields;
}

bool CompareVersionText(const std::string& text, const ProgramVersion& numbers)
{
    const int own[4] = {numbers.major, numbers.minor, numbers.build, numbers.patch};
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        long long value = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = std::min<long long>(value * 10 + (text[pos] - '0'), INT_MAX);
            ++pos;
        }
        if (value != own[part])
            return value > own[part];
        const std::size_t dot = text.find('.', pos);
        pos = dot == std::string::npos ? text.size() : dot + 1;
    }
    return false;
}

int DayNumber(const DateTime& date)
{
    return static_cast<int>(std::floor(JulianDay(date) + 0.5));
}

bool CheckIsDue(unsigned flags, int today, int dateOfNextCheck)
{
    return (flags & kManual) != 0 || today >= dateOfNextCheck;
}

Result Fetch(const Source& source, unsigned flags, const std::atomic<bool>* cancel)
{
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
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "QVX Version Check");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Cache-Control: no-cache"), &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        result.error = code;
        result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        result.body.clear();
        return result;
    }
    result.fetched = true;
    return result;
}

Checker::~Checker()
{
    mCancel = true;
    if (mThread.joinable())
        mThread.join();
}

bool Checker::Start(HWND target, unsigned message, unsigned flags, const Source& source)
{
    if (mBusy)
        return false;
    if (mThread.joinable())
        mThread.join();
    mBusy = true;
    mCancel = false;
    mThread = std::thread([this, target, message, flags, source] {
        auto result = std::make_unique<Result>(Fetch(source, flags, &mCancel));
        {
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
