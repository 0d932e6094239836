// Workspace files from outside, cut at every byte and mutated: each open gives a clear result, leaves
// the file as it was and, when it fails, the open workspace and the frame as they were.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "uikit/tests/WorkspaceTestSupport.h"

namespace {

// Binary mode keeps zero bytes and line ends as they are. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// manager opens it.
void WriteFile(const CString& path, const std::string& bytes)
{
    std::ofstream(path.str(), std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST_F(WorkspaceTest, CutAndMutatedWorkspaceFilesOpenOrAreRefusedAndNothingIsLost)
{
    Start();
    manager.SetStorageMode(FALSE, FALSE);
    FakeDockingLink link;
    manager.SetDockingLink(&link);
    const CString kept = folder.File("kept.wsp");
    frame->SetWindowText("Kept");
    ASSERT_TRUE(manager.SaveWorkspace(kept));
    const std::string original = ReadFile(kept);
    // Guards the loops below, which take positions modulo this size.
    ASSERT_GT(original.size(), 100u);

    // Every prefix of the file, then seeded byte changes, insertions of line and section marks.
    std::vector<std::string> inputs;
    // Runs from the empty file up to one byte short of the whole.
    for (size_t cut = 0; cut < original.size(); ++cut)
        inputs.push_back(original.substr(0, cut));
    // The fixed seed repeats the same inputs in each run, so a failing index can be tried again.
    std::mt19937 random(17);
    const char marks[] = {'[', ']', '=', '\n', '\r', '\0', '.', '\xFF'};
    for (int round = 0; round < 120; ++round) {
        std::string bytes = original;
        // Makes one to four changes: round 6 makes 1 + 6 % 4 = 3.
        for (int change = 0; change < 1 + round % 4; ++change) {
            const size_t at = random() % bytes.size();
            const char mark = marks[random() % sizeof marks];
            // Even rounds overwrite and odd ones insert. Among the even rounds, multiples of 6
            // write a random byte and the others a mark.
            if (round % 2 == 0)
                bytes[at] = round % 3 == 0 ? static_cast<char>(random()) : mark;
            else
                bytes.insert(at, 1, mark);
        }
        inputs.push_back(bytes);
    }

    const CString attacked = folder.File("attacked.wsp");
    int opened = 0;
    for (size_t index = 0; index < inputs.size(); ++index) {
        SCOPED_TRACE(index);
        WriteFile(attacked, inputs[index]);
        frame->SetWindowText("Kept");
        const BOOL result = manager.OpenWorkspace(attacked, TRUE);
        EXPECT_EQ(ReadFile(attacked), inputs[index]) << "opening never writes the file";
        CString current;
        manager.GetCurrentWorkspace(current);
        // A successful open makes the attacked file current, so the kept one is opened again to
        // give the next input the same start.
        if (result) {
            ++opened;
            EXPECT_STREQ(current, attacked);
            manager.OpenWorkspace(kept, TRUE);
        } else {
            EXPECT_STREQ(current, kept) << "a refused file leaves the open workspace open";
            EXPECT_STREQ(WindowText(frame), "Kept");
        }
        RECT desktop{};
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
        CRect rect;
        frame->GetWindowRect(&rect);
        CRect onDesktop;
        EXPECT_TRUE(onDesktop.IntersectRect(rect, &desktop)) << "the frame stays where it can be seen";
    }
    // Both outcomes have to occur, or one branch above would never have been tested.
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, static_cast<int>(inputs.size()));
    EXPECT_EQ(ReadFile(kept), original);
    EXPECT_TRUE(boxes.empty()) << "quiet opens show nothing";
}
