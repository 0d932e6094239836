/*
 * Wraps the Win32 registry calls around a root key and one open key below it, with results passing
 * through Report, which keeps the error code and answers TRUE or FALSE. Connect chooses the root,
 * local or remote; Open and Create then replace the open key with another path counted from that
 * root. Reading, writing, enumerating and security calls work on the open key, which is the root
 * itself until a path is opened. Deleting a key uses a second object so that this one's position
 * is disturbed as little as possible. Close releases the handles and resets the state.
 */
#include "uikit/persist/SECRegistry.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/core/Clock.h"

IMPLEMENT_DYNAMIC(SECRegistry, CObject)

namespace {

struct RootName {
    HKEY key;
    const char* name;
};

// Searched in both directions. A handle that is not listed has no name, which is how code here
// tells a predefined root from other keys.
const std::array<RootName, 6> kRootNames{{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
}};

// ERROR_MORE_DATA means the entry exists but did not fit a buffer. The enumerators count it as
// found, so a loop over indexes does not end early.
bool IsSuccessOrCut(LONG error)
{
    return error == ERROR_SUCCESS || error == ERROR_MORE_DATA;
}

} // namespace

SECRegistry::SECRegistry()
{
    Initialize();
}

SECRegistry::~SECRegistry()
{
    if (mKey != nullptr || mRootKey != nullptr)
        Close();
}

// TRUE stands for ERROR_SUCCESS alone, so a caller that accepts ERROR_MORE_DATA has to look at
// mLastError instead of this result.
BOOL SECRegistry::Report(LONG error)
{
    mLastError = static_cast<DWORD>(error);
    return error == ERROR_SUCCESS;
}

// Forgets the handles without closing them, so any open ones must be closed first. mLastError is
// left as it is.
void SECRegistry::Initialize()
{
    mClassName.Empty();
    mComputerName.Empty();
    mKeyName.Empty();
    mRootName.Empty();
    mKey = nullptr;
    mRootKey = nullptr;
    mMaxSubKeyLength = mMaxClassLength = mMaxValueNameLength = mMaxValueDataLength = mSecurityLength = 0;
    mLastWrite = {};
    mSubKeyCount = mValueCount = 0;
    mLastWriteTime = 0;
    mRemote = FALSE;
    mCloseRoot = TRUE;
}

// The open key falls back to the root, so readers and deletions always have a key to work on.
void SECRegistry::CloseOpenKey()
{
    // After Connect both members hold the same handle, and closing it here would take the root
    // away too.
    if (mKey != nullptr && mKey != mRootKey)
        RegCloseKey(mKey);
    mKey = mRootKey;
}

// Both errors are collected before Initialize wipes the handles, and the open key's error takes
// precedence. The handles are forgotten even when closing them failed.
BOOL SECRegistry::Close()
{
    LONG keyError = ERROR_SUCCESS;
    LONG rootError = ERROR_SUCCESS;
    if (mKey != nullptr && mKey != mRootKey)
        keyError = RegCloseKey(mKey);
    // With mCloseRoot off, the root handle stays open for whoever else uses it.
    if (mRootKey != nullptr && mCloseRoot)
        rootError = RegCloseKey(mRootKey);
    Initialize();
    return Report(keyError != ERROR_SUCCESS ? keyError : rootError);
}

