#pragma once
// CString: a string of bytes. The program's own text is UTF-8; bytes read from files (Windows-1252
// and others) are kept as they are. Case mapping and white space are ASCII only, so multi-byte
// sequences are never split or altered. Numbers are formatted in the C locale.
//
// Format takes printf conversions; CString and std::string arguments may be passed for %s directly.

#include "platform/core/Types.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class CString;

namespace qvx_detail {
template <class T>
decltype(auto) FormatArg(const T& value)
{
    if constexpr (std::is_same_v<T, CString> || std::is_same_v<T, std::string>)
        return value.c_str();
    else
        return value;
}
} // namespace qvx_detail

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR psz) : m_str(psz ? psz : "") {}
    CString(LPCTSTR pch, int nLength) : m_str(pch ? pch : "", pch && nLength > 0 ? static_cast<size_t>(nLength) : 0) {}
    explicit CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0, ch) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}
    explicit CString(std::string_view s) : m_str(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR psz)
    {
        m_str.assign(psz ? psz : "");
        return *this;
    }
    CString& operator=(char ch)
    {
        m_str.assign(1, ch);
        return *this;
    }
    CString& operator=(const std::string& s)
    {
        m_str = s;
        return *this;
    }

    // Access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    LPCTSTR c_str() const { return m_str.c_str(); }
    operator LPCTSTR() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }
    std::string_view view() const { return m_str; }

    // Out-of-range indices read as 0 and write nothing.
    char GetAt(int nIndex) const { return InRange(nIndex) ? m_str[static_cast<size_t>(nIndex)] : '\0'; }
    template <class I>
        requires std::is_integral_v<I>
    char operator[](I nIndex) const
    {
        return std::cmp_greater_equal(nIndex, 0) && std::cmp_less(nIndex, m_str.size()) ? m_str[static_cast<size_t>(nIndex)]
                                                                                        : '\0';
    }
    void SetAt(int nIndex, char ch)
    {
        if (InRange(nIndex))
            m_str[static_cast<size_t>(nIndex)] = ch;
    }

    // Concatenation
    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(LPCTSTR psz)
    {
        if (psz)
            m_str += psz;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }
    CString& operator+=(const std::string& s)
    {
        m_str += s;
        return *this;
    }
    void Append(LPCTSTR psz) { *this += psz; }
    void Append(LPCTSTR pch, int nLength)
    {
        if (pch && nLength > 0)
            m_str.append(pch, static_cast<size_t>(nLength));
    }
    void AppendChar(char ch) { m_str += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, LPCTSTR b) { return CString(a.m_str + (b ? b : "")); }
    friend CString operator+(LPCTSTR a, const CString& b) { return CString((a ? a : "") + b.m_str); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
    friend CString operator+(char a, const CString& b) { return CString(a + b.m_str); }
    friend CString operator+(CString&& a, const CString& b) { return std::move(a += b); }
    friend CString operator+(CString&& a, LPCTSTR b) { return std::move(a += b); }
    friend CString operator+(CString&& a, char b) { return std::move(a += b); }

    // Comparison (byte order)
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_str == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return b < a; }
    friend bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
    friend bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }
    friend bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

    // Extraction; counts and positions are clamped to the string.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;
    // Next token after iStart, skipping leading delimiters; iStart becomes -1 after the last one.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // Search; -1 when not found.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // Changes; the counting ones return the number of replacements or the new length.
    int Replace(char chOld, char chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCTSTR pszTargets);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    void Truncate(int nNewLength);
    void SetString(LPCTSTR psz) { *this = psz; }
    void SetString(LPCTSTR pch, int nLength) { *this = CString(pch, nLength); }

    // printf-style formatting in the C locale.
    template <class... Args>
    void Format(LPCTSTR pszFormat, const Args&... args)
    {
        FormatRaw(pszFormat, qvx_detail::FormatArg(args)...);
    }
    // Format with the text of a string-table entry as the format (empty when the id is unknown).
    template <class... Args>
    void Format(UINT nFormatID, const Args&... args)
    {
        CString format;
        format.LoadString(nFormatID);
        FormatRaw(format.GetString(), qvx_detail::FormatArg(args)...);
    }
    template <class... Args>
    void AppendFormat(LPCTSTR pszFormat, const Args&... args)
    {
        AppendFormatRaw(pszFormat, qvx_detail::FormatArg(args)...);
    }
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);

    // Text of a string-table entry; FALSE (and the string unchanged) for an unknown id.
    BOOL LoadString(UINT nID);

    // Direct buffer access: the buffer holds at least nMinBufLength bytes plus a terminating 0.
    // ReleaseBuffer(-1) takes the length up to the first 0 byte.
    LPTSTR GetBuffer(int nMinBufLength = 0);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void Preallocate(int nLength)
    {
        if (nLength > 0)
            m_str.reserve(static_cast<size_t>(nLength));
    }
    void FreeExtra() { m_str.shrink_to_fit(); }

private:
    bool InRange(int nIndex) const { return nIndex >= 0 && static_cast<size_t>(nIndex) < m_str.size(); }
    void FormatRaw(LPCTSTR pszFormat, ...);
    void AppendFormatRaw(LPCTSTR pszFormat, ...);

    std::string m_str;
};

// Hash for unordered containers keyed by CString.
struct CStringHash {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};

template <>
struct std::hash<CString> : CStringHash {};
