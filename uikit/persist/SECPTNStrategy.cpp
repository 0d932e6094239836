/*
 * Stores the nodes of a persistent tree either as registry keys or as sections of an INI file,
 * behind the same four operations. Each store turns a node's path into one key path or section
 * name and works on that alone. The registry store connects afresh in each call that touches the
 * registry, while the INI store keeps a parsed copy that reads share and writes drop. Clear a node
 * before saving it: writes only add or replace entries, so old values and children would otherwise
 * come back on the next read.
 */
#include "uikit/persist/SECPTNStrategy.h"

#include <algorithm>
#include <string>

#include "platform/core/IniFile.h"
#include "uikit/persist/SECRegistry.h"

namespace {

// Values whose data does not fit are left out of a node read from the registry.
constexpr DWORD kValueBufferSize = 2048;
// Longer INI texts arrive cut to one less than this.
constexpr DWORD kProfileValueBufferSize = 255;

} // namespace

SECPTNStrategyRegistry::SECPTNStrategyRegistry(const CString& baseKey, HKEY rootKey)
    : mBaseKey(baseKey), mRootKey(rootKey)
{
    if (!mBaseKey.str().ends_with('\\'))
        mBaseKey += '\\';
}

CString SECPTNStrategyRegistry::BuildKeyPath(const SECPTNPath& path)
{
    // The path is walked backwards because the node's own name comes first: base "App\" with path
    // {"leaf", "root"} gives "App\root\leaf\".
    CString key = mBaseKey;
    for (auto name = path.rbegin(); name != path.rend(); ++name)
        key += *name + '\\';
    return key;
}

BOOL SECPTNStrategyRegistry::ClearNode(const SECPTNPath& path)
{
    SECRegistry registry;
    const CString key = BuildKeyPath(path);
    if (!registry.Connect(mRootKey))
        return FALSE;
    // A node that never held a value has no key: already clear, and its save has not failed.
    if (!registry.Open(key, KEY_ALL_ACCESS))
        return registry.mLastError == ERROR_FILE_NOT_FOUND ? TRUE : FALSE;
    return registry.DeleteKey("\\" + SECRegistry::TrimKeyPath(key, TRUE), TRUE);
}

BOOL SECPTNStrategyRegistry::WriteValue(const SECPTNPath& path, const CString& name, const CString& text)
{
    SECRegistry registry;
    if (!registry.Connect(mRootKey) || !registry.Create(BuildKeyPath(path)))
        return FALSE;
    return registry.SetStringValue(name, text);
}

BOOL SECPTNStrategyRegistry::WriteChildNames(const SECPTNPath&, const std::vector<CString>&)
{
    // Nothing to store: ReadNode finds the children by enumerating the subkeys.
    return TRUE;
}

// Appends to the three lists without emptying them; valueNames and values stay parallel, one entry
// each per value kept.
BOOL SECPTNStrategyRegistry::ReadNode(const SECPTNPath& path, std::vector<CString>& childNames,
                                      std::vector<CString>& valueNames, std::vector<CString>& values)
{
    SECRegistry registry;
    if (!registry.Connect(mRootKey) || !registry.Open(BuildKeyPath(path), KEY_ALL_ACCESS))
        return FALSE;
    CString name;
    for (DWORD index = 0; registry.EnumerateKeys(index, name); ++index)
        childNames.push_back(name);
    for (DWORD index = 0;; ++index) {
        std::string data(kValueBufferSize, '\0');
        DWORD type = 0;
        // Set again on each pass, because the call replaces it with the length of the data it
        // found.
        DWORD length = kValueBufferSize;
        if (!registry.EnumerateValues(index, name, &type, reinterpret_cast<LPBYTE>(data.data()), &length))
            break;
        if (registry.mLastError != ERROR_SUCCESS)
            continue; // cut short: left out
        // Four bytes "abc" plus terminator become "abc"; without a zero byte, find gives npos and
        // the minimum keeps the full length.
        data.resize(std::min<size_t>(length, data.size()));
        // Text up to its terminator; any other data as far as it reads as text.
        data.resize(std::min(data.find('\0'), data.size()));
        valueNames.push_back(name);
        values.push_back(CString(std::move(data)));
    }
    return TRUE;
}

