// A converted library listed as the library trees list it, through its index beside it.

#include "partlib/LibraryIndex.h"

#include "document/Library.h"
#include "objects/ObjectKinds.h"
#include "partlib/BdfImport.h"
#include "partlib/tests/BdfTestSupport.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace qvx::partlib;

namespace {

// A curved turnout first, then two straights: the straights come first in the index.
const char kLibraryText[] = "Curvedturnout_Right 5 \"Curve T\"\n600 15\n800 12\nEndTurnout\n"
                            "Straight 1 \"A\" 100\nEndStraight\nStraight 2 \"B\" 50\nEndStraight\n";

// Binary mode keeps the CR LF pairs intact for the checks on line endings. A file that cannot be
// opened reads as an empty string.
std::string ReadIndexText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteIndexText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so its last write cannot disturb
    // the time set next.
    std::ofstream(path, std::ios::binary) << text;
    // Newer than the library, so it counts as current.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
}

// Gives every test its own folder with a freshly imported library of three parts, and the path
// where that library's index belongs. The tests create the index themselves, by listing the
// library or by writing the text by hand.
class LibraryIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(folder.File("track.bdf"), std::ios::binary) << kLibraryText;
        const auto result = ImportBdfFile(folder.File("track.bdf"), services, warnings);
        // A fatal failure here keeps the test body from running with empty paths.
        ASSERT_TRUE(result.saved);
        library = result.library.c_str();
        index = IndexPathFor(library);
    }
    qvx::test::TempFolder folder;
    test::BoxRecordingServices services;
    BdfRun warnings;
    CString library;
    CString index;
};

} // namespace

TEST_F(LibraryIndexTest, ListsSectionsThenTurnoutsAndWritesTheIndexBeside)
{
    EXPECT_STREQ(index, folder.File("track.qvl").c_str());
    // No index has been written by hand at this point, so this listing has to come from the
    // library, and it leaves behind the index read below.
    const auto parts = IndexedLibraryParts(library);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_STREQ(parts[0].mName, "A");
    EXPECT_STREQ(parts[1].mName, "B");
    EXPECT_EQ(parts[0].mIcon, kIconStraight);
    EXPECT_EQ(parts[1].mIcon, kIconStraight);
    EXPECT_EQ(parts[2].mKind, qvx::kKindTurnout);
    EXPECT_STREQ(parts[2].mName, "Curve T");
    EXPECT_EQ(parts[2].mIcon, 3);
    EXPECT_EQ(parts[2].mTurnoutType, 3);
    EXPECT_EQ(parts[0].mTurnoutType, 9);

    const std::string text = ReadIndexText(index.GetString());
    std::vector<LibraryIndexEntry> reread;
    ASSERT_TRUE(ParseIndex(text, reread));
    ASSERT_EQ(reread.size(), 3u);
    // The first line of an entry holds the icon, the object number, the kind and the turnout type,
    // in that order.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "10," + std::to_string(parts[0].mObjectNumber) + ",5,9");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << "three CR LF lines per part";
    // Another reader takes the file the same way: CR LF lines, three a part, the name last.
    if (std::system("/usr/bin/python3 -c '' 2>/dev/null") == 0) {
        // The script splits at CR LF and requires an empty last piece, so the file must end with a
        // line break. It then prints the first and third line of each entry joined by "@", leaving
        // out the path between them. The program stands in single quotes for the shell, so it may
        // contain only double quotes itself.
        const std::string command = "/usr/bin/python3 -c 'import sys; b = open(sys.argv[1], \"rb\").read(); "
                                    "l = b.split(b\"\\r\\n\"); assert l.pop() == b\"\" and len(l) % 3 == 0; "
                                    "print(\"|\".join(x.decode() + \"@\" + n.decode() for x, n in zip(l[0::3], l[2::3])))' " +
                                    std::string(index.GetString());
        std::string read;
        // If the pipe cannot be opened, the text stays empty and the comparison below fails.
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
                read += buffer;
            // A failed assert in the script shows up as a non-zero exit status.
            EXPECT_EQ(::pclose(pipe), 0);
        }
        const std::string expected = "10," + std::to_string(parts[0].mObjectNumber) + ",5,9@A|10," +
                                     std::to_string(parts[1].mObjectNumber) + ",5,9@B|3," +
                                     std::to_string(parts[2].mObjectNumber) + "," + std::to_string(qvx::kKindTurnout) +
                                     ",3@Curve T\n";
        EXPECT_EQ(read, expected);
    }

    CLibrary opened;
    ASSERT_TRUE(opened.Open(library));
    EXPECT_STREQ(opened.Title(), "track");
    // The number listed in the index must lead to the object in the opened library. This is an
    // ASSERT because the next line dereferences the result.
    ASSERT_NE(opened.FindObjectById(parts[2].mObjectNumber), nullptr);
    EXPECT_EQ(opened.FindObjectById(parts[2].mObjectNumber)->GetKind(), qvx::kKindTurnout);
    EXPECT_EQ(opened.FindObjectById(-5), nullptr);
}

TEST_F(LibraryIndexTest, ACurrentIndexIsReadAndNamesOnlyItsOwnLibrary)
{
    // The single part named here is not in the library, so getting it back proves that the index
    // was read and the library was not listed afresh.
    WriteIndexText(index.GetString(), "10,77,5,9\r\n/elsewhere/other.qvx\r\nFrom the index\r\n");
    const auto parts = IndexedLibraryParts(library);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_STREQ(parts[0].mName, "From the index");
    EXPECT_STREQ(parts[0].mLibraryPath, library) << "the stored path is not taken";
}

TEST_F(LibraryIndexTest, DamagedIndexesAreRebuiltFromTheLibrary)
{
    const char* damaged[] = {
        "10,77,5,9\r\n",                          // cut after the first line of an entry
        "10,77,5,9\r\n/x.qvx\r\n",                // cut before the name
        "ten,77,5,9\r\n/x.qvx\r\nName\r\n",       // not four numbers
        "10,77,5,9,3\r\n/x.qvx\r\nName\r\n",      // one number too many
    };
    for (const char* text : damaged) {
        // Written anew for each case, because the listing below replaces the damaged file.
        WriteIndexText(index.GetString(), text);
        std::vector<LibraryIndexEntry> entries;
        // This has to come before the listing, which would leave a sound index to be read.
        EXPECT_FALSE(ReadIndexFile(index, entries)) << text;
        EXPECT_EQ(IndexedLibraryParts(library).size(), 3u) << text;
        EXPECT_EQ(ReadIndexText(index.GetString()).find(text), std::string::npos) << "rewritten";
    }
    std::vector<LibraryIndexEntry> none;
    // Empty text is a valid index without entries, not a damaged one.
    EXPECT_TRUE(ParseIndex("", none));
    EXPECT_TRUE(none.empty());
}

TEST(LibraryIndex, AMissingOrUnreadableLibraryListsNothing)
{
    qvx::test::TempFolder folder;
    EXPECT_TRUE(IndexedLibraryParts(folder.File("absent.qvx").c_str()).empty());
    std::ofstream(folder.File("junk.qvx"), std::ios::binary) << "not a library";
    EXPECT_TRUE(IndexedLibraryParts(folder.File("junk.qvx").c_str()).empty());
    // A library that cannot be read must not leave an index behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(folder.File("junk.qvl")));
}
