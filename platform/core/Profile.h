#pragma once
// The application's profile: integers, strings and binary blocks in sections of the program's
// registry branch HKEY_CURRENT_USER\Software\<company>\<application>. The application object
// forwards its profile calls here. Every call opens (and creates when missing) the section key and
// closes it again, so values written are on disk when the call returns.

#include "platform/core/CString.h"
#include "platform/core/Registry.h"
#include "platform/core/Types.h"

class CAppProfile {
public:
    explicit CAppProfile(LPCTSTR applicationName);

    // Chooses the company part of the branch; without it the branch is Software\<application>.
    void SetRegistryKey(LPCTSTR company);
    void SetRegistryKey(UINT companyStringId);
    const CString& GetRegistryKey() const { return m_strRegistryKey; }
    const CString& GetProfileName() const { return m_strProfileName; }

    // Open keys of the branch and of one section (created when missing); the caller closes them.
    // Null on failure.
    HKEY GetAppRegistryKey() const;
    HKEY GetSectionKey(LPCTSTR section) const;

    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const;

    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr) const;
    // A null entry deletes the whole section; a null value deletes the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const;

    // On success *data is a new[] block of *bytes bytes that the caller delete[]s.
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes) const;
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes) const;

private:
    CString m_strRegistryKey;
    CString m_strProfileName;
};
