// The recording settings on the headless desktop, opened on stored choices and closed with Enter: a
// folder or prefix with characters a file name cannot hold is refused (a folder may hold ":" and "\"),
// as is a folder whose parent is missing too; OK makes one new folder and stores the choices.
#include "document/tests/DesktopDocFixture.h"
#include "platform/user/Desktop.h"
#include "testsupport/TempFolder.h"
#include "ui/animation/Record3DDlg.h"

#include <filesystem>
#include <string>

namespace {

class Record3DDlgTest : public DesktopDocTest {
protected:
    qvx::test::TempFolder folder{"qvx-record-"};
};

TEST_F(Record3DDlgTest, RefusesWhatCannotNameAFileAndMakesOneNewFolder)
{
    struct Case {
        std::string folder;
        const char* prefix;
        const char* message;  // the start of the refusal; none: accepted
    };
    const Case cases[] = {
        {(folder / "a*b").string(), "Take", "The folder path contains one or more invalid characters"},
        {(folder / "frames?").string(), "Take", "The folder path contains one or more invalid characters"},
        {(folder / "a:b\\c").string(), "Take", nullptr}, // one folder of this name: Linux allows both
        {(folder / "frames").string(), "Ta:ke", "The file name contains one or more invalid characters"},
        {(folder / "missing" / "deeper").string(), "Take", "The folder could not be created."},
        {(folder / "frames").string(), "Take", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.prefix);
        prefs->mRecordPath = c.folder.c_str();
        prefs->mRecordFilePrefix = c.prefix;
        boxes.clear();
        CRecord3DDlg dialog;
        user::TypeKey(VK_RETURN);
        if (c.message != nullptr)
            user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), c.message != nullptr ? IDCANCEL : IDOK);
        if (c.message == nullptr) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().rfind(c.message, 0), 0u) << boxes.front();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "a*b"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a:b\\c"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "frames"));
    EXPECT_EQ(std::string(prefs->mRecordPath.GetString()), (folder / "frames").string() + "/");
    EXPECT_EQ(std::string(prefs->mRecordFilePrefix.GetString()), "Take");
}

} // namespace
