// Menu templates from outside: a menu or null, never a read past the end.

#include <cstddef>
#include <cstdint>

#include "platform/user/Menu.h"
#include "platform/user/ResourceData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (HMENU menu = user::LoadMenuTemplate(data, size))
        DestroyMenu(menu);
    return 0;
}
