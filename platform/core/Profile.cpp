/*
 * Reads and writes an application's settings as registry values. The accessors get their key from
 * GetSectionKey, which builds on GetAppRegistryKey, and both go down one level at a time through
 * CreateBelow; even a read therefore creates a missing section. OwnedKey closes the keys opened on
 * the way. Getters answer a failure with the caller's default or FALSE, setters with FALSE.
 */
#include "platform/core/Profile.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/StringTable.h"

namespace {

// Closes a key when it leaves scope.
struct KeyCloser {
    void operator()(HKEY__* key) const
    {
        if (key != nullptr)
            RegCloseKey(key);
    }
};
using OwnedKey = std::unique_ptr<HKEY__, KeyCloser>;

// Opens the key if it exists and creates it otherwise. Read and write access are both asked for
// because the same keys serve getters and setters. The caller owns the result.
HKEY CreateBelow(HKEY parent, LPCTSTR name)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Reads a whole value; false when it is missing or unreadable.
bool ReadValue(HKEY key, LPCTSTR entry, DWORD& type, std::vector<BYTE>& data)
{
    DWORD size = 0;
    // Passing no buffer asks for the type and size alone.
    if (RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    // The value may change between the two calls; retry with the new size once.
    LONG result = RegQueryValueEx(key, entry, nullptr, &type, data.data(), &size);
    if (result == ERROR_MORE_DATA) {
        data.resize(size);
        result = RegQueryValueEx(key, entry, nullptr, &type, data.data(), &size);
    }
    if (result != ERROR_SUCCESS)
        return false;
    // The value may have shrunk since its size was asked: if 10 bytes were announced and 6
    // arrived, the 4 surplus bytes are cut off here.
    data.resize(size);
    return true;
}

} // namespace

CAppProfile::CAppProfile(LPCTSTR applicationName) : m_strProfileName(applicationName) {}

void CAppProfile::SetRegistryKey(LPCTSTR company)
{
    m_strRegistryKey = company;
}

void CAppProfile::SetRegistryKey(UINT companyStringId)
{
    CString company;
    StringTable::Lookup(companyStringId, company);
    m_strRegistryKey = company;
}

HKEY CAppProfile::GetAppRegistryKey() const
{
    // With an empty name, CreateBelow would return the parent key, and settings would land beside
    // those of other applications.
    if (m_strProfileName.IsEmpty())
        return nullptr;
    OwnedKey software(CreateBelow(HKEY_CURRENT_USER, "Software"));
    if (!software)
        return nullptr;
    OwnedKey company;
    HKEY parent = software.get();
    if (!m_strRegistryKey.IsEmpty()) {
        company.reset(CreateBelow(software.get(), m_strRegistryKey));
        if (!company)
            return nullptr;
        parent = company.get();
    }
    // Only this last key goes to the caller. The keys above it are closed on return, which does
    // not affect the one opened below them.
    return CreateBelow(parent, m_strProfileName);
}

HKEY CAppProfile::GetSectionKey(LPCTSTR section) const
{
    // A null name would make CreateBelow reopen the application's own key as if it were the
    // section.
    if (section == nullptr)
        return nullptr;
    OwnedKey app(GetAppRegistryKey());
    if (!app)
        return nullptr;
    return CreateBelow(app.get(), section);
}

UINT CAppProfile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const
{
    OwnedKey key(GetSectionKey(section));
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // The default also covers a value of another type or size; one longer than four bytes fails
    // with ERROR_MORE_DATA. A stored -1 comes back as 4294967295, which turns into -1 again when
    // cast to int.
    if (RegQueryValueEx(key.get(), entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    return value;
}

BOOL CAppProfile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const
{
    OwnedKey key(GetSectionKey(section));
    // A null entry would write the key's unnamed value, so it is refused.
    if (!key || entry == nullptr)
        return FALSE;
    auto number = static_cast<DWORD>(value);
    return RegSetValueEx(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
           ERROR_SUCCESS;
}

CString CAppProfile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) const
{
    CString fallback(defaultValue);
    OwnedKey key(GetSectionKey(section));
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!key || !ReadValue(key.get(), entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    // The text ends at the first zero byte or at the end of the data, so a value stored without
    // terminator is not read past its end. The bytes 'a', 'b', 0, 'c' give "ab". Text of type
    // REG_EXPAND_SZ is returned unexpanded.
    size_t length = 0;
    while (length < data.size() && data[length] != 0)
        ++length;
    return CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(length));
}

BOOL CAppProfile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const
{
    if (section == nullptr)
        return FALSE;
    if (entry == nullptr) {
        // Deletion goes through the application's key, because GetSectionKey would first create
        // the section. A section that is already missing counts as deleted.
        OwnedKey app(GetAppRegistryKey());
        if (!app)
            return FALSE;
        LONG result = RegDeleteTree(app.get(), section);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    OwnedKey key(GetSectionKey(section));
    if (!key)
        return FALSE;
    if (value == nullptr) {
        LONG result = RegDeleteValue(key.get(), entry);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    // The terminator is stored too: "on" takes 3 bytes.
    return RegSetValueEx(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

BOOL CAppProfile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes) const
{
    if (data == nullptr || bytes == nullptr)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    OwnedKey key(GetSectionKey(section));
    DWORD type = 0;
    std::vector<BYTE> value;
    // By now the outputs are null and 0, so a caller that ignores FALSE does not work with stale
    // values. An empty value still succeeds, with a one-byte block and *bytes at 0.
    if (!key || !ReadValue(key.get(), entry, type, value) || type != REG_BINARY)
        return FALSE;
    *data = new BYTE[value.size() > 0 ? value.size() : 1];
    if (!value.empty())
        std::memcpy(*data, value.data(), value.size());
    *bytes = static_cast<UINT>(value.size());
    return TRUE;
}

BOOL CAppProfile::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes) const
{
    OwnedKey key(GetSectionKey(section));
    // Null data is accepted with a count of 0, which stores an empty value.
    if (!key || entry == nullptr || (data == nullptr && bytes > 0))
        return FALSE;
    return RegSetValueEx(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}
