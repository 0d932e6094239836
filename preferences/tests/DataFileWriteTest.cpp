#include "preferences/CWZPreferences.h"
#include "PreferencesFixture.h"

#include "platform/core/MessageBox.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(PreferencesTest, DataFileGoesToTheConfigFolderAndIsAnnounced)
{
    std::string shown;
    UINT type = 0xFFFF;
    const qvx::MessageBoxHook previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& request) {
        shown = request.text;
        type = request.type;
        return IDOK;
    });

    CWZPreferences prefs;
    prefs.Load();
    prefs.mInstallPath = "D:\\Apps\\Planner\\"; // never decides where the dump goes
    prefs.WriteDataFile();
    qvx::SetMessageBoxHook(previous);

    const std::string path = mFolder + "/config/quorvantis/RegData.txt";
    EXPECT_EQ(prefs.DataFilePath(), path);
    EXPECT_EQ(shown, "Created data file " + path);
    EXPECT_EQ(type, MB_OK);
    const std::string text = ReadFile(path);
    EXPECT_EQ(text, prefs.FormatDataFile().str());
    EXPECT_NE(text.find("mInstallPath                   D:\\Apps\\Planner\\\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(PreferencesTest, DataFileThatCannotBeWrittenKeepsTheOldOneAndSaysNothing)
{
    bool shown = false;
    const qvx::MessageBoxHook previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest&) {
        shown = true;
        return IDOK;
    });

    CWZPreferences prefs;
    prefs.Load();
    const std::string path = prefs.DataFilePath().str();
    std::filesystem::create_directories(path + ".tmp"); // the temporary name is taken by a folder
    {
        std::ofstream old(path);
        old << "old dump\n";
    }
    prefs.WriteDataFile();
    qvx::SetMessageBoxHook(previous);

    EXPECT_FALSE(shown);
    EXPECT_EQ(ReadFile(path), "old dump\n");
}
