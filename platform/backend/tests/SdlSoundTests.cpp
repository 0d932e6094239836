/*
 * Plays generated WAV data through the SDL backend and checks what reaches the sound device. SDL's
 * disk audio driver writes its output to a file in a temporary folder, and the playing test
 * searches that file for the exact sample bytes. Each test calls StartDesktop first, which sets
 * the SDL environment and installs the backend; TearDown takes it down again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/Backends.h"
#include "platform/user/Desktop.h"
#include "platform/user/Sound.h"
#include "platform/user/WaveMemory.h"
#include "testsupport/TempFolder.h"

namespace {

void PutLittle(std::vector<BYTE>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A 16-bit mono WAV file at 22050 Hz whose samples never repeat a pair, so they are found in a recording.
std::vector<BYTE> RampWave(std::uint32_t samples, std::vector<BYTE>& pcm)
{
    pcm.clear();
    // Samples climb by 7 from 1000; the 2205 used below end at 16428, inside the signed 16-bit
    // range, so none wraps.
    for (std::uint32_t i = 0; i < samples; ++i)
        PutLittle(pcm, 1000 + i * 7, 2);
    std::vector<BYTE> wave{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    PutLittle(wave, 36 + static_cast<std::uint32_t>(pcm.size()), 4);
    for (char c : std::string("WAVEfmt "))
        wave.push_back(static_cast<BYTE>(c));
    PutLittle(wave, 16, 4);
    PutLittle(wave, 1, 2);
    PutLittle(wave, 1, 2);
    PutLittle(wave, 22050, 4);
    PutLittle(wave, 44100, 4);
    PutLittle(wave, 2, 2);
    PutLittle(wave, 16, 2);
    for (char c : std::string("data"))
        wave.push_back(static_cast<BYTE>(c));
    PutLittle(wave, static_cast<std::uint32_t>(pcm.size()), 4);
    wave.insert(wave.end(), pcm.begin(), pcm.end());
    return wave;
}

std::vector<BYTE> FileBytes(const std::filesystem::path& path)
{
    // A file that does not exist yet reads as empty, so the caller can poll before the device has
    // created it.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SdlSoundTest : public ::testing::Test {
protected:
    void StartDesktop(const char* audioDriver)
    {
        // SDL reads these variables while it starts up, so they are set before Create.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        user::ResetWindowSystem();
        std::string error;
        sdl = backend::SdlBackend::Create("Quorvantis", 64, 48, &error);
        ASSERT_TRUE(sdl) << error;
        user::SetBackend(sdl.get());
    }
    void TearDown() override
    {
        // Windows are torn down while the backend is still installed, and the backend is detached
        // before it is destroyed, so the desktop keeps no pointer to a dead object.
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        sdl.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    qvx::test::TempFolder temp{"qvx-sound-"};
    std::filesystem::path recording = temp.Path() / "played.raw";
    std::unique_ptr<backend::SdlBackend> sdl;
};

TEST_F(SdlSoundTest, AWaveInMemoryIsPlayedOnTheSoundDevice)
{
    StartDesktop("disk");
    std::vector<BYTE> pcm;
    const std::vector<BYTE> wave = RampWave(2205, pcm);
    ASSERT_TRUE(PlayWaveFromMemory(wave.data(), wave.size()));
    // The disk device writes what it plays as it plays it, silence before and after.
    bool heard = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!heard && std::chrono::steady_clock::now() < until) {
        const std::vector<BYTE> played = FileBytes(recording);
        // A match needs the whole 4410 bytes in order and unconverted, a tenth of a second of
        // sound.
        heard = std::search(played.begin(), played.end(), pcm.begin(), pcm.end()) != played.end();
        if (!heard)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(heard) << FileBytes(recording).size() << " bytes played";
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_ASYNC));
}

TEST_F(SdlSoundTest, WithoutASoundDeviceNothingPlaysAndNothingFails)
{
    StartDesktop("no-such-driver");
    std::vector<BYTE> pcm;
    const std::vector<BYTE> wave = RampWave(100, pcm);
    EXPECT_FALSE(PlayWaveFromMemory(wave.data(), wave.size()));
    // Asked twice, so that a first failure must not change the answer to the next call.
    EXPECT_FALSE(PlayWaveFromMemory(wave.data(), wave.size()));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_ASYNC));
}

TEST_F(SdlSoundTest, MemoryThatIsNoWaveIsRefused)
{
    // The disk driver is present here, so a refusal cannot come from a missing device.
    StartDesktop("disk");
    std::vector<BYTE> pcm;
    std::vector<BYTE> wave = RampWave(100, pcm);
    // The 100 samples make 244 bytes; with 243 the data chunk claims one byte more than is there.
    EXPECT_FALSE(PlayWaveFromMemory(wave.data(), wave.size() - 1)) << "cut short";
    std::vector<BYTE> riffx = wave;
    riffx[3] = 'X';
    EXPECT_FALSE(PlayWaveFromMemory(riffx.data(), riffx.size()));
    wave[8] = 'X';
    EXPECT_FALSE(PlayWaveFromMemory(wave.data(), wave.size())) << "no WAVE form";
}

}  // namespace
