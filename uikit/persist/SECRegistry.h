/*
 * Wraps one registry connection at a time. The operations take no key handle, so each depends on
 * what earlier calls on the same object left behind: Connect takes a root, Create and Open take a
 * path, and the value and enumeration calls that follow name only a value or an index. All results
 * and handles are public fields, so a later call can change what a caller read from them before.
 */
#pragma once
// An object over the registry: a root key, one open key below it, the last error and what the last key
// query returned. Every operation answers TRUE or FALSE and leaves the error of its last registry call
// in mLastError; nothing throws and nothing is shown.

#include <cstdint>

#include "platform/core/CObArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/Registry.h"

// A subclass that overrides one overload of EnumerateKeys, EnumerateValues, GetValue or SetValue
// hides the others of that name for calls through the subclass, unless it adds a
// using-declaration.
class SECRegistry : public CObject {
    DECLARE_DYNAMIC(SECRegistry)
public:
    // Buffers for names, classes and string values hold this many bytes with the terminator.
    static constexpr DWORD kNameBufferSize = 2048;

    SECRegistry();
    ~SECRegistry() override;
    // mKey and mRootKey are raw handles. A copied object would hold the same ones, and a close
    // through either copy would leave the other with a dead handle.
    SECRegistry(const SECRegistry&) = delete;
    SECRegistry& operator=(const SECRegistry&) = delete;

    virtual void Initialize();
    // The defaults ask for a key that survives a restart and for full access. An ordinary user
    // usually lacks full access below HKEY_LOCAL_MACHINE, so a caller that needs less should pass
    // a narrower mask.
    virtual BOOL Create(LPCSTR keyPath, LPCSTR className = nullptr, DWORD options = REG_OPTION_NON_VOLATILE,
                        REGSAM access = KEY_ALL_ACCESS, const SECURITY_ATTRIBUTES* security = nullptr,
                        LPDWORD disposition = nullptr);
    virtual BOOL Close();
    virtual BOOL Connect(HKEY root = HKEY_CURRENT_USER, LPCSTR computerName = nullptr, BOOL closeRoot = TRUE);
    // Windows does not delete a key that still has subkeys, which is the case the recursive flag
    // is for.
    virtual BOOL DeleteKey(LPCSTR keyPath, BOOL recursive = FALSE);
    virtual BOOL DeleteValue(LPCSTR valueName);
    // Returns a LONG where the other two overloads return BOOL, so do not test it the same way.
    // Both lengths are references the call can change; set them again before each index.
    virtual LONG EnumerateKeys(DWORD index, LPSTR name, DWORD& nameLength, LPSTR className, DWORD& classLength);
    virtual BOOL EnumerateKeys(DWORD index, CString& name, CString& className);
    virtual BOOL EnumerateKeys(DWORD index, CString& name);
    // An index is a position, not an identity. Deleting or adding values inside a loop can shift
    // the rest, so collect the names first and change the key afterwards.
    virtual BOOL EnumerateValues(DWORD index, CString& name, DWORD& type, LPBYTE data, DWORD& dataLength);
    virtual BOOL EnumerateValues(DWORD index, CString& name, DWORD& type);
    virtual BOOL EnumerateValues(DWORD index, CString& name, LPDWORD type, LPBYTE data, LPDWORD dataLength);
    virtual BOOL Flush();
    virtual BOOL GetBinaryValue(LPCSTR valueName, CByteArray& value);
    virtual BOOL GetDWordValue(LPCSTR valueName, DWORD& value);
    virtual BOOL GetKeySecurity(SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor, LPDWORD length);
    virtual BOOL GetStringValue(LPCSTR valueName, CString& value);
    virtual BOOL GetMultiStringValue(LPCSTR valueName, CStringArray& value);
    // The type of the output variable picks the overload, so a number must be read into a DWORD;
    // an int variable does not bind to the reference.
    virtual BOOL GetValue(LPCSTR valueName, CString& value);
    virtual BOOL GetValue(LPCSTR valueName, CStringArray& value);
    virtual BOOL GetValue(LPCSTR valueName, DWORD& value);
    virtual BOOL GetValue(LPCSTR valueName, CByteArray& value);
    // Windows loads, replaces or restores a hive only for a process with the backup and restore
    // privileges enabled.
    virtual BOOL LoadKey(LPCSTR subKey, LPCSTR file);
    virtual BOOL NotifyChange(HANDLE event, DWORD filter, BOOL watchSubtree, BOOL asynchronous);
    virtual BOOL Open(LPCSTR keyPath, REGSAM access = KEY_ALL_ACCESS);
    virtual BOOL QueryInfo();
    virtual BOOL QueryValue(LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD dataLength);
    virtual BOOL ReplaceKey(LPCSTR subKey, LPCSTR newFile, LPCSTR oldFile);
    virtual BOOL RestoreKey(LPCSTR file, DWORD flags);
    virtual BOOL SaveKey(LPCSTR file, const SECURITY_ATTRIBUTES* security);
    virtual BOOL SetBinaryValue(LPCSTR valueName, const CByteArray& value);
    virtual BOOL SetDWordValue(LPCSTR valueName, DWORD value);
    virtual BOOL SetKeySecurity(SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
    virtual BOOL SetStringValue(LPCSTR valueName, const CString& value);
    virtual BOOL SetMultiStringValue(LPCSTR valueName, const CStringArray& value);
    // Windows counts string data in bytes with its terminator, so the narrow string abc has length
    // 4.
    virtual BOOL SetValue(LPCSTR valueName, DWORD type, const BYTE* data, DWORD dataLength);
    virtual BOOL SetValue(LPCSTR valueName, const CString& value);
    virtual BOOL SetValue(LPCSTR valueName, const CStringArray& value);
    virtual BOOL SetValue(LPCSTR valueName, DWORD value);
    virtual BOOL SetValue(LPCSTR valueName, const CByteArray& value);
    virtual BOOL UnloadKey(LPCSTR subKey);

    // The predefined roots by their exact names; anything else is key 0 or an empty name.
    static HKEY RootKeyFromName(LPCSTR name);
    static CString RootNameFromKey(HKEY key);
    // Removes one trailing backslash and, when asked, one leading one.
    static CString TrimKeyPath(const CString& path, BOOL leadingToo = FALSE);
    static CString JoinKeyPaths(const CString& first, const CString& second);

    DWORD mLastError = 0;
    HKEY mKey = nullptr;
    HKEY mRootKey = nullptr;
    DWORD mMaxSubKeyLength = 0;
    DWORD mMaxClassLength = 0;
    DWORD mMaxValueNameLength = 0;
    DWORD mMaxValueDataLength = 0;
    DWORD mSecurityLength = 0;
    // A FILETIME counts steps of 100 nanoseconds from 1601-01-01 UTC, so it cannot be compared
    // directly with mLastWriteTime: the start of 1970 is 116444736000000000 on this scale.
    FILETIME mLastWrite{};
    CString mClassName;
    CString mComputerName;
    CString mKeyName;
    CString mRootName;
    DWORD mSubKeyCount = 0;
    DWORD mValueCount = 0;
    // Seconds since 1970-01-01 UTC.
    std::int64_t mLastWriteTime = 0;
    BOOL mRemote = FALSE;
    BOOL mCloseRoot = TRUE;

private:
    BOOL Report(LONG error);
    void CloseOpenKey();
    BOOL DeleteKeyWith(SECRegistry& other, const CString& path, BOOL recursive);
};
