/*
 * Splits text by cutting a private copy of the line in place, ending fields with a NUL and handing
 * out pointers into that copy, so the pointers last only until the object is next split or
 * cleared. TextFile feeds lines from an attached stream to its CsvLine, while ParseGpsPosition
 * runs its text through a TokenLine and converts the tokens. The other functions turn numbers and
 * switch values into plain text.
 */
#include "foundation/TextHelpers.h"

#include "foundation/ErrorCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// At most two characters go, enough for "\r\n"; each becomes NUL, so the text stays terminated at
// the shortened len.
void DropLineEnd(char* text, std::size_t& len)
{
    for (int i = 0; i < 2 && len > 0 && (text[len - 1] == '\n' || text[len - 1] == '\r'); ++i)
        text[--len] = '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void CsvLine::Init()
{
    mStatus = 0;
    mCount = 0;
    mDelimiter = ',';
    mCopy.clear();
    Clear();
}

void CsvLine::Clear()
{
    for (const char*& f : mFields)
        f = nullptr;
}

int CsvLine::Split(const char* line)
{
    Clear();
    mCount = 0;
    const std::size_t n = line ? std::strlen(line) : 0;
    mCopy.assign(line ? line : "", line ? line + n : nullptr);
    mCopy.push_back('\0');
    std::size_t len = n;
    DropLineEnd(mCopy.data(), len);
    char* p = mCopy.data();
    char* const end = p + len;
    while (p < end && *p) {
        // A tab is skipped as a blank unless it is the delimiter, where it marks an empty field.
        while (*p == ' ' || (*p == '\t' && mDelimiter != '\t'))
            ++p;
        char* start = p;
        if (*p == '"') {
            start = ++p;
            char* close = std::strchr(p, '"');
            if (!close) {
                mStatus = qvx::kErrImproperlyTerminated;
                return mStatus;
            }
            *close = '\0';
            p = close + 1;
        }
        while (*p && *p != mDelimiter)
            ++p;
        if (*p)
            *p++ = '\0';
        mFields[mCount++] = start;
        // Text after field 32 is ignored and the result is still 0.
        if (mCount == kMaxFields)
            break;
    }
    mStatus = 0;
    return 0;
}

void TextFile::Init()
{
    mFile = nullptr;
    mLine.Init();
    mDelimiter = ',';
}

int TextFile::ReadLine()
{
    if (!mFile || !std::fgets(mBuffer, sizeof mBuffer, mFile))
        return qvx::kErrEndOfFile;
    return mLine.Split(mBuffer);
}

void TextFile::Close()
{
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
    // Init puts the comma back as the line's delimiter, so the file's own one is set again for the
    // next Attach.
    mLine.Init();
    mLine.SetDelimiter(mDelimiter);
}

int TokenLine::Split(const char* line)
{
    const std::size_t n = line ? std::strlen(line) : 0;
    try {
        // The zero fill leaves a terminator after the text, which the scans below and the
        // look-ahead p[1] rely on.
        mWork.assign(2 * n + 1, '\0');
    } catch (const std::bad_alloc&) {
        mWork.clear();
        return qvx::kErrNoMemory;
    }
    if (n)
        std::memcpy(mWork.data(), line, n);
    std::size_t len = n;
    DropLineEnd(mWork.data(), len);
    while (len > 0 && IsBlank(mWork[len - 1]))
        mWork[--len] = '\0';
    char* p = mWork.data();
    while (IsBlank(*p))
        ++p;
    for (const char*& t : mTokens)
        t = nullptr;
    mCount = 0;
    while (*p && mCount < kMaxTokens) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        bool inQuote = *p == '"';
        if (inQuote)
            ++p;
        char* token = p;
        mTokens[mCount++] = token;
        bool unclosed = false;
        while (*p) {
            if (inQuote) {
                // A doubled quote does not close the token, and both characters stay in its text.
                if (*p == '"' && p[1] == '"') {
                    p += 2;
                    continue;
                }
                if (*p == '"') {
                    *p++ = '\0';
                    while (*p && !IsBlank(*p))
                        ++p;
                    inQuote = false;
                    break;
                }
                ++p;
                continue;
            }
            if (IsBlank(*p))
                break;
            // A quote in mid-token keeps blanks too: a"b c" becomes the single token a"b c.
            if (*p == '"')
                inQuote = true;
            ++p;
        }
        if (inQuote)
            unclosed = true;
        if (*p)
            *p++ = '\0';
        // A comma standing alone is dropped, so A , B gives two tokens.
        if (std::strcmp(token, ",") == 0)
            mTokens[--mCount] = nullptr;
        if (unclosed)
            break;
    }
    return mCount == kMaxTokens ? qvx::kErrTooManyArguments : 0;
}

