#pragma once
// Folders of the program and the user, the shell's folder query, and path helpers for paths that
// come from Windows-era files (backslashes, drive letters, names in another case).

#include <string>
#include <string_view>

#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Types.h"

#define MAX_PATH 260

using HRESULT = LONG;
#define S_OK 0L
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_COMMON_DOCUMENTS 0x002E
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Writes the folder (without a trailing separator, at most MAX_PATH bytes with the terminator) into
// path. CSIDL_PERSONAL and CSIDL_COMMON_DOCUMENTS give the documents folder; the application-data
// folders give the per-user config folder. E_FAIL when the folder is unknown or too long.
HRESULT SHGetFolderPath(void* window, int folder, HANDLE token, DWORD flags, LPSTR path);

// Creates one folder; fails with ERROR_ALREADY_EXISTS or ERROR_PATH_NOT_FOUND like the system call.
BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL PathFileExists(LPCSTR path);
// Cuts the last component (and its separator) off; TRUE when something was removed.
BOOL PathRemoveFileSpec(LPSTR path);
// The name after the last separator, and the extension (the last ".", or the end) of that name.
LPCSTR PathFindFileName(LPCSTR path);
LPCSTR PathFindExtension(LPCSTR path);
// The file name without its folder and extension; returns 0, or the size needed when title is too
// small, or -1 for a bad name.
short GetFileTitle(LPCSTR file, LPSTR title, WORD size);
// The folder for temporary files, with a trailing separator; returns its length, or the size
// needed when the buffer is too small.
DWORD GetTempPath(DWORD size, LPSTR buffer);
// Creates a new empty file "<folder>/<prefix up to 3 chars><hex>.tmp" and writes its name; returns
// the number used, or 0 on failure. buffer holds at least MAX_PATH bytes.
UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer);

// Working folder, full paths, attributes and searches. Paths may use '\' and a drive letter.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Returns the length written, or the size needed (with the terminator) when the buffer is too small.
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);
// The absolute form of path with "." and ".." resolved; *filePart (when asked) points at the name.
DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart);
BOOL RemoveDirectory(LPCSTR path);
// Directory, read-only (no write permission) and hidden (name starting with ".") bits; files that
// are none of these are archive files. INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributes(LPCSTR path);

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime; // the last status change: the file system keeps no creation time
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;
using LPDWORD = DWORD*;

// Searches a folder for names matching the pattern's last component ('*' and '?', without case;
// "*.*" matches every name). INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE search);

// Drives: every drive letter names the root folder (paths lose their drive letter when they are
// normalised), so the one drive reported is C:.
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOOPENFILEERRORBOX 0x8000u

DWORD GetLogicalDrives(); // bit 0 = A:
UINT GetDriveType(LPCSTR root);
// Space of the file system holding path; any pointer may be null.
BOOL GetDiskFreeSpaceEx(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* total, ULONGLONG* totalFree);
BOOL GetDiskFreeSpace(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                      LPDWORD totalClusters);
// Volumes have no label here: the name is empty.
BOOL GetVolumeInformation(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD serial, LPDWORD maxComponent,
                          LPDWORD flags, LPSTR fileSystem, DWORD fileSystemSize);
// Kept and returned only: no error boxes are ever shown for drives.
UINT SetErrorMode(UINT mode);

namespace qvx {

// Matches name against a pattern of '*' and '?' without case.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// All folder results below end with '/'.
std::string HomeFolder();
std::string ProgramPath();   // the running executable
std::string ProgramFolder(); // its folder
std::string DataFolder();    // read-only installed data: "data/" beside the program, else ../share/quorvantis/
std::string UserConfigFolder();
std::string CommonDocumentsFolder(); // $XDG_DOCUMENTS_DIR, else ~/Documents
// The program's documents folder: the value "DocumentFolder" of the product branch (e.g.
// "Software\Zeltor\Quorvantis" under HKEY_CURRENT_USER) when set, else the common documents
// folder plus "Quorvantis/".
std::string DocumentFolder(std::string_view productBranch);

// Turns '\' into '/', drops a drive letter ("C:"), and joins repeated separators.
std::string NormalizePath(std::string_view path);
std::string JoinPath(std::string_view folder, std::string_view name);
// Finds relative (normalised; several components allowed) below folder, matching each component
// without case when no exact match exists. Returns the full path found, or empty.
std::string FindPathNoCase(std::string_view folder, std::string_view relative);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolderPath(std::string_view folder);

} // namespace qvx
