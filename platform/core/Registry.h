#pragma once
// The registry: one file-backed store per user, with HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (and
// the other predefined roots) as top keys. Key and value names compare without case and keep the
// case they were created with; values are typed.
//
// The store lives in $QVX_REGISTRY, else $XDG_CONFIG_HOME/quorvantis/registry, else
// ~/.config/quorvantis/registry. Every change is written to disk before the call returns (temporary
// file, fsync, rename), so another process sees it at once and a crash never leaves a broken file;
// RegFlushKey only retries a write that failed. Opening a key, and every change, first picks up the
// file again when another process has replaced it. A store that cannot be read is kept aside as
// "<store>.corrupt-<time>", the program goes on with empty settings, and the reason is printed and
// kept for TakeRegistryProblem. A store that exists but cannot be opened stays where it is: every call
// tries it again, and changes fail with ERROR_CANTWRITE until it opens.

#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/SyncError.h"
#include "platform/core/Types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LPDWORD = DWORD*;
using PFILETIME = FILETIME*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))
#define HKEY_DYN_DATA (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000006u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE 0x20019u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_RESERVED 0x0000u
#define REG_OPTION_NON_VOLATILE 0x0000u
#define REG_OPTION_VOLATILE 0x0001u
#define REG_CREATED_NEW_KEY 0x0001u
#define REG_OPENED_EXISTING_KEY 0x0002u

// Volatile keys are kept like any other key.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options, REGSAM access,
                    const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCloseKey(HKEY key);
// Only the local registry: a computer name gives ERROR_BAD_NETPATH.
LONG RegConnectRegistry(LPCSTR machineName, HKEY key, PHKEY result);

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);

// Lengths are in characters; names longer than the buffer give ERROR_MORE_DATA with the name cut.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR className,
                  LPDWORD classLength, PFILETIME lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize);

// Deletes a key without sub-keys (ERROR_ACCESS_DENIED otherwise); RegDeleteTree deletes a whole branch.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
LONG RegDeleteTree(HKEY key, LPCSTR subKey);

LONG RegQueryInfoKey(HKEY key, LPSTR className, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorLength, PFILETIME lastWriteTime);
LONG RegFlushKey(HKEY key);

// Hive files, key security and change notification are not kept by this store: these answer
// ERROR_CALL_NOT_IMPLEMENTED (ERROR_INVALID_HANDLE for a bad key).
using SECURITY_INFORMATION = DWORD;
using PSECURITY_DESCRIPTOR = void*;
LONG RegLoadKey(HKEY key, LPCSTR subKey, LPCSTR file);
LONG RegUnLoadKey(HKEY key, LPCSTR subKey);
LONG RegSaveKey(HKEY key, LPCSTR file, const SECURITY_ATTRIBUTES* security);
LONG RegRestoreKey(HKEY key, LPCSTR file, DWORD flags);
LONG RegReplaceKey(HKEY key, LPCSTR subKey, LPCSTR newFile, LPCSTR oldFile);
LONG RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor, LPDWORD length);
LONG RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event, BOOL asynchronous);

// The local computer's name, as registry connections name it. With a buffer too small: FALSE,
// ERROR_BUFFER_OVERFLOW and *size the size needed with the terminator.
#define ERROR_BUFFER_OVERFLOW 111L
BOOL GetComputerName(LPSTR buffer, LPDWORD size);

namespace qvx {
// The problem met when the store was last read (empty when none); taken once, for the shell to show.
std::string TakeRegistryProblem();
// The file the store lives in at the moment.
std::string RegistryStorePath();

// While one or more batches are open, changes stay in memory: no lock, no write, no reading the
// file again. The outermost batch writes the store once at its end; when that write fails, the
// settings go back to what they were when the batch began. Batches are per process, not per thread.
class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // Ends the batch now: ERROR_CANTWRITE when the outermost end could not write the store.
    LONG End();

private:
    bool mEnded = false;
};
} // namespace qvx
