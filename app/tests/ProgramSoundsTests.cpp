/*
 * Checks how named WAV files are loaded from a folder and played, without real sound hardware. The
 * set-up writes whole and broken files into a temporary folder and installs a recorder as the
 * window system's backend; CProgramSounds plays through that backend, and the tests compare the
 * calls it recorded. The backend is shared by the whole process, so it is installed before a test
 * runs and removed before the recorder is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ProgramSounds.h"
#include "foundation/LogFile.h"
#include "platform/user/Backend.h"
#include "testsupport/TempFolder.h"

namespace {

// What the program asked of the sound device.
class SoundRecorder : public user::Backend {
public:
    void WaitForEvents(int) override {}
    void Wake() override {}
    void Present(const RECT&) override {}
    bool PlayWaveData(const BYTE*, std::size_t size) override
    {
        calls.push_back("play " + std::to_string(size));
        // False stands for a machine without a sound device; the attempt is recorded either way.
        return hasDevice;
    }
    void StopSound() override { calls.push_back("stop"); }

    std::vector<std::string> calls;
    bool hasDevice = true;
};

// A short 8-bit WAV file of `samples` samples.
void WriteWave(const std::string& path, std::uint32_t samples, std::size_t cutBy = 0)
{
    std::string bytes = "RIFF";
    // Appends the lowest count bytes of value, lowest first, as WAV files store numbers.
    auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    // This size leaves out the first 8 bytes, so the whole file is 44 + samples bytes long.
    put(36 + samples, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(8000, 4);
    put(1, 2);
    put(8, 2);
    bytes += "data";
    put(samples, 4);
    bytes.append(samples, '\x90');
    // The cut shortens only the data; the sizes in the header still claim all samples, as in a
    // file that was not completely written.
    std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - cutBy);
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("docs").c_str(), 1);
        WriteWave(folder.File("choo1.wav"), 100);
        WriteWave(folder.File("chuff2.wav"), 60);
        WriteWave(folder.File("chuff1.wav"), 80, 10);
        // A whole sound, but not under one of the program's names, so it is not loaded.
        WriteWave(folder.File("whistle.wav"), 50);
        std::ofstream(folder.File("chuff3.wav")) << "not a sound";
        user::SetBackend(&device);
    }
    void TearDown() override { user::SetBackend(nullptr); }

    qvx::test::TempFolder folder{"qvx-sounds-"};
    SoundRecorder device;
    CProgramSounds sounds;
};

TEST_F(ProgramSoundsTest, TheProgramsNamesAreLoadedInOrderAndFilesThatAreNoWholeSoundSkipped)
{
    ASSERT_EQ(sounds.LoadSounds(folder.File("")), 2);
    // The skipped chuff1 leaves no gap, so chuff2 follows at 1.
    EXPECT_EQ(sounds.NameAt(0), "choo1");
    EXPECT_EQ(sounds.NameAt(1), "chuff2");
    // Loading again starts over.
    EXPECT_EQ(sounds.LoadSounds(folder.File("none/")), 0);
}

TEST_F(ProgramSoundsTest, ASoundPlaysByItsExactNameAfterStoppingTheLastAndAnUnknownNameOnlyStops)
{
    sounds.LoadSounds(folder.File(""));
    struct Case {
        const char* name;
        std::vector<std::string> calls;
    };
    // Sizes are those of the whole file: 44 + 60 = 104 and 44 + 100 = 144. Case counts in a name,
    // so "Chuff2" is unknown.
    const Case cases[] = {
        {"chuff2", {"stop", "play 104"}},
        {"choo1", {"stop", "play 144"}},
        {"Chuff2", {"stop"}},
        {"chuff1", {"stop"}},
        {"whistle", {"stop"}},
        {"", {"stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.calls.clear();
        sounds.PlaySound(c.name);
        EXPECT_EQ(device.calls, c.calls);
    }
}

TEST_F(ProgramSoundsTest, WithoutASoundDeviceNothingPlaysAndTheLogSaysSoOnce)
{
    CLogFile log("sounds", true);
    sounds.LoadSounds(folder.File(""));
    device.hasDevice = false;
    sounds.PlaySound("choo1");
    sounds.PlaySound("chuff2");
    const std::string text = FileText(log.GetFullPath());
    const std::string line = "No sound device";
    const auto first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // Two sounds were tried, yet the search past the first message must find no second.
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

}  // namespace