BOOL SECRegistry::Connect(HKEY root, LPCSTR computerName, BOOL closeRoot)
{
    // An earlier connection is given up first, so a failed Connect leaves the object without any
    // key.
    if (mKey != nullptr || mRootKey != nullptr)
        Close();
    const BOOL previousCloseRoot = mCloseRoot;
    mCloseRoot = closeRoot;
    mRemote = computerName != nullptr && *computerName != '\0';
    HKEY connected = nullptr;
    LONG error = ERROR_SUCCESS;
    // RegConnectRegistry cannot reach these two roots on another machine. A remote request for
    // them is therefore refused, and a local one uses the predefined handle directly.
    if (root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER) {
        if (mRemote)
            error = ERROR_INVALID_HANDLE;
        else
            connected = root;
    } else {
        error = RegConnectRegistry(computerName, root, &connected);
    }
    if (error != ERROR_SUCCESS) {
        mCloseRoot = previousCloseRoot;
        return Report(error);
    }
    mRootKey = mKey = connected;
    // The computer name is filled in for local connections too, so mRemote, not an empty name,
    // tells the two cases apart.
    if (mRemote) {
        mComputerName = computerName;
    } else {
        std::array<char, 261> name{};
        DWORD size = static_cast<DWORD>(name.size());
        mComputerName = GetComputerName(name.data(), &size) ? CString(name.data()) : CString();
    }
    // Looked up from the requested root, since the connected handle may be a different one.
    // DeleteKey later uses this name to connect its second object to the same root.
    if (CString name = RootNameFromKey(root); !name.IsEmpty())
        mRootName = name;
    return Report(ERROR_SUCCESS);
}