SECPTNStrategyProfile::SECPTNStrategyProfile(const CString& fileName) : mFileName(fileName) {}

CString SECPTNStrategyProfile::SectionName(const SECPTNPath& path) const
{
    CString section;
    for (auto name = path.rbegin(); name != path.rend(); ++name) {
        if (name != path.rbegin())
            section += mSeparator;
        section += *name;
    }
    return section;
}

BOOL SECPTNStrategyProfile::ClearNode(const SECPTNPath& path)
{
    const CString section = SectionName(path);
    if (section.IsEmpty())
        return FALSE;
    // Dropped before the write, so even after a failed write the next read loads the file again.
    mRead.reset();
    // A null key name removes the whole section.
    return WritePrivateProfileString(section, nullptr, nullptr, mFileName);
}

BOOL SECPTNStrategyProfile::WriteValue(const SECPTNPath& path, const CString& name, const CString& text)
{
    const CString section = SectionName(path);
    if (section.IsEmpty())
        return FALSE;
    mRead.reset();
    return WritePrivateProfileString(section, name, text, mFileName);
}

BOOL SECPTNStrategyProfile::WriteChildNames(const SECPTNPath& path, const std::vector<CString>& childNames)
{
    const CString section = SectionName(path);
    if (section.IsEmpty())
        return FALSE;
    mRead.reset();
    // One failed key does not stop the others, but the answer is then FALSE.
    BOOL ok = TRUE;
    for (size_t index = 0; index < childNames.size(); ++index) {
        const CString key = mChildPrefix + CString(std::to_string(index + 1));
        if (!WritePrivateProfileString(section, key, childNames[index], mFileName))
            ok = FALSE;
    }
    return ok;
}

// The reference holds only until the next write or clear, which destroys the copy.
const qvx::IniFile& SECPTNStrategyProfile::ReadFile()
{
    if (!mRead) {
        mRead.emplace();
        // A failed load is replaced by an empty file, which is kept too, so loading is not retried
        // until something is written.
        if (!mFileName.IsEmpty() && !mRead->Load(qvx::IniFile::ResolvePath(mFileName.str())))
            mRead.emplace();
    }
    return *mRead;
}

BOOL SECPTNStrategyProfile::ReadNode(const SECPTNPath& path, std::vector<CString>& childNames,
                                     std::vector<CString>& valueNames, std::vector<CString>& values)
{
    const CString section = SectionName(path);
    if (section.IsEmpty())
        return FALSE;
    // Starts at 1 for the closing zero: keys "a" and "bc" bring it to 1 + 2 + 3 = 6.
    size_t listSize = 1;
    bool any = false;
    for (const auto& [name, value] : ReadFile().Pairs(section.str())) {
        // A name holding a zero byte ends there, and an empty one ends the list, as in a list of names.
        const CString key(name.c_str());
        listSize += static_cast<size_t>(key.GetLength()) + 1;
        if (key.IsEmpty() || listSize > mMaxKeyListSize)
            break;
        any = true;
        CString text(value.substr(0, kProfileValueBufferSize - 1));
        // The number after the prefix is not read, so children come in the order of their keys in
        // the section. Their names are cut to 254 characters like any value.
        if (key.str().starts_with(mChildPrefix.str())) {
            childNames.push_back(std::move(text));
            continue;
        }
        valueNames.push_back(key);
        values.push_back(std::move(text));
    }
    // A section without keys reads as absent, whereas the registry store answers TRUE for an empty
    // key.
    return any ? TRUE : FALSE;
}
