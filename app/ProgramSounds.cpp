/*
 * Loads a fixed list of WAV files into memory and plays them by name. The list of sounds has no
 * lock, so loading must be finished before another thread asks for a sound; after that it is only
 * read.
 */
#include "app/ProgramSounds.h"

#include "foundation/LogFile.h"
#include "platform/user/Sound.h"
#include "platform/user/WaveMemory.h"

#include <fstream>
#include <iterator>

namespace {

const char* const kSoundNames[] = {"choo1", "choo2", "chuff1", "chuff2", "chuff3", "chuff4"};

bool ReadWave(const std::string& path, std::vector<BYTE>& wave)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    // Opening with ate puts the position at the end, so tellg gives the size. A failed tellg gives
    // -1, which the next test refuses along with empty and oversized files, before memory is
    // taken.
    const std::streamoff size = file.tellg();
    if (size <= 0 || static_cast<std::size_t>(size) > CProgramSounds::kLargestSound)
        return false;
    wave.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    return file.read(reinterpret_cast<char*>(wave.data()), size) && IsWholeWave(wave.data(), wave.size());
}

}  // namespace

int CProgramSounds::LoadSounds(const std::string& folder)
{
    mSounds.clear();
    for (const char* name : kSoundNames) {
        if (Count() >= kMaxSounds)
            break;
        Sound sound{name, {}};
        if (ReadWave(folder + name + ".wav", sound.wave))
            mSounds.push_back(std::move(sound));
        else
            LogPrintf("<Warning> The sound \"%s\" is not in \"%s\"", name, folder.c_str());
    }
    return Count();
}

void CProgramSounds::PlaySound(const std::string& name)
{
    ::PlaySound(nullptr, nullptr, SND_ASYNC | SND_NODEFAULT);
    for (const Sound& sound : mSounds) {
        if (sound.name != name)
            continue;
        // exchange returns the old value, so of several threads failing at once just one writes
        // the line.
        if (!PlayWaveFromMemory(sound.wave.data(), sound.wave.size()) && !mSilenceLogged.exchange(true))
            LogPrintf("No sound device: the program's sounds are not heard");
        return;
    }
}
