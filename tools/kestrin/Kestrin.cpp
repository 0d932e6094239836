// Kestrin: records the common documents folder as the value "CDF" of
// HKEY_CURRENT_USER\Software\Zeltor\Quorvantis. Arguments are ignored. Exit code 0 when the value was
// written, -1 otherwise (a key that cannot be made, no documents folder, or a failed write).

#include <cstring>

#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

namespace {

HKEY CreateKey(const char* path)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

int main()
{
    HKEY company = CreateKey("Software\\Zeltor");
    if (company == nullptr)
        return -1;
    RegCloseKey(company);

    HKEY product = CreateKey("Software\\Zeltor\\Quorvantis");
    if (product == nullptr)
        return -1;

    char folder[MAX_PATH] = {};
    LONG result = ERROR_PATH_NOT_FOUND;
    if (SHGetFolderPath(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_DEFAULT, folder) == S_OK)
        result = RegSetValueEx(product, "CDF", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                               static_cast<DWORD>(std::strlen(folder) + 1));
    RegCloseKey(product);
    return result == ERROR_SUCCESS ? 0 : -1;
}
