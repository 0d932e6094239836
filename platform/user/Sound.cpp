#include "platform/user/Sound.h"

#include "platform/user/State.h"

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags)
{
    auto* b = user::detail::state().backend;
    if (!sound || !b)
        return FALSE;
    return b->PlayWave(sound, (flags & SND_ASYNC) != 0) ? TRUE : FALSE;
}

BOOL sndPlaySound(LPCSTR sound, UINT flags) { return PlaySound(sound, nullptr, SND_FILENAME | flags); }

// There is no system beep to sound; a refused action shows in the window that refuses it.
void MessageBeep(UINT) {}
