/*
 * Checks that program settings are kept in the registry, below a branch built from the company and
 * program names. Each test works through CAppProfile and then looks at the keys directly, so the
 * place and type of what is stored are tested along with the values read back. Reading falls back
 * to the caller's default when an entry is missing or of another type.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/core/Profile.h"
#include "platform/core/tests/RegistryTestSupport.h"

namespace {

using ProfileTest = TempRegistry;

// Closes the handle it opened, so that asking leaves nothing behind. It opens and does not create,
// since creating would make the answer true.
bool KeyExists(const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST_F(ProfileTest, IntegersStringsAndBinariesLiveInTheBranch)
{
    CAppProfile profile("Quorvantis");
    profile.SetRegistryKey("Zeltor");
    EXPECT_EQ(profile.GetProfileInt("Preferences", "UndoLevels", 50), 50u); // default
    // A negative number is stored as its 32-bit pattern and comes back with a cast. The next line
    // reads it under a different case.
    EXPECT_TRUE(profile.WriteProfileInt("Preferences", "UndoLevels", -3));
    EXPECT_EQ(static_cast<int>(profile.GetProfileInt("Preferences", "undolevels", 50)), -3);

    EXPECT_EQ(profile.GetProfileString("Preferences", "FilePath", "none"), CString("none"));
    EXPECT_TRUE(profile.WriteProfileString("Preferences", "FilePath", "/plans"));
    EXPECT_EQ(profile.GetProfileString("Preferences", "FilePath"), CString("/plans"));
    // A string is no integer, and the other way round.
    EXPECT_EQ(profile.GetProfileInt("Preferences", "FilePath", 7), 7u);
    EXPECT_EQ(profile.GetProfileString("Preferences", "UndoLevels", "d"), CString("d"));

    BYTE bytes[] = {1, 0, 255, 3};
    EXPECT_TRUE(profile.WriteProfileBinary("Settings", "Blob", bytes, sizeof bytes));
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(profile.GetProfileBinary("Settings", "Blob", &data, &size));
    // The array is allocated for the caller, who must free it with delete[].
    std::unique_ptr<BYTE[]> owned(data);
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);
    // A failed read sets the pointer to null. The first array is still held by owned, so it is
    // freed all the same.
    EXPECT_FALSE(profile.GetProfileBinary("Settings", "Missing", &data, &size));
    EXPECT_EQ(data, nullptr);

    EXPECT_TRUE(KeyExists("Software\\Zeltor\\Quorvantis\\Preferences"));
    // The section handle belongs to the caller and is closed at the end of the test.
    HKEY section = profile.GetSectionKey("Preferences");
    ASSERT_NE(section, nullptr);
    DWORD value = 0;
    DWORD length = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(section, "UndoLevels", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &length),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    RegCloseKey(section);
}

TEST_F(ProfileTest, NullEntryDeletesTheSectionAndNullValueTheEntry)
{
    CAppProfile profile("Quorvantis");
    profile.SetRegistryKey("Zeltor");
    profile.WriteProfileString("Recent File List", "File1", "/a.qvx");
    profile.WriteProfileString("Recent File List", "File2", "/b.qvx");
    profile.WriteProfileInt("Preferences", "Keep", 1);

    EXPECT_TRUE(profile.WriteProfileString("Recent File List", "File1", nullptr));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", "gone"), CString("gone"));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2"), CString("/b.qvx"));

    EXPECT_TRUE(profile.WriteProfileString("Recent File List", nullptr, nullptr));
    EXPECT_FALSE(KeyExists("Software\\Zeltor\\Quorvantis\\Recent File List"));
    EXPECT_EQ(profile.GetProfileInt("Preferences", "Keep", 0), 1u);
    // Removing a section that does not exist counts as success.
    EXPECT_TRUE(profile.WriteProfileString("Never There", nullptr, nullptr));
}

TEST_F(ProfileTest, CompanyChoosesTheBranch)
{
    CAppProfile profile("Quorvantis");
    profile.WriteProfileInt("S", "v", 1);
    EXPECT_TRUE(KeyExists("Software\\Quorvantis\\S"));
    profile.SetRegistryKey("Other");
    // The branch follows the company from the moment it is set. Values written before stay in the
    // old branch and are not carried over, so the default 0 comes back.
    EXPECT_EQ(profile.GetProfileInt("S", "v", 0), 0u);
    profile.WriteProfileInt("S", "v", 2);
    EXPECT_TRUE(KeyExists("Software\\Other\\Quorvantis\\S"));
    EXPECT_EQ(profile.GetRegistryKey(), CString("Other"));
}

} // namespace