const char* TokenLine::GetField(int i) const
{
    return i >= 0 && i < kMaxTokens ? mTokens[i] : nullptr;
}

void TokenLine::Free()
{
    mWork.clear();
    mWork.shrink_to_fit();
    for (const char*& t : mTokens)
        t = nullptr;
    mCount = 0;
}

char* FormatMs(char* out, double x, bool pad)
{
    if (!(x >= 0.0))  // negative, or not a number
        x = 0.0;
    // Capped before the cast, since a double beyond the int range has no defined conversion. The
    // digits then come from whole tenths: 1234.56 gives a = 12346 and "1234.6", while 5.2 gives 52
    // and, with pad, three blanks before "5.2".
    int a = static_cast<int>(std::min(x, 9999.9) * 10.0 + 0.5);
    a = std::min(a, 99999);
    const int th = a / 10000, h = a / 1000 % 10, t = a / 100 % 10, u = a / 10 % 10, d = a % 10;
    if (th)
        *out++ = static_cast<char>('0' + th);
    else if (pad)
        *out++ = ' ';
    if (th || h)
        *out++ = static_cast<char>('0' + h);
    else if (pad)
        *out++ = ' ';
    *out++ = (th || h || t) ? static_cast<char>('0' + t) : ' ';
    *out++ = static_cast<char>('0' + u);
    *out++ = '.';
    *out++ = static_cast<char>('0' + d);
    *out = '\0';
    return out;
}

std::string FormatMs(double x, bool pad)
{
    char buffer[16];
    FormatMs(buffer, x, pad);
    return buffer;
}

void CentreInField(std::string& text, int width)
{
    const int len = static_cast<int>(text.size());
    if (len > width)
        return;
    const int left = (width - len) / 2;
    text = std::string(static_cast<std::size_t>(left), ' ') + text +
           std::string(static_cast<std::size_t>(width - len - left), ' ');
}

int CopySwitchValue(const std::vector<std::string>& switchValues, std::string& out, int index)
{
    out.clear();
    if (index < 0 || index >= static_cast<int>(switchValues.size()))
        return qvx::kErrNotPresent;
    const std::string& value = switchValues[static_cast<std::size_t>(index)];
    if (value.empty() || value[0] == '/')
        return qvx::kErrNotPresent;
    // An unquoted value ends at its first slash, so abc/x gives abc; a quoted one keeps its
    // slashes.
    out = value[0] == '"' ? value : value.substr(0, value.find('/'));
    if (!out.empty() && out[0] == '"') {
        const auto close = out.find('"', 1);
        out = out.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return 0;
}

int ParseGpsPosition(GeoPosition& position, const char* text)
{
    TokenLine tokens;
    // Having exactly four tokens also ensures that the fields 0 to 3 read in part are not null.
    if (tokens.Split(text) != 0 || tokens.GetCount() != 4)
        return qvx::kErrOutOfRange;
    auto part = [&](int i, const char* letters, double& out) {
        const char* t = tokens.GetField(i);
        // Clearing bit 0x20 turns a lower-case letter into its capital, so n47 is accepted like
        // N47.
        const char c = static_cast<char>(t[0] & ~0x20);
        if (c != letters[0] && c != letters[1])
            return false;
        char* end = nullptr;
        const double degrees = std::strtod(t + 1, &end);
        if (end == t + 1 || *end)
            return false;
        const char* m = tokens.GetField(i + 1);
        const double minutes = std::strtod(m, &end);
        if (end == m || *end)
            return false;
        // The sign covers degrees and minutes together: S47 30 gives -(47 + 30 / 60) = -47.5.
        out = (degrees + minutes / 60.0) * (c == letters[1] ? -1.0 : 1.0);
        return true;
    };
    double lat = 0.0, lon = 0.0;
    if (!part(0, "NS", lat) || !part(2, "EW", lon))
        return qvx::kErrInvalidArgument;
    position.latitude = lat;
    position.longitude = lon;
    position.radius = GeoPosition::kEarthRadius;
    return 0;
}
