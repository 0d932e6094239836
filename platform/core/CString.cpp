/*
 * Implements CString's searching, slicing, editing and formatting on the std::string m_str. The
 * slicing and editing methods pass int positions and counts through Clamp, so values out of range
 * are cut to the string instead of making std::string throw. A null text argument counts as empty
 * or ends the call early. All formatting ends in AppendFormatted, under the C locale. Code that
 * writes through GetBuffer must call ReleaseBuffer afterwards to set the real length.
 */
#include "platform/core/CString.h"

#include "platform/core/StringTable.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

// Converts A to Z only, whatever the locale; bytes of multi-byte characters pass through
// unchanged.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Formats numbers in the C locale whatever locale the process runs in.
class CLocaleScope {
public:
    // uselocale switches the calling thread only, so other threads keep their locale while this
    // one formats.
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Created once and shared by later scopes; it is never freed, as a scope may still be
        // using it.
        static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return loc;
    }
    locale_t m_previous;
};

// Formats into a string of its own first: an argument may point into the string being appended to.
void AppendFormatted(std::string& out, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    CLocaleScope scope;
    char small[256];
    va_list copy;
    // The first vsnprintf uses up its argument list, and a second pass may be needed for long
    // results.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    // n leaves out the terminator, so 255 characters still fit in small, while 256 need the second
    // pass.
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string large(static_cast<size_t>(n), '\0');
    // The size n + 1 lets vsnprintf put its terminator on the string's own one, just past the n
    // characters.
    std::vsnprintf(large.data(), static_cast<size_t>(n) + 1, format, args);
    out += large;
}

// Turns a signed position or count into one from 0 to limit; negative values become 0.
size_t Clamp(int value, size_t limit)
{
    if (value <= 0)
        return 0;
    return std::min(static_cast<size_t>(value), limit);
}

} // namespace

int CString::Compare(LPCTSTR psz) const
{
    return Sign(m_str.compare(psz ? psz : ""));
}

int CString::CompareNoCase(LPCTSTR psz) const
{
    if (psz == nullptr)
        psz = "";
    const size_t n = m_str.size();
    for (size_t i = 0;; ++i) {
        // Past the end a is 0, so the shorter string sorts first: "ab" against "ABC" compares 0
        // with 'c' and gives -1. The unsigned type makes bytes above 127 sort after ASCII.
        const unsigned char a = i < n ? static_cast<unsigned char>(AsciiLower(m_str[i])) : 0;
        const unsigned char b = static_cast<unsigned char>(AsciiLower(psz[i]));
        if (a != b || b == 0)
            return Sign(static_cast<int>(a) - static_cast<int>(b));
        if (i >= n)
            return 0;
    }
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    const size_t first = Clamp(nFirst, m_str.size());
    // The count is limited to what follows first: on "hello", Mid(3, 10) has 2 characters left and
    // gives "lo".
    return CString(m_str.substr(first, Clamp(nCount, m_str.size() - first)));
}

CString CString::Left(int nCount) const
{
    return CString(m_str.substr(0, Clamp(nCount, m_str.size())));
}

