#pragma once
// Folders of the program and the user, the shell's folder query, and path helpers for paths that
// come from Windows-era files (backslashes, drive letters, names in another case).

#include <string>
#include <string_view>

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

namespace qvx {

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
