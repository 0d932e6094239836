/*
 * Checks the Windows-style ini calls and the IniFile class against real files in a temporary
 * folder. The fixture writes exact bytes with Put, the calls under test read or change the file by
 * its path, and Read or Get shows the result, so both the answers and the text left on disk are
 * compared. Names turns the zero-separated lists those calls return into vectors. The tests run
 * from odd input and short buffers, through edits that must leave other lines alone, to mutated
 * files and an exchange with Python's configparser.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "platform/core/IniFile.h"
#include "testsupport/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Binary mode keeps "\r\n" and odd bytes as given. The stream is a temporary, so the file is
    // flushed and closed before Put returns and the next call can read it.
    void Put(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    std::string Read() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Get(const char* section, const char* key, const char* fallback = "<none>") const
    {
        char buf[256];
        GetPrivateProfileString(section, key, fallback, buf, sizeof buf, file.c_str());
        return buf;
    }
    // Must stay above folder and file: members are initialised in the order they are declared, and
    // both take their path from it.
    qvx::test::TempFolder temp{"qvx-ini-"};
    const std::string folder = temp.Path().string();
    const std::string file = temp.File("test.ini");
};

// A list answer as texts: zero-ended names up to the closing zero.
std::vector<std::string> Names(const char* buf)
{
    std::vector<std::string> out;
    // Steps over the name just added and its zero: "Main\0Broken\0\0" moves 5 bytes, then 7, and
    // stops at the closing zero. An empty list starts with that zero and gives an empty vector. A
    // buffer without the double zero would be read past its end.
    for (const char* p = buf; *p; p += out.back().size() + 1)
        out.emplace_back(p);
    return out;
}

} // namespace

TEST_F(IniFileTest, OddLinesAreIgnoredAndNamesFoundWithoutCase)
{
    // Starts with a UTF-8 byte order mark, which must not become part of the first line. The lone
    // bytes in Name are not valid UTF-8 and have to come back unchanged.
    Put("\xEF\xBB\xBF"
        "stray=before any section\r\n"
        "[Main]\r\n"
        "; comment=no\r\n"
        "# also=no\r\n"
        "  Width =  800  \r\n"
        "no equals sign\r\n"
        "=no key\r\n"
        "Title=\"  quoted  \"\r\n"
        "Half='open\r\n"
        "Name=Gr\xFC\xDF\xE9 \xC3\r\n"
        "Width=900\r\n"
        "[main]\r\n"
        "Later=shadowed\r\n"
        "[Broken\r\n"
        "k=v\r\n");
    // Blanks around a name and value are dropped, but those inside a matched pair of quotes stay,
    // and an unmatched quote is part of the value. Of two equal keys the first wins, so Width is
    // 800 and not 900. A repeated section is hidden behind the first, so Later is not found, while
    // "[Broken" without its bracket still opens a section.
    struct Case {
        const char* section;
        const char* key;
        std::string want;
    } cases[] = {
        {"MAIN", "width", "800"},       {"Main", "Title", "  quoted  "}, {"Main", "Half", "'open"},
        {"Main", "Name", "Gr\xFC\xDF\xE9 \xC3"}, {"Main", "comment", "<none>"},     {"Main", "also", "<none>"},
        {"Main", "stray", "<none>"},    {"Main", "Later", "<none>"},     {"Broken", "k", "v"},
        {"Missing", "k", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Get(c.section, c.key), c.want);
    }
    EXPECT_EQ(GetPrivateProfileInt("Main", "Width", 5, file.c_str()), 800u);

    char buf[256];
    GetPrivateProfileSectionNames(buf, sizeof buf, file.c_str());
    // The second "[main]" is not listed again.
    EXPECT_EQ(Names(buf), (std::vector<std::string>{"Main", "Broken"}));
    // A null key asks for the key names of the section. Width appears twice because the list
    // follows the lines, although a lookup answers with the first.
    GetPrivateProfileString("Main", nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(Names(buf), (std::vector<std::string>{"Width", "Title", "Half", "Name", "Width"}));
    GetPrivateProfileSection("Broken", buf, sizeof buf, file.c_str());
    EXPECT_EQ(Names(buf), (std::vector<std::string>{"k=v"}));
}

TEST_F(IniFileTest, BuffersCutListsAndValuesAndDefaultsApply)
{
    Put("[Alpha]\nkey=0123456789\nn1=12abc\nn2=abc\nn3=-5\n[Beta]\n[Gamma]\n");
    char buf[32];
    // Fills the buffer with a visible letter, so the zeros compared below must have been written
    // by the call.
    std::memset(buf, 'x', sizeof buf);
    // "Alpha\0Beta\0Gamma\0\0" needs 18 bytes; 10 keep "Alpha\0Bet" and two zeros.
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, 10, file.c_str()), 8u);
    // A cut list still ends in two zeros: 8 bytes of text, "Alpha\0Be", plus 2 make the 10 of the
    // buffer, and the return value counts the 8.
    EXPECT_EQ(std::string(buf, 10), std::string("Alpha\0Be\0\0", 10));
    // A single value needs just one closing zero, so 5 bytes hold 4 characters.
    EXPECT_EQ(GetPrivateProfileString("Alpha", "key", "", buf, 5, file.c_str()), 4u);
    EXPECT_STREQ(buf, "0123");
    // Trailing blanks of the default are dropped, which leaves 4 of its 6 characters.
    EXPECT_EQ(GetPrivateProfileString("Alpha", "none", "dflt  ", buf, sizeof buf, file.c_str()), 4u);
    EXPECT_STREQ(buf, "dflt");
    // A null default counts as an empty one. The two calls after it show that a null buffer or a
    // size of 0 gives 0.
    EXPECT_EQ(GetPrivateProfileString("Alpha", "none", nullptr, buf, sizeof buf, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileString("Alpha", "key", "", nullptr, 10, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileString("Alpha", "key", "", buf, 0, file.c_str()), 0u);
    // A section without keys gives an empty list, the same answer as for an empty value.
    EXPECT_EQ(GetPrivateProfileString("Beta", nullptr, "", buf, sizeof buf, file.c_str()), 0u);
    EXPECT_EQ(buf[0], '\0');

    // Reading stops at the first character that is no digit, so "12abc" is 12. Text without a
    // leading number is 0 and not the default; the default 7 is for a missing key or file. The
    // result is unsigned, hence the cast for -5.
    EXPECT_EQ(GetPrivateProfileInt("Alpha", "n1", 7, file.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileInt("Alpha", "n2", 7, file.c_str()), 0u);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Alpha", "n3", 7, file.c_str())), -5);
    EXPECT_EQ(GetPrivateProfileInt("Alpha", "n4", 7, file.c_str()), 7u);
    EXPECT_EQ(GetPrivateProfileInt("Alpha", "n1", 7, (folder + "/missing.ini").c_str()), 7u);
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndRefuseBrokenLines)
{
    Put("; settings\n[View]\nZoom=1\n\n; tools\n[Tools]\nPen=2\n");
    EXPECT_TRUE(WritePrivateProfileString("view", "zoom", "3", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("View", "Grid", "on", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("New", "a", "b", file.c_str()));
    // The changed line keeps the spelling Zoom although the call said "zoom". A new key goes after
    // the last key of its section, before the blank line, and a new section goes to the end of the
    // file.
    EXPECT_EQ(Read(), "; settings\n[View]\nZoom=3\nGrid=on\n\n; tools\n[Tools]\nPen=2\n[New]\na=b\n");

    // A null value removes the key, and a null key removes the section with its header. The
    // comment "; tools" stays, since it stands above the header and so belongs to the lines of
    // View.
    EXPECT_TRUE(WritePrivateProfileString("View", "Zoom", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Tools", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Read(), "; settings\n[View]\nGrid=on\n\n; tools\n[New]\na=b\n");

    // A line break or separator in a name or value would write other keys or sections than asked.
    const std::string before = Read();
    EXPECT_FALSE(WritePrivateProfileString("View", "Grid", "x\n[Evil]\nk=v", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("View", "a=b", "c", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Vi]ew", "a", "c", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("View", "", "c", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "a", "c", file.c_str()));
    EXPECT_EQ(Read(), before);

    // Removing what is not there writes nothing, not even a new file.
    std::string other = folder + "/other.ini";
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, other.c_str()));
    EXPECT_FALSE(fs::exists(other));
    // A folder where the file should be, or a missing folder: refused, nothing lost.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", folder.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (folder + "/no/such.ini").c_str()));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(IniFileTest, SectionWritesReplaceTheWholeSectionInPlace)
{
    Put("[A]\nx=1\n; old note\ny=2\n[B]\nz=3\n");
    // Entries are zero-ended and the list ends with one more zero, which the literal adds by
    // itself. The header keeps its spelling [A], the comment inside the section goes with the old
    // entries, and "q=" is a valid pair with an empty value.
    EXPECT_TRUE(WritePrivateProfileSection("a", "p=7\0q=\0", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileSection("C", "k=v\0", file.c_str()));
    EXPECT_EQ(Read(), "[A]\np=7\nq=\n[B]\nz=3\n[C]\nk=v\n");

    // Entries that are not pairs or would write other sections: refused, nothing written.
    const std::string before = Read();
    // In turn: a second entry that looks like a header, one without an equals sign, one with an
    // empty key, and one with a line break inside. The first entry of a list may be good, so the
    // whole list has to be checked before anything is written. The trace shows the text up to the
    // first zero.
    for (const char* bad : {"k=v\0[Evil]\0", "k=v\0bare\0", "=v\0", "k=v\nw=1\0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(WritePrivateProfileSection("B", bad, file.c_str()));
    }
    EXPECT_FALSE(WritePrivateProfileSection(nullptr, "k=v\0", file.c_str()));
    EXPECT_EQ(Read(), before);

    // Null removes the section and its header, while an empty list removes the entries and leaves
    // "[A]" standing.
    EXPECT_TRUE(WritePrivateProfileSection("B", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileSection("A", "", file.c_str()));
    EXPECT_EQ(Read(), "[A]\n[C]\nk=v\n");
}

TEST_F(IniFileTest, NamesWithoutFolderLiveInTheUserConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "Plain.ini"));
    // Nothing in the test creates the quorvantis folder, so the write has to do it.
    EXPECT_TRUE(fs::exists(folder + "/quorvantis/Plain.ini"));
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 4, "C:\\Windows\\..\\nothing.ini"), 4u);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(IniFileTest, MutatedFilesReadWithoutHarm)
{
    const std::string seed = "[A]\r\nk=v\r\n; c\r\n[B b]\r\nx = \"y\"\r\n=\r\n[\r\n]\r\n";
    // A fixed seed gives the same 2000 texts on each run, so a failure can be repeated.
    std::mt19937 rng(16);
    for (int round = 0; round < 2000; ++round) {
        // The length runs from 0 to the whole seed, so empty files and ones cut inside a line both
        // occur. Up to 4 bytes are then overwritten with arbitrary values, zeros and line breaks
        // included.
        std::string text = seed.substr(0, rng() % (seed.size() + 1));
        for (int m = 0; m < 4; ++m)
            if (!text.empty())
                text[rng() % text.size()] = static_cast<char>(rng() % 256);
        qvx::IniFile ini(text);
        for (const std::string& s : ini.SectionNames())
            for (const std::string& k : ini.KeyNames(s)) {
                std::string v;
                // Any name the parser lists must also be found by a lookup, whatever bytes it
                // holds.
                EXPECT_TRUE(ini.Value(s, k, v));
            }
        ini.SetValue("A", "k", "w");
        std::string v;
        // Parses the text again after the change: the new value has to survive even where the
        // damaged lines around it could be mistaken for a header or a key.
        EXPECT_TRUE(qvx::IniFile(ini.Text()).Value("A", "k", v));
        EXPECT_EQ(v, "w");
    }
}

TEST_F(IniFileTest, PythonConfigParserReadsOursAndWritesOnesWeRead)
{
    ASSERT_TRUE(WritePrivateProfileString("Layout", "Name", "Main station", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Layout", "Scale", "87", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Bars", "Count", "3", file.c_str()));
    std::string theirs = folder + "/theirs.ini";
    std::string script = folder + "/check.py";
    // The strict parser raises an error on repeated sections or keys, which ends Python with a
    // status other than 0. A wrong value gives 3. Key names are looked up in lower case because
    // configparser folds them.
    std::ofstream(script) << "import configparser, sys\n"
                             "c = configparser.RawConfigParser(strict=True)\n"
                             "c.read(sys.argv[1], encoding='utf-8')\n"
                             "ok = c.sections() == ['Layout', 'Bars'] and c['Layout']['name'] == 'Main station'"
                             " and c.getint('Layout', 'scale') == 87 and c.getint('Bars', 'count') == 3\n"
                             "o = configparser.RawConfigParser()\n"
                             "o['Window'] = {'Left': '10', 'Title': 'Plan view'}\n"
                             "o['Empty'] = {}\n"
                             "with open(sys.argv[2], 'w', encoding='utf-8') as f: o.write(f)\n"
                             "sys.exit(0 if ok else 3)\n";
    std::string command = "/usr/bin/python3 " + script + " " + file + " " + theirs;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Python wrote "left = 10", in lower case and with blanks around the equals sign, so this
    // covers both the folding of names and the trimming.
    EXPECT_EQ(GetPrivateProfileInt("Window", "Left", 0, theirs.c_str()), 10u);
    char buf[64];
    GetPrivateProfileString("window", "title", "", buf, sizeof buf, theirs.c_str());
    EXPECT_STREQ(buf, "Plan view");
    GetPrivateProfileSectionNames(buf, sizeof buf, theirs.c_str());
    // A section without keys is still listed.
    EXPECT_EQ(Names(buf), (std::vector<std::string>{"Window", "Empty"}));
}
