/*
 * Checks that SECRegistry writes, reads, lists and deletes registry keys and values. The fixture
 * tests connect to HKEY_CURRENT_USER first, then create or open a key, and work on values and
 * subkeys of that key. The object keeps its key name, subkey count and last error in public
 * members, so a failing call is judged by its return value and then by mLastError before another
 * call can change it. RawValue and KeyExists use the plain registry functions, so an error made
 * alike in writing and reading still shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/tests/RegistryTestSupport.h"
#include "uikit/persist/SECRegistry.h"

namespace {

using RegistryWrapperTest = TempRegistry;

std::string RawValue(const char* key, const char* name)
{
    HKEY handle = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle), ERROR_SUCCESS);
    std::string data(64, '\0');
    // The size goes in as the room in the buffer and comes back as the bytes stored. Cutting the
    // string to it keeps embedded and closing null characters; a value over 64 bytes would fail
    // the check.
    DWORD size = static_cast<DWORD>(data.size());
    EXPECT_EQ(RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &size),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    data.resize(size);
    return data;
}

// A key that cannot be opened for reading counts as absent, whatever the reason.
bool KeyExists(const char* key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

TEST_F(RegistryWrapperTest, ValuesOfEveryTypeReadBackAsWritten)
{
    SECRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    EXPECT_EQ(registry.mRootName, "HKEY_CURRENT_USER");
    EXPECT_FALSE(registry.mComputerName.IsEmpty());
    DWORD disposition = 0;
    ASSERT_TRUE(registry.Create("Software\\Test", nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                &disposition));
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    CStringArray strings;
    strings.Add("a");
    strings.Add("bc");
    CByteArray bytes;
    for (BYTE b : {0, 1, 255})
        bytes.Add(b);
    ASSERT_TRUE(registry.SetValue("Multi", strings));
    // An empty list is still a value of its own: it is stored as a single null byte and read back
    // as zero strings.
    ASSERT_TRUE(registry.SetValue("Empty", CStringArray()));
    ASSERT_TRUE(registry.SetValue("Text", CString("hello")));
    ASSERT_TRUE(registry.SetValue("Number", DWORD{0x12345678}));
    ASSERT_TRUE(registry.SetValue("Bytes", bytes));
    // The length is given because the literal contains nulls: "a" takes 2 bytes, "bc" 3, and the
    // null that ends the list 1, together 6.
    EXPECT_EQ(RawValue("Software\\Test", "Multi"), std::string("a\0bc\0\0", 6));
    EXPECT_EQ(RawValue("Software\\Test", "Empty"), std::string(1, '\0'));
    EXPECT_EQ(RawValue("Software\\Test", "Text"), std::string("hello\0", 6));

    // Read on the same key: values written after opening come back whole.
    CStringArray readStrings;
    // The old entry must be gone after the read, which shows that GetValue replaces the array's
    // content and does not append to it.
    readStrings.Add("stale");
    ASSERT_TRUE(registry.GetValue("Multi", readStrings));
    ASSERT_EQ(readStrings.GetSize(), 2);
    EXPECT_EQ(readStrings[0], "a");
    EXPECT_EQ(readStrings[1], "bc");
    ASSERT_TRUE(registry.GetValue("Empty", readStrings));
    EXPECT_EQ(readStrings.GetSize(), 0);
    CString text;
    ASSERT_TRUE(registry.GetValue("Text", text));
    EXPECT_EQ(text, "hello");
    DWORD number = 0;
    ASSERT_TRUE(registry.GetValue("Number", number));
    EXPECT_EQ(number, 0x12345678u);
    CByteArray readBytes;
    ASSERT_TRUE(registry.GetValue("Bytes", readBytes));
    ASSERT_EQ(readBytes.GetSize(), 3);
    EXPECT_EQ(readBytes[2], 255);

    CString name;
    DWORD type = 0;
    ASSERT_TRUE(registry.EnumerateValues(0, name, type));
    EXPECT_FALSE(name.IsEmpty());
    // Five values were written, at indexes 0 to 4, so 5 is the first one past the end. No order is
    // assumed for the names.
    EXPECT_FALSE(registry.EnumerateValues(5, name, type));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_NO_MORE_ITEMS));

    ASSERT_TRUE(registry.DeleteValue("Text"));
    // The variable still holds "hello" from the earlier read; a failed read has to clear it.
    EXPECT_FALSE(registry.GetStringValue("Text", text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(RegistryWrapperTest, MissingArgumentsAndLongStringsFail)
{
    SECRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(registry.Create("Software\\Test"));
    CString text;
    EXPECT_FALSE(registry.GetValue(nullptr, text));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(registry.SetValue("x", REG_BINARY, nullptr, 0));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(registry.Create(nullptr));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // The limit lies in reading, not in writing. 2047 characters and the closing null fill 2048
    // bytes and are read; one character more is stored as well but cannot be read back.
    ASSERT_TRUE(registry.SetStringValue("Fits", CString('x', 2047)));
    ASSERT_TRUE(registry.SetStringValue("Long", CString('x', 2048)));
    ASSERT_TRUE(registry.GetStringValue("Fits", text));
    EXPECT_EQ(text.GetLength(), 2047);
    EXPECT_FALSE(registry.GetStringValue("Long", text));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_TRUE(text.IsEmpty());

    SECRegistry remote;
    // A second object is used, so the failed connection does not touch the one that is open.
    EXPECT_FALSE(remote.Connect(HKEY_CURRENT_USER, "elsewhere"));
    EXPECT_EQ(remote.mLastError, static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(RegistryWrapperTest, OpenKeepsTheGivenPathAndEnumeratesSubKeys)
{
    SECRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(registry.Create("Software\\Test\\One"));
    ASSERT_TRUE(registry.Create("Software\\Test\\Two"));
    // Each path starts at the root and not at the key opened before it. The closing backslash is
    // accepted and stays in mKeyName.
    ASSERT_TRUE(registry.Open("Software\\Test\\"));
    EXPECT_EQ(registry.mKeyName, "Software\\Test\\");
    EXPECT_EQ(registry.mSubKeyCount, 2u);
    CString first;
    CString second;
    CString name;
    ASSERT_TRUE(registry.EnumerateKeys(0, first));
    ASSERT_TRUE(registry.EnumerateKeys(1, second));
    EXPECT_FALSE(registry.EnumerateKeys(2, name));
    EXPECT_EQ(first + second, "OneTwo");
    EXPECT_FALSE(registry.Open("Software\\Missing"));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryWrapperTest, DeleteKeyRemovesWholeBranchesOnlyWhenRecursive)
{
    SECRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(registry.Create("Software\\Tree\\A\\B\\C"));
    ASSERT_TRUE(registry.Create("Software\\Tree\\A\\B2"));
    ASSERT_TRUE(registry.Open("Software"));

    // Without the recursive flag a key with subkeys is refused as a whole: even the deepest key is
    // still there afterwards.
    EXPECT_FALSE(registry.DeleteKey("Tree", FALSE));
    EXPECT_TRUE(KeyExists("Software\\Tree\\A\\B\\C"));
    EXPECT_TRUE(registry.DeleteKey("Tree", TRUE));
    EXPECT_FALSE(KeyExists("Software\\Tree"));
    EXPECT_TRUE(KeyExists("Software"));

    // An absolute path that holds the open key: the object falls back to the parent.
    ASSERT_TRUE(registry.Create("Software\\Other\\Inner"));
    EXPECT_TRUE(registry.DeleteKey("\\Software\\Other", TRUE));
    EXPECT_FALSE(KeyExists("Software\\Other"));
    // The new key is the parent of the deleted branch, not of the key that was open; that parent,
    // Software\Other, is gone too.
    EXPECT_EQ(registry.mKeyName, "Software");

    // An empty name would mean the open key itself, so it is refused even with the recursive flag.
    EXPECT_FALSE(registry.DeleteKey("", TRUE));
    EXPECT_EQ(registry.mLastError, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(KeyExists("Software"));
}

TEST(RegistryPathsTest, NamesAndPaths)
{
    EXPECT_EQ(SECRegistry::RootKeyFromName("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE);
    // Root names are matched with regard to case, and an unknown name gives null.
    EXPECT_EQ(SECRegistry::RootKeyFromName("hkey_local_machine"), nullptr);
    EXPECT_EQ(SECRegistry::RootNameFromKey(HKEY_DYN_DATA), "HKEY_DYN_DATA");
    EXPECT_EQ(SECRegistry::TrimKeyPath("\\a\\b\\", TRUE), "a\\b");
    // The flag decides about the leading backslash only: with FALSE it stays, while the closing
    // one is removed either way.
    EXPECT_EQ(SECRegistry::TrimKeyPath("\\a\\", FALSE), "\\a");
    EXPECT_EQ(SECRegistry::JoinKeyPaths("a\\", "\\b\\"), "a\\b");
}

} // namespace