CString CString::Right(int nCount) const
{
    const size_t count = Clamp(nCount, m_str.size());
    return CString(m_str.substr(m_str.size() - count));
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const
{
    const size_t n = m_str.find_first_not_of(pszCharSet ? pszCharSet : "");
    // npos means that no character ends the span, so the whole string is the result. A null set
    // gives an empty string here, but the whole string in SpanExcluding.
    return n == std::string::npos ? *this : CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const
{
    const size_t n = m_str.find_first_of(pszCharSet ? pszCharSet : "");
    return n == std::string::npos ? *this : CString(m_str.substr(0, n));
}

// Call repeatedly with the same iStart, beginning at 0, until it becomes -1. Test iStart and not
// the returned text for the end. Runs of separators are skipped, so no empty tokens come out
// between them.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const
{
    if (iStart < 0 || static_cast<size_t>(iStart) >= m_str.size()) {
        iStart = -1;
        return CString();
    }
    const size_t start = static_cast<size_t>(iStart);
    if (pszTokens == nullptr || *pszTokens == '\0') {
        iStart = GetLength();
        return CString(m_str.substr(start));
    }
    const size_t from = m_str.find_first_not_of(pszTokens, start);
    if (from == std::string::npos) {
        iStart = -1;
        return CString();
    }
    size_t until = m_str.find_first_of(pszTokens, from);
    if (until == std::string::npos)
        until = m_str.size();
    // Steps over the separator. For "a,b" and ",", iStart goes 0, 2, 4; the call with 4 is past
    // the end and sets -1. After the last token it may thus exceed the length.
    iStart = static_cast<int>(until + 1);
    return CString(m_str.substr(from, until - from));
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || static_cast<size_t>(nStart) >= m_str.size())
        return -1;
    const size_t n = m_str.find(ch, static_cast<size_t>(nStart));
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::Find(LPCTSTR pszSub, int nStart) const
{
    // A start equal to the length is allowed here, unlike in the single-character search, so an
    // empty pszSub is found there.
    if (pszSub == nullptr || nStart < 0 || static_cast<size_t>(nStart) > m_str.size())
        return -1;
    const size_t n = m_str.find(pszSub, static_cast<size_t>(nStart));
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::ReverseFind(char ch) const
{
    const size_t n = m_str.rfind(ch);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    const size_t n = m_str.find_first_of(pszCharSet);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew)
{
    // An empty search text would match at every position without moving forward, and the loop
    // would not end.
    if (pszOld == nullptr || *pszOld == '\0')
        return 0;
    const std::string_view from(pszOld);
    const std::string_view to(pszNew ? pszNew : "");
    size_t pos = m_str.find(from);
    if (pos == std::string::npos)
        return 0;
    std::string result;
    result.reserve(m_str.size());
    size_t last = 0;
    int count = 0;
    // The search resumes behind each match in the old text, so inserted text is never searched
    // again. Replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
    for (; pos != std::string::npos; pos = m_str.find(from, last)) {
        result.append(m_str, last, pos - last);
        result.append(to);
        last = pos + from.size();
        ++count;
    }
    result.append(m_str, last, std::string::npos);
    // m_str stays intact until here, so pszNew may point into this same string.
    m_str = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    m_str.insert(Clamp(nIndex, m_str.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz)
{
    if (psz)
        m_str.insert(Clamp(nIndex, m_str.size()), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const size_t index = Clamp(nIndex, m_str.size());
    m_str.erase(index, Clamp(nCount, m_str.size() - index));
    return GetLength();
}

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer characters to move when the left end is erased.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(LPCTSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    return TrimLeft(kWhiteSpace);
}

CString& CString::TrimLeft(char chTarget)
{
    // If every character matches, the search gives npos, and min turns that into the full length,
    // which empties the string.
    m_str.erase(0, std::min(m_str.find_first_not_of(chTarget), m_str.size()));
    return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets)
{
    if (pszTargets)
        m_str.erase(0, std::min(m_str.find_first_not_of(pszTargets), m_str.size()));
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kWhiteSpace);
}

CString& CString::TrimRight(char chTarget)
{
    const size_t last = m_str.find_last_not_of(chTarget);
    m_str.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets)
{
    if (pszTargets == nullptr)
        return *this;
    const size_t last = m_str.find_last_not_of(pszTargets);
    m_str.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::MakeUpper()
{
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), AsciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

void CString::Truncate(int nNewLength)
{
    // Clamped to the current length, so this only shortens.
    m_str.resize(Clamp(nNewLength, m_str.size()));
}

void CString::FormatV(LPCTSTR pszFormat, va_list args)
{
    std::string result;
    // Formatting into a separate string keeps arguments that point into m_str valid. A null format
    // or a formatting error leaves the string empty, whereas AppendFormatV leaves it as it was.
    AppendFormatted(result, pszFormat, args);
    m_str = std::move(result);
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args)
{
    AppendFormatted(m_str, pszFormat, args);
}

void CString::FormatRaw(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatRaw(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    return StringTable::Lookup(nID, *this) ? TRUE : FALSE;
}

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    // Adds null characters up to the requested length and never shortens. The pointer holds only
    // until the string is next resized or reassigned.
    if (nMinBufLength > 0 && static_cast<size_t>(nMinBufLength) > m_str.size())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(nNewLength > 0 ? static_cast<size_t>(nNewLength) : 0);
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first null. After GetBuffer(10) on "abc" with nothing
    // written, the length goes from 10 back to 3.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(std::min(static_cast<size_t>(nNewLength), m_str.size()));
}
