/*
 * Checks the copying of shipped files into the user's folders, using real files in a temporary
 * folder. Each test writes a shipped tree, passes pairs of source and target to CopyShippedContent
 * and reads the result from disk. A file the user already has must survive, and failures come back
 * as texts in the result. The stamp is checked separately: it must stay equal while the shipped
 * files do and differ once one is added.
 */
#include "app/ShippedContent.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Makes the missing parent folders first, so tests can name nested paths directly.
void Write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ShippedContent, CopiesWhatTheUserLacksAndKeepsWhatTheUserHas)
{
    qvx::test::TempFolder folder;
    const std::string shipped = folder.File("data/Standard Library/");
    const std::string user = folder.File("docs/Standard Library/");
    Write(shipped + "H0 Track.qvx", "shipped H0");
    Write(shipped + "N Track.qvx", "shipped N");
    Write(shipped + "Scenery/Houses.qvx", "shipped houses");
    Write(user + "N Track.qvx", "the user's own N");

    // The second pair's source is never created; it must be passed over without a problem and
    // without making its target.
    const std::vector<qvx::ShippedFolder> folders = {{shipped, user}, {folder.File("data/Samples/"), folder.File("docs/Samples/")}};
    const qvx::ShippedCopy copy = qvx::CopyShippedContent(folders);
    // H0 Track and Houses are copied, the latter into a subfolder made on the way; N Track is
    // already there and does not count.
    EXPECT_EQ(copy.copied, 2);
    EXPECT_TRUE(copy.problems.empty());
    EXPECT_EQ(Read(user + "H0 Track.qvx"), "shipped H0");
    EXPECT_EQ(Read(user + "Scenery/Houses.qvx"), "shipped houses");
    EXPECT_EQ(Read(user + "N Track.qvx"), "the user's own N");
    EXPECT_FALSE(std::filesystem::exists(folder.File("docs/Samples"))) << "a folder that ships nothing makes nothing";

    EXPECT_EQ(qvx::CopyShippedContent(folders).copied, 0) << "a second start copies nothing";
}

TEST(ShippedContent, CopiesMoreFilesThanOneBatch)
{
    qvx::test::TempFolder folder;
    const std::string shipped = folder.File("data/Textures/");
    const std::string user = folder.File("docs/Textures/");
    constexpr int kFiles = 150;
    for (int i = 0; i < kFiles; ++i)
        Write(shipped + "t" + std::to_string(i) + ".bmp", "texture " + std::to_string(i));
    const qvx::ShippedCopy copy = qvx::CopyShippedContent({{shipped, user}});
    EXPECT_EQ(copy.copied, kFiles);
    EXPECT_TRUE(copy.problems.empty());
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(user)) {
        const std::string name = entry.path().filename().string();
        // Cuts the leading "t" and the four characters of ".bmp": "t17.bmp" has 7 characters, so
        // substr(1, 2) gives "17", the number its text must hold.
        EXPECT_EQ(Read(entry.path().string()), "texture " + name.substr(1, name.size() - 5)) << name;
        ++found;
    }
    // Every entry in the folder was counted, so a leftover file would push this past 150.
    EXPECT_EQ(found, kFiles) << "no temporaries left beside the copies";
}

TEST(ShippedContent, StampChangesWithTheShippedFiles)
{
    qvx::test::TempFolder folder;
    const std::string shipped = folder.File("data/Textures/");
    const std::vector<qvx::ShippedFolder> folders = {{shipped, folder.File("docs/Textures/")}};
    Write(shipped + "grass.bmp", "grass");
    const std::string first = qvx::ShippedContentStamp(folders);
    EXPECT_EQ(qvx::ShippedContentStamp(folders), first);
    Write(shipped + "rock.bmp", "rock");
    EXPECT_NE(qvx::ShippedContentStamp(folders), first);
}

TEST(ShippedContent, AFileThatCannotBeWrittenIsReported)
{
    qvx::test::TempFolder folder;
    const std::string shipped = folder.File("data/Template/");
    Write(shipped + "Defaults.qvx", "template");
    // The user's folder is a file: nothing can go below it.
    Write(folder.File("docs"), "not a folder");
    const qvx::ShippedCopy copy = qvx::CopyShippedContent({{shipped, folder.File("docs/")}});
    EXPECT_EQ(copy.copied, 0);
    ASSERT_EQ(copy.problems.size(), 1u);
    // The text has to name the file, so that the user can tell which one is missing.
    EXPECT_NE(copy.problems[0].find("Defaults.qvx"), std::string::npos) << copy.problems[0];
}
