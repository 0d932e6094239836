/*
 * Records switches by key while the class library parses the same parameters, and checks a company
 * name before it is used in a registry path.
 */
#include "app/CommandLineInfoEx.h"

#include <cctype>

void CCommandLineInfoEx::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    CString text(pszParam ? pszParam : "");
    if (bFlag) {
        CString key = text;
        CString value = "TRUE";
        int equals = text.Find('=');
        if (equals >= 0) {
            key = text.Left(equals);
            value = text.Mid(equals + 1);
        }
        // A bare switch counts as "TRUE" until a plain argument follows: "/reg Club" stores "TRUE"
        // first and then "Club".
        mOptions.SetAt(key.Left(kMaxKeyLength), value);
        mPendingSwitch = text;
    } else if (!mPendingSwitch.IsEmpty()) {
        mOptions.SetAt(mPendingSwitch.Left(kMaxKeyLength), text);
        mPendingSwitch.Empty();
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

BOOL CCommandLineInfoEx::GetOption(const CString& key, CString& value) const
{
    return mOptions.Lookup(key, value);
}

bool IsValidRegistryCompany(const CString& company)
{
    const int length = company.GetLength();
    if (length < 1 || length > 64 || company == "." || company == "..")
        return false;
    for (int i = 0; i < length; ++i) {
        // isalnum needs a non-negative value, and a plain char above 127 may be negative.
        const unsigned char c = static_cast<unsigned char>(company[i]);
        if (!std::isalnum(c) && c != ' ' && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}
