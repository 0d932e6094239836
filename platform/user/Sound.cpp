/*
 * Hands wave playback to the process's backend, answering FALSE when there is none; wave data in
 * memory is checked for completeness first.
 */
#include "platform/user/Sound.h"

#include "platform/user/State.h"
#include "platform/user/WaveMemory.h"

#include <cstdint>
#include <cstring>

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags)
{
    auto* b = user::detail::state().backend;
    if (!b)
        return FALSE;
    // A null sound stops playback instead of starting one.
    if (!sound) {
        b->StopSound();
        return TRUE;
    }
    return b->PlayWave(sound, (flags & SND_ASYNC) != 0) ? TRUE : FALSE;
}

bool IsWholeWave(const BYTE* wave, std::size_t size)
{
    constexpr std::size_t kRiffHeaderBytes = 8;
    if (wave == nullptr || size < kRiffHeaderBytes + 4 || std::memcmp(wave, "RIFF", 4) != 0 ||
        std::memcmp(wave + kRiffHeaderBytes, "WAVE", 4) != 0)
        return false;
    // The size in bytes 4 to 7 is little-endian and leaves out the 8-byte header: a chunk of 36
    // needs at least 44 bytes. Extra bytes after it are accepted.
    std::uint32_t chunk = 0;
    for (int i = 3; i >= 0; --i)
        chunk = (chunk << 8) | wave[4 + i];
    return kRiffHeaderBytes + chunk <= size;
}

BOOL PlayWaveFromMemory(const BYTE* wave, std::size_t size)
{
    auto* b = user::detail::state().backend;
    if (!b || !IsWholeWave(wave, size))
        return FALSE;
    return b->PlayWaveData(wave, size) ? TRUE : FALSE;
}

BOOL sndPlaySound(LPCSTR sound, UINT flags) { return PlaySound(sound, nullptr, SND_FILENAME | flags); }

// There is no system beep to sound; a refused action shows in the window that refuses it.
void MessageBeep(UINT) {}
