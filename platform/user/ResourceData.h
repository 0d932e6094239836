#pragma once
// Resources as binary blocks, read the way a program reads them from its module: FindResource,
// LoadResource, LockResource and SizeofResource. A menu (RT_MENU) is its menu template: a header
// of two words, then per item its flags, its id (not for pop-ups) and its text in UTF-16, the
// last item of each level marked MF_END; a toolbar (RT_TOOLBAR) and a bitmap (RT_BITMAP) are the
// records user::RecordOf describes. Blocks live as long as the program.

#include <cstddef>
#include <string>

#include "platform/core/SyncError.h"
#include "platform/user/Clipboard.h"
#include "platform/user/WinUser.h"

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

struct ResourceBlockTag;
using HRSRC = ResourceBlockTag*;

#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

constexpr UINT MF_END = 0x0080;

// Null when the program has no such resource (SetLastError: ERROR_RESOURCE_NAME_NOT_FOUND).
HRSRC FindResource(HINSTANCE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL LoadResource(HINSTANCE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HINSTANCE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);

// A menu from a template. The template must be a resource block (LockResource): its size bounds
// the reading. Anything else, and templates that end early, lack the end flag or nest too deep,
// give null (SetLastError: ERROR_INVALID_PARAMETER or ERROR_INVALID_DATA).
HMENU LoadMenuIndirect(const void* lpMenuTemplate);

namespace user {

// The reader behind LoadMenuIndirect, for a template of known size; the error names the fault.
HMENU LoadMenuTemplate(const void* data, size_t size, std::string* error = nullptr);

}  // namespace user
