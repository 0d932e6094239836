// Owner passwords: new ones as salted Argon2id strings that an outside verifier accepts, old
// scrambled ones recognised over their whole length.

#include "document/OwnerPasswords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using qvx::HashOwnerPassword;
using qvx::OwnerPasswordMatches;
using qvx::ScrambleLegacyPassword;

namespace {

CString Stored(const std::string& bytes) { return CString(bytes.data(), static_cast<int>(bytes.size())); }

} // namespace

TEST(OwnerPasswords, NewPasswordsAreSaltedArgon2idStrings)
{
    const CString first = HashOwnerPassword("Johnny");
    const CString second = HashOwnerPassword("Johnny");
    ASSERT_EQ(first.Find("$argon2id$"), 0) << first.GetString();
    EXPECT_NE(first, second) << "each hash has its own salt";
    struct Case {
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{"Johnny", true}, Case{"J", false}, Case{"", false}, Case{"Johnny ", false}})
        EXPECT_EQ(OwnerPasswordMatches(first, c.typed), c.matches) << c.typed;
    EXPECT_FALSE(OwnerPasswordMatches(CString(), "")) << "nothing stored matches nothing";
}

TEST(OwnerPasswords, OldScrambledPasswordsCountOverTheirWholeLength)
{
    const std::string scrambled = ScrambleLegacyPassword("Johnny");
    ASSERT_EQ(scrambled.size(), 6u);
    EXPECT_EQ(scrambled[0], 'T');
    EXPECT_EQ(scrambled[1], '\0') << "the byte that ended the old comparison";
    EXPECT_EQ(ScrambleLegacyPassword(scrambled), "Johnny") << "its own inverse";
    const CString stored = Stored(scrambled);
    EXPECT_TRUE(OwnerPasswordMatches(stored, "Johnny"));
    EXPECT_FALSE(OwnerPasswordMatches(stored, "J")) << "a prefix up to the NUL no longer unlocks";
    EXPECT_FALSE(OwnerPasswordMatches(stored, "Johnny2"));
    const std::string long200(200, 'a');
    EXPECT_TRUE(OwnerPasswordMatches(Stored(ScrambleLegacyPassword(long200)), long200.c_str()))
        << "the key repeats after 128 bytes";
}

TEST(OwnerPasswords, AnOutsideVerifierAcceptsTheStoredString)
{
    if (std::system("/usr/bin/python3 -c 'import nacl.pwhash' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-nacl is not installed";
    char folder[] = "/tmp/qvx-passwords-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/hash";
    std::ofstream(file) << HashOwnerPassword("Johnny").GetString();
    const std::string verify = "/usr/bin/python3 -c 'import sys, nacl.pwhash; h = open(sys.argv[1], \"rb\").read(); "
                               "nacl.pwhash.verify(h, sys.argv[2].encode())' " +
                               file + " ";
    EXPECT_EQ(std::system((verify + "Johnny 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((verify + "J 2>/dev/null").c_str()), 0);
    std::remove(file.c_str());
    rmdir(folder);
}
