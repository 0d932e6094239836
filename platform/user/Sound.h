#pragma once
// Sounds: WAV files played through the backend, and the message beep.

#include "platform/user/WinUser.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_PURGE = 0x0040;

// Plays a WAV file (SND_FILENAME); FALSE when the file cannot be played or there is no sound device.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
BOOL sndPlaySound(LPCSTR sound, UINT flags);
