/*
 * Gives the preferences code typed access to its registry values. Reads open a section's key under
 * HKEY_CURRENT_USER directly and report whether a value of the right type was found, while writes
 * go through the application's profile object. SectionPath therefore has to name the same branch
 * that the profile writes to. Failed reads leave the caller's variable untouched, so it can hold
 * the default beforehand.
 */
#include "preferences/PreferenceRegistry.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

#include <cstring>
#include <vector>

namespace preferences_registry {

namespace {

// Registry strings of the store are short; anything longer is not a preference.
constexpr DWORD kMaxTextBytes = 64 * 1024;

bool QueryInt(HKEY key, LPCTSTR name, int& value)
{
    if (!key)
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_DWORD || size != sizeof(data))
        return false;
    // The stored DWORD is reinterpreted as signed, so 0xFFFFFFFF reads back as -1.
    value = static_cast<int>(data);
    return true;
}

bool QueryText(HKEY key, LPCTSTR name, CString& value)
{
    if (!key)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxTextBytes)
        return false;
    // The extra zero byte ends text stored without a terminator and keeps the buffer non-empty for
    // a value of zero bytes.
    std::vector<BYTE> data(size + 1, 0);
    if (RegQueryValueEx(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS || size >= data.size())
        return false;
    // The text ends at its first 0 byte, or at the end of the data when it has none.
    const char* text = reinterpret_cast<const char*>(data.data());
    value = CString(text, static_cast<int>(strnlen(text, size)));
    return true;
}

} // namespace

std::string SectionPath(const CAppProfile& profile, LPCTSTR section)
{
    std::string path = "Software\\";
    // An empty registry key drops its level, so no doubled backslash appears.
    if (!profile.GetRegistryKey().IsEmpty())
        path += profile.GetRegistryKey().str() + "\\";
    path += profile.GetProfileName().str();
    path += "\\";
    path += section ? section : "";
    return path;
}

SectionReader::SectionReader(const CAppProfile& profile, LPCTSTR section)
{
    // A section that can't be opened leaves a null key, which makes each later read return false.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, SectionPath(profile, section).c_str(), 0, KEY_READ, &mKey) != ERROR_SUCCESS)
        mKey = nullptr;
}

SectionReader::~SectionReader()
{
    if (mKey)
        RegCloseKey(mKey);
}

bool SectionReader::ReadInt(LPCTSTR name, int& value) const
{
    return QueryInt(mKey, name, value);
}

bool SectionReader::ReadText(LPCTSTR name, CString& value) const
{
    return QueryText(mKey, name, value);
}

bool ReadInt(const CAppProfile& profile, LPCTSTR section, LPCTSTR name, int& value)
{
    // Opens and closes the key for this one value; a single SectionReader is cheaper for many.
    return SectionReader(profile, section).ReadInt(name, value);
}

void WriteInt(const CAppProfile& profile, LPCTSTR section, LPCTSTR name, int value)
{
    profile.WriteProfileInt(section, name, value);
}

void WriteText(const CAppProfile& profile, LPCTSTR section, LPCTSTR name, LPCTSTR text)
{
    profile.WriteProfileString(section, name, text);
}

CString ConfigFolder()
{
    return CString(qvx::UserConfigFolder());
}

void ShowMessage(LPCTSTR text)
{
    AfxMessageBox(text, MB_OK);
}

} // namespace preferences_registry
