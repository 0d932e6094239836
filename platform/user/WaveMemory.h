#pragma once
// Sounds held in memory: a whole WAV file each, played through the backend without waiting.

#include <cstddef>

#include "platform/user/WinUser.h"

// A RIFF WAVE file, as long as it says it is.
bool IsWholeWave(const BYTE* wave, std::size_t size);
// Stops the sound being played and plays this one; FALSE when the bytes are no whole WAV file or there is no
// sound device. PlaySound with a null sound stops it.
BOOL PlayWaveFromMemory(const BYTE* wave, std::size_t size);