// The path counts from the root, not from the key open now. Without a previous Connect the root
// becomes HKEY_CLASSES_ROOT.
BOOL SECRegistry::Open(LPCSTR keyPath, REGSAM access)
{
    if (keyPath == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    if (mRootKey == nullptr) {
        mRootKey = HKEY_CLASSES_ROOT;
        mRootName = RootNameFromKey(mRootKey);
    }
    // The old key is released before the new one is tried, so after a failure the object works on
    // the root.
    CloseOpenKey();
    HKEY opened = nullptr;
    if (!Report(RegOpenKeyEx(mRootKey, TrimKeyPath(keyPath), 0, access, &opened)))
        return FALSE;
    mKey = opened;
    mKeyName = keyPath;
    // The access mask has to include KEY_QUERY_VALUE; without it this returns FALSE although the
    // key stays open.
    return QueryInfo();
}

// Opens the key when it already exists, and disposition tells the two outcomes apart. Unlike Open,
// it does not query the key's counts and lengths.
BOOL SECRegistry::Create(LPCSTR keyPath, LPCSTR className, DWORD options, REGSAM access,
                         const SECURITY_ATTRIBUTES* security, LPDWORD disposition)
{
    if (keyPath == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    if (mRootKey == nullptr) {
        mRootKey = HKEY_CLASSES_ROOT;
        mRootName = RootNameFromKey(mRootKey);
    }
    CloseOpenKey();
    // RegCreateKeyEx takes the class as a non-const string, so it gets a copy of its own.
    CString keyClass(className);
    HKEY created = nullptr;
    DWORD result = 0;
    if (!Report(RegCreateKeyEx(mRootKey, TrimKeyPath(keyPath), 0, keyClass.str().data(), options, access, security,
                               &created, &result)))
        return FALSE;
    mKey = created;
    mKeyName = keyPath;
    if (disposition != nullptr)
        *disposition = result;
    return TRUE;
}

BOOL SECRegistry::QueryInfo()
{
    std::vector<char> className(kNameBufferSize, '\0');
    DWORD classLength = kNameBufferSize;
    if (!Report(RegQueryInfoKey(mKey, className.data(), &classLength, nullptr, &mSubKeyCount, &mMaxSubKeyLength,
                                &mMaxClassLength, &mValueCount, &mMaxValueNameLength, &mMaxValueDataLength,
                                &mSecurityLength, &mLastWrite)))
        return FALSE;
    mClassName = className.data();
    // Nanoseconds are cut to whole seconds: 1,500,000,000 becomes 1.
    mLastWriteTime = qvx::UnixNanosecondsFromFileTime(mLastWrite) / 1'000'000'000;
    return TRUE;
}

BOOL SECRegistry::DeleteKey(LPCSTR keyPath, BOOL recursive)
{
    if (keyPath == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    // Deleting everything below a predefined root is never what a caller means.
    if (recursive && *keyPath == '\0' && !RootNameFromKey(mRootKey).IsEmpty())
        return Report(ERROR_INVALID_PARAMETER);
    // Opening and enumerating on a separate object leaves this one's open key and name in place
    // during the work.
    SECRegistry other;
    if (!other.Connect(RootKeyFromName(mRootName), mRemote ? mComputerName.c_str() : nullptr, FALSE))
        return Report(static_cast<LONG>(other.mLastError));
    return DeleteKeyWith(other, keyPath, recursive);
}

// A path without a leading backslash is tried below the open key first and from the root second.
// With "Software\App" open, "Views" means "Software\App\Views" if that opens, otherwise "Views" at
// the root. A leading backslash goes straight to the root.
BOOL SECRegistry::DeleteKeyWith(SECRegistry& other, const CString& path, BOOL recursive)
{
    bool relative = false;
    if (!path.str().starts_with('\\'))
        relative = other.Open(JoinKeyPaths(mKeyName, path), KEY_ALL_ACCESS);
    if (!relative && !other.Open(TrimKeyPath(path, TRUE), KEY_ALL_ACCESS))
        return Report(static_cast<LONG>(other.mLastError));
    if (recursive) {
        CString child;
        // Index 0 every time, because each deletion moves the remaining subkeys down; a rising
        // index would skip some. Subkeys go first since RegDeleteKey refuses a key that still has
        // any.
        while (other.EnumerateKeys(0, child)) {
            if (!other.DeleteKey(child, TRUE))
                return Report(static_cast<LONG>(other.mLastError));
        }
    }
    // The second object still has the key open at this point. Windows marks the key as deleted and
    // removes it when the last handle closes.
    if (relative)
        return Report(RegDeleteKey(mKey, TrimKeyPath(path)));
    // RegDeleteKey wants an open parent and a name below it. "\Software\App\Views\" is trimmed and
    // split into "Software\App" and "Views"; a path without a backslash gets an empty parent,
    // which opens the root.
    const CString absolute = TrimKeyPath(path, TRUE);
    const auto split = absolute.str().rfind('\\');
    const CString parent = split == std::string::npos ? CString() : CString(absolute.str().substr(0, split));
    const CString leaf = split == std::string::npos ? absolute : CString(absolute.str().substr(split + 1));
    // Moving to the parent also closes the second object's handle on the key about to be deleted.
    if (!other.Open(parent, KEY_ALL_ACCESS))
        return Report(static_cast<LONG>(other.mLastError));
    if (!Report(RegDeleteKey(other.mKey, leaf)))
        return FALSE;
    HKEY probe = nullptr;
    // Tests the path and not mKey, because a handle outlives the deletion of its key while opening
    // by path fails.
    if (RegOpenKeyEx(mRootKey, TrimKeyPath(mKeyName), 0, KEY_READ, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        return TRUE;
    }
    // The open key was inside the deleted branch.
    return Open(parent, KEY_ALL_ACCESS);
}

BOOL SECRegistry::DeleteValue(LPCSTR valueName)
{
    // Win32 takes a null name as the key's default value. Here null is an error, and an empty
    // string reaches that value.
    if (valueName == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    return Report(RegDeleteValue(mKey, valueName));
}

// Returns the raw code so that callers can tell a cut name from the end of the list. Both lengths
// go in as buffer sizes and come back as text lengths. mLastWrite then holds the time of the
// subkey found, not of the open key.
LONG SECRegistry::EnumerateKeys(DWORD index, LPSTR name, DWORD& nameLength, LPSTR className, DWORD& classLength)
{
    LONG error = RegEnumKeyEx(mKey, index, name, &nameLength, nullptr, className, className ? &classLength : nullptr,
                              &mLastWrite);
    Report(error);
    return error;
}

BOOL SECRegistry::EnumerateKeys(DWORD index, CString& name, CString& className)
{
    std::vector<char> nameBuffer(kNameBufferSize, '\0');
    std::vector<char> classBuffer(kNameBufferSize, '\0');
    // One less than the zero-filled buffer, so the text read below is sure to end inside it.
    DWORD nameLength = kNameBufferSize - 1;
    DWORD classLength = kNameBufferSize - 1;
    if (!IsSuccessOrCut(EnumerateKeys(index, nameBuffer.data(), nameLength, classBuffer.data(), classLength)))
        return FALSE;
    name = nameBuffer.data();
    className = classBuffer.data();
    return TRUE;
}

BOOL SECRegistry::EnumerateKeys(DWORD index, CString& name)
{
    CString className;
    return EnumerateKeys(index, name, className);
}

BOOL SECRegistry::EnumerateValues(DWORD index, CString& name, DWORD& type, LPBYTE data, DWORD& dataLength)
{
    return EnumerateValues(index, name, &type, data, &dataLength);
}

BOOL SECRegistry::EnumerateValues(DWORD index, CString& name, DWORD& type)
{
    return EnumerateValues(index, name, &type, nullptr, nullptr);
}

// The other two overloads end here; type, data and dataLength may be null when not wanted.
// dataLength goes in as the buffer size and comes back as the size of the data.
BOOL SECRegistry::EnumerateValues(DWORD index, CString& name, LPDWORD type, LPBYTE data, LPDWORD dataLength)
{
    std::vector<char> nameBuffer(kNameBufferSize, '\0');
    DWORD nameLength = kNameBufferSize;
    Report(RegEnumValue(mKey, index, nameBuffer.data(), &nameLength, nullptr, type, data, dataLength));
    // TRUE can therefore come with ERROR_MORE_DATA in mLastError, which means that the name or the
    // data did not fit.
    if (!IsSuccessOrCut(static_cast<LONG>(mLastError)))
        return FALSE;
    name = nameBuffer.data();
    return TRUE;
}

BOOL SECRegistry::Flush()
{
    // Windows writes registry changes to disk lazily; this call waits until they are there, so it
    // is costly to use often.
    return Report(RegFlushKey(mKey));
}

BOOL SECRegistry::QueryValue(LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD dataLength)
{
    if (valueName == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    return Report(RegQueryValueEx(mKey, valueName, nullptr, type, data, dataLength));
}

// Sized by the value itself rather than by the query made at opening, so values written since then
// read back whole.
namespace {
// Asks for the size with a null buffer, then reads. A 12-byte value sets size to 12, and the
// second call fills 12 bytes. Should the value grow in between, that call fails with
// ERROR_MORE_DATA instead of returning a part.
LONG ReadSized(HKEY key, LPCSTR valueName, DWORD type, std::vector<BYTE>& data)
{
    DWORD size = 0;
    DWORD foundType = type;
    if (LONG error = RegQueryValueEx(key, valueName, nullptr, &foundType, nullptr, &size); error != ERROR_SUCCESS)
        return error;
    data.assign(size, 0);
    foundType = type;
    return RegQueryValueEx(key, valueName, nullptr, &foundType, data.data(), &size);
}
} // namespace

BOOL SECRegistry::GetBinaryValue(LPCSTR valueName, CByteArray& value)
{
    std::vector<BYTE> data;
    if (!Report(ReadSized(mKey, valueName, REG_BINARY, data)))
        return FALSE;
    // Reached only after a complete read, so a failure leaves the caller's array as it was.
    value.SetSize(static_cast<INT_PTR>(data.size()));
    std::copy(data.begin(), data.end(), value.GetData());
    return TRUE;
}

BOOL SECRegistry::GetDWordValue(LPCSTR valueName, DWORD& value)
{
    DWORD type = REG_DWORD;
    // Caps the write at the caller's four bytes; longer data fails with ERROR_MORE_DATA.
    DWORD size = sizeof(DWORD);
    return Report(RegQueryValueEx(mKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size));
}

BOOL SECRegistry::GetStringValue(LPCSTR valueName, CString& value)
{
    std::vector<char> buffer(kNameBufferSize, '\0');
    DWORD type = REG_SZ;
    DWORD size = kNameBufferSize;
    // One byte stays zero, so data without a terminator still ends inside the buffer.
    if (!Report(RegQueryValueEx(mKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size))) {
        // Text too long for the buffer also ends here, and the caller sees an empty string instead
        // of an old one.
        value.Empty();
        return FALSE;
    }
    // Stops at the first zero or at the returned size, whichever comes first: "abc" gives length 3
    // whether it was stored as 4 bytes with its terminator or as 3 without.
    value = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), size)));
    return TRUE;
}

BOOL SECRegistry::GetMultiStringValue(LPCSTR valueName, CStringArray& value)
{
    std::vector<BYTE> data;
    if (!Report(ReadSized(mKey, valueName, REG_MULTI_SZ, data)))
        return FALSE;
    value.RemoveAll();
    const char* text = reinterpret_cast<const char*>(data.data());
    size_t position = 0;
    // Stops before the zero that closes the list. "ab\0c\0\0" has 6 bytes: position goes 0, 3, 5,
    // and 5 + 1 is no longer below 6. An empty string inside the list is kept and does not end it.
    while (position + 1 < data.size()) {
        const size_t length = strnlen(text + position, data.size() - position);
        value.Add(CString(text + position, static_cast<int>(length)));
        position += length + 1;
    }
    return TRUE;
}

// The type of the second argument selects the typed getter. These overloads add the null check on
// the name, which the getters do not make themselves.
BOOL SECRegistry::GetValue(LPCSTR valueName, CString& value)
{
    return valueName ? GetStringValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::GetValue(LPCSTR valueName, CStringArray& value)
{
    return valueName ? GetMultiStringValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::GetValue(LPCSTR valueName, DWORD& value)
{
    return valueName ? GetDWordValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::GetValue(LPCSTR valueName, CByteArray& value)
{
    return valueName ? GetBinaryValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

// The typed setters all write through here; dataLength counts bytes, including any terminators.
BOOL SECRegistry::SetValue(LPCSTR valueName, DWORD type, const BYTE* data, DWORD dataLength)
{
    if (valueName == nullptr || data == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    return Report(RegSetValueEx(mKey, valueName, 0, type, data, dataLength));
}

BOOL SECRegistry::SetBinaryValue(LPCSTR valueName, const CByteArray& value)
{
    static const BYTE kNoBytes = 0;
    // SetValue refuses null data, so an empty array is written as a valid address with length 0.
    const BYTE* data = value.GetSize() > 0 ? value.GetData() : &kNoBytes;
    return SetValue(valueName, REG_BINARY, data, static_cast<DWORD>(value.GetSize()));
}

BOOL SECRegistry::SetDWordValue(LPCSTR valueName, DWORD value)
{
    return SetValue(valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(DWORD));
}

BOOL SECRegistry::SetStringValue(LPCSTR valueName, const CString& value)
{
    return SetValue(valueName, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                    static_cast<DWORD>(value.GetLength() + 1));
}

BOOL SECRegistry::SetMultiStringValue(LPCSTR valueName, const CStringArray& value)
{
    std::string data;
    for (INT_PTR i = 0; i < value.GetSize(); ++i) {
        data += value[i].str();
        data += '\0';
    }
    // The closing zero ends the list: "ab" and "c" become 6 bytes, and an empty list a single
    // zero, which GetMultiStringValue reads back as no strings.
    data += '\0';
    return SetValue(valueName, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                    static_cast<DWORD>(data.size()));
}

BOOL SECRegistry::SetValue(LPCSTR valueName, const CString& value)
{
    return valueName ? SetStringValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::SetValue(LPCSTR valueName, const CStringArray& value)
{
    return valueName ? SetMultiStringValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::SetValue(LPCSTR valueName, DWORD value)
{
    return valueName ? SetDWordValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::SetValue(LPCSTR valueName, const CByteArray& value)
{
    return valueName ? SetBinaryValue(valueName, value) : Report(ERROR_INVALID_PARAMETER);
}

BOOL SECRegistry::GetKeySecurity(SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor, LPDWORD length)
{
    if (descriptor == nullptr || length == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    // length goes in as the size of the descriptor buffer; if that is too small, the call fails
    // and length holds the size needed.
    return Report(RegGetKeySecurity(mKey, information, descriptor, length));
}

BOOL SECRegistry::SetKeySecurity(SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor)
{
    if (descriptor == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    return Report(RegSetKeySecurity(mKey, information, descriptor));
}

BOOL SECRegistry::LoadKey(LPCSTR subKey, LPCSTR file)
{
    if (subKey == nullptr || file == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    // Uses the root and not the open key, because Windows attaches a hive directly below
    // HKEY_LOCAL_MACHINE or HKEY_USERS. The process needs the backup and restore privileges.
    return Report(RegLoadKey(mRootKey, subKey, file));
}

BOOL SECRegistry::UnloadKey(LPCSTR subKey)
{
    if (subKey == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    return Report(RegUnLoadKey(mRootKey, subKey));
}

BOOL SECRegistry::ReplaceKey(LPCSTR subKey, LPCSTR newFile, LPCSTR oldFile)
{
    if (newFile == nullptr || oldFile == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    // subKey may be null, which means the open key itself. The new file takes effect when the
    // system next starts.
    return Report(RegReplaceKey(mKey, subKey, newFile, oldFile));
}

BOOL SECRegistry::RestoreKey(LPCSTR file, DWORD flags)
{
    if (file == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    // Replaces the contents of the open key, subkeys included, with those of the file.
    return Report(RegRestoreKey(mKey, file, flags));
}

BOOL SECRegistry::SaveKey(LPCSTR file, const SECURITY_ATTRIBUTES* security)
{
    if (file == nullptr)
        return Report(ERROR_INVALID_PARAMETER);
    // Windows fails this call when the file already exists.
    return Report(RegSaveKey(mKey, file, security));
}

BOOL SECRegistry::NotifyChange(HANDLE event, DWORD filter, BOOL watchSubtree, BOOL asynchronous)
{
    // With asynchronous off, the call blocks until something changes and event is not used. With
    // it on, the call returns at once and event is signalled for one change, after which it has to
    // be called again.
    return Report(RegNotifyChangeKeyValue(mKey, watchSubtree, filter, event, asynchronous));
}

HKEY SECRegistry::RootKeyFromName(LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    // The match is exact, including case, and an unknown name gives null.
    for (const RootName& root : kRootNames) {
        if (std::strcmp(root.name, name) == 0)
            return root.key;
    }
    return nullptr;
}

CString SECRegistry::RootNameFromKey(HKEY key)
{
    for (const RootName& root : kRootNames) {
        if (root.key == key)
            return root.name;
    }
    return CString();
}

// Takes off at most one backslash at each end. "\A\B\" becomes "\A\B", or "A\B" with leadingToo.
CString SECRegistry::TrimKeyPath(const CString& path, BOOL leadingToo)
{
    std::string text = path.str();
    if (text.ends_with('\\'))
        text.pop_back();
    if (leadingToo && text.starts_with('\\'))
        text.erase(0, 1);
    return text;
}

CString SECRegistry::JoinKeyPaths(const CString& first, const CString& second)
{
    const CString head = TrimKeyPath(first);
    const CString tail = TrimKeyPath(second, TRUE);
    // An empty side adds no separator, so joining to the empty name of a root gives a path that
    // still counts from the root. "Software\App" and "\Views" give "Software\App\Views".
    if (head.IsEmpty())
        return tail;
    if (tail.IsEmpty())
        return head;
    return head + "\\" + tail;
}
