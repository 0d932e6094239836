#pragma once
// The program's own sounds: read once from the data folder into memory, played by name from the main
// thread and from scripts' threads.

#include <atomic>
#include <string>
#include <vector>

#include "platform/user/WinUser.h"

class CProgramSounds {
public:
    static constexpr int kMaxSounds = 16;
    // Larger files are not taken for the program's sounds.
    static constexpr std::size_t kLargestSound = 4 * 1024 * 1024;

    // Reads the sounds of the program's names found in the folder (a WAV file each, "<name>.wav"); the
    // rest are skipped. Returns how many were loaded.
    int LoadSounds(const std::string& folder);
    // Stops the sound being played, then plays the loaded sound of exactly that name; a name never loaded
    // only stops. Without a sound device nothing plays, which the log says once.
    void PlaySound(const std::string& name);
    int Count() const { return static_cast<int>(mSounds.size()); }
    const std::string& NameAt(int index) const { return mSounds.at(static_cast<std::size_t>(index)).name; }

private:
    struct Sound {
        std::string name;
        std::vector<BYTE> wave;
    };
    std::vector<Sound> mSounds;
    std::atomic<bool> mSilenceLogged{false};
};
