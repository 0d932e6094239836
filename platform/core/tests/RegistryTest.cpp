/*
 * Checks a registry kept in one text file: what the calls return, what reaches the disk, and what
 * survives damage, crashes and other writers. The fixture gives each test a store of its own, and
 * the small helpers wrap the raw calls with their buffers and sizes. LoadFresh reads the file past
 * the settings held in memory, so a test can compare what the process believes with what is saved.
 * Tests that need limits or a sudden death fork a child, so the test program itself is not harmed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Registry.h"
#include "platform/core/RegistryFile.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/tests/RegistryTestSupport.h"

namespace {

using RegistryTest = TempRegistry;

// A failure is recorded but does not end the test, and null is returned. On success the caller
// owns the handle and must close it.
HKEY Create(HKEY parent, const char* path, DWORD* disposition = nullptr, REGSAM access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

LONG SetString(HKEY key, const char* name, const std::string& text)
{
    // The size counts the closing zero, as is usual for text values; "hello" is stored as 6 bytes.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

LONG SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

std::string GetString(HKEY key, const char* name)
{
    // Filled with zeros, so a shorter value stored without its zero still ends properly. A value
    // of more than 512 bytes fails the query and would show up as "<missing>".
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// The default 0xDEAD is a marker for "could not be read", so tests using it should not store that
// number.
DWORD GetDword(HKEY key, const char* name, DWORD fallback = 0xDEAD)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS)
        return fallback;
    return value;
}

// Reads the store file as a fresh process would.
qvx::registry::Tree LoadFresh(const std::string& path, std::string* problem = nullptr)
{
    // The tree is built from the file alone, without the handles or settings of the running
    // process. A problem with the file is passed on when the caller asks for it.
    qvx::registry::Tree tree;
    auto result = qvx::registry::LoadStore(path, tree);
    if (problem != nullptr)
        *problem = result.problem;
    return tree;
}

const qvx::registry::Key* FindKey(const qvx::registry::Tree& tree, std::vector<const char*> path)
{
    const qvx::registry::Key* key = tree.roots[1].get(); // HKEY_CURRENT_USER
    for (const char* part : path) {
        // Once a part is missing, the null is carried to the end, so a wrong path gives null and
        // no crash. The result points into the tree and is valid just as long as the tree is.
        key = key != nullptr ? key->FindSubkey(part) : nullptr;
    }
    return key;
}

TEST_F(RegistryTest, ValuesOfEachTypeRoundTripWithSizeQueries)
{
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The same call opens a key that is already there; the disposition is what tells the two cases
    // apart.
    HKEY again = Create(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);

    ASSERT_EQ(SetString(key, "Text", "hello"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Number", 0x12345678), ERROR_SUCCESS);
    // Zero, line break and quote are bytes that a text file could easily spoil, so they show that
    // binary data is encoded.
    const BYTE blob[] = {0, 1, 2, 0xFF, '\n', '"'};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // Two texts with their zeros take 8 bytes, and the zero the literal adds closes the list,
    // which makes 9.
    const char multi[] = "one\0two\0";
    ASSERT_EQ(RegSetValueEx(key, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
              ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks for the type and size alone, so a caller can allocate before reading.
    ASSERT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);

    char small[3] = {};
    size = sizeof small;
    // Three bytes cannot hold the 6 of "hello" and its zero. The call reports the size needed
    // instead of handing out a cut value as a success.
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // A buffer without a size cannot be filled within bounds, so the call is refused.
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, reinterpret_cast<LPBYTE>(small), nullptr),
              ERROR_INVALID_PARAMETER);

    EXPECT_EQ(GetString(key, "Text"), "hello");
    EXPECT_EQ(GetDword(key, "Number"), 0x12345678u);
    BYTE readBlob[16] = {};
    size = sizeof readBlob;
    ASSERT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, readBlob, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(readBlob, blob, sizeof blob), 0);
    char readMulti[16] = {};
    size = sizeof readMulti;
    ASSERT_EQ(RegQueryValueEx(key, "List", nullptr, &type, reinterpret_cast<LPBYTE>(readMulti), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_MULTI_SZ);
    ASSERT_EQ(size, sizeof multi);
    EXPECT_EQ(std::memcmp(readMulti, multi, sizeof multi), 0);

    EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Zeltor");
    ASSERT_EQ(SetString(key, "DocumentFolder", "/a"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "DOCUMENTFOLDER", "/b"), ERROR_SUCCESS); // the same value
    RegCloseKey(key);

    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\zeltor", 0, KEY_READ, &other), ERROR_SUCCESS);
    // The second write went to the same value and replaced its data.
    EXPECT_EQ(GetString(other, "documentfolder"), "/b");
    char name[64];
    DWORD length = sizeof name;
    ASSERT_EQ(RegEnumValue(other, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // The name keeps the spelling of the first write, even though a later write used capitals.
    EXPECT_STREQ(name, "DocumentFolder");
    length = sizeof name;
    EXPECT_EQ(RegEnumValue(other, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(other);

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
    length = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(software, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Zeltor");
    // The length goes in as the size of the buffer and comes out as the number of characters
    // without the zero.
    EXPECT_EQ(length, 6u);
    RegCloseKey(software);
}

TEST_F(RegistryTest, EnumerationAndKeyInformation)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Enum");
    // Created out of order on purpose, to show that sub-keys are listed by name without regard to
    // case. Sorting by byte would put "Alpha" first as well, but the creation order would not.
    for (const char* sub : {"beta", "Alpha", "gamma-long-name"})
        RegCloseKey(Create(key, sub));
    ASSERT_EQ(SetDword(key, "second", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "first-longer", "12345678"), ERROR_SUCCESS);

    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // Set again for each key, because the call replaces it with the length of the name it
        // found. Left alone, a short name would shrink the buffer allowed for the next.
        DWORD length = sizeof name;
        FILETIME time{};
        LONG result = RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, &time);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        // A file time counts steps of 100 nanoseconds from 1601, so its upper half is zero for
        // just the first seven minutes or so. Anything else means that a real time was stored.
        EXPECT_NE(time.dwHighDateTime, 0u);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma-long-name"}));

    // Room for 3 letters and the zero.
    DWORD length = 4;
    EXPECT_EQ(RegEnumKeyEx(key, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_STREQ(name, "gam"); // cut to the buffer

    // Values enumerate in the order they were first set.
    length = sizeof name;
    DWORD type = 0;
    ASSERT_EQ(RegEnumValue(key, 0, name, &length, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(type, REG_DWORD);

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                              &maxValue, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    // Lengths of names leave out the zero: "gamma-long-name" has 15 letters and "first-longer" has
    // 12. The size of the data includes it, so "12345678" gives 9.
    EXPECT_EQ(maxSubKey, 15u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxValueName, 12u);
    EXPECT_EQ(maxValue, 9u);
    EXPECT_NE(written.dwHighDateTime, 0u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Del");
    // Creates both levels in one call. The handle is for Grandchild, which matters when the tree
    // above it is deleted below.
    HKEY child = Create(key, "Child\\Grandchild");
    ASSERT_EQ(SetDword(child, "v", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValue(child, "missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(child, "V"), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(child, "v"), 0xDEADu);

    EXPECT_EQ(RegDeleteKey(key, "Child"), ERROR_ACCESS_DENIED); // it has a sub-key
    EXPECT_EQ(RegDeleteKey(key, "Missing"), ERROR_FILE_NOT_FOUND);
    // Unlike RegDeleteKey, this takes the sub-keys along.
    EXPECT_EQ(RegDeleteTree(key, "child"), ERROR_SUCCESS);
    // The handle is still open but its key is gone. A write must say so and not bring the key
    // back, and the handle still has to be closed.
    EXPECT_EQ(SetDword(child, "v", 2), ERROR_KEY_DELETED);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(key, "Child", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    // A failed open leaves null in the result.
    EXPECT_EQ(gone, nullptr);
    // An empty path means the parent itself, and a root key cannot be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    RegCloseKey(child);
    RegCloseKey(key);
}

TEST_F(RegistryTest, BadHandlesArgumentsAndAccess)
{
    int notAKey = 0;
    // Points at an ordinary int, so the call has to recognise its own handles before it treats one
    // as a key.
    HKEY bogus = reinterpret_cast<HKEY>(&notAKey);
    EXPECT_EQ(SetDword(bogus, "x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);

    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Access");
    RegCloseKey(key);
    EXPECT_EQ(GetDword(key, "x"), 0xDEADu); // closed handle
    // Closing twice is an error that is reported and does no further damage.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Access", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    // The rights asked for when opening are kept with the handle, although the key itself could be
    // written.
    EXPECT_EQ(SetDword(readOnly, "x", 1), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);

    std::string longName(300, 'k');
    HKEY result = nullptr;
    // A name of 300 letters is over the limit for one key, and it is refused at creation, before
    // it can reach the store.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result,
                             nullptr),
              ERROR_INVALID_PARAMETER);
    // Null data is refused when the size says there are 4 bytes to read.
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegConnectRegistry("\\\\elsewhere", HKEY_LOCAL_MACHINE, &result), ERROR_BAD_NETPATH);
    // A null computer name means this one, while another computer cannot be reached.
    ASSERT_EQ(RegConnectRegistry(nullptr, HKEY_LOCAL_MACHINE, &result), ERROR_SUCCESS);
    EXPECT_EQ(RegSaveKey(result, "/tmp/hive", nullptr), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(RegNotifyChangeKeyValue(bogus, FALSE, 0, nullptr, FALSE), ERROR_INVALID_HANDLE);
    RegCloseKey(result);

    // Too small on purpose. The failed call returns the size needed with the zero, and the second
    // call returns the length without it.
    char computer[2];
    DWORD size = sizeof computer;
    EXPECT_FALSE(GetComputerName(computer, &size));
    EXPECT_GT(size, 1u);
    std::vector<char> name(size);
    EXPECT_TRUE(GetComputerName(name.data(), &size));
    EXPECT_EQ(size, std::strlen(name.data()));
}

TEST_F(RegistryTest, ChangesAreOnDiskWhenTheCallReturns)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences");
    ASSERT_EQ(SetDword(key, "UndoLevels", 50), ERROR_SUCCESS);
    // Quote, backslash and line break in the name, and a tab, a control character and UTF-8 in the
    // text, would all break a line-based file if they were not escaped.
    ASSERT_EQ(SetString(key, "Odd \"name\"\\\n", std::string("caf\xC3\xA9 \t\x01 end")), ERROR_SUCCESS);
    RegCloseKey(key);

    std::string problem;
    auto tree = LoadFresh(mStore, &problem);
    EXPECT_EQ(problem, "");
    const auto* stored = FindKey(tree, {"software", "zeltor", "quorvantis", "preferences"});
    ASSERT_NE(stored, nullptr);
    const auto* levels = stored->FindValue("UndoLevels");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->type, REG_DWORD);
    // The number is stored with its lowest byte first, so 50 is followed by three zeros.
    EXPECT_EQ(levels->data, (std::vector<BYTE>{50, 0, 0, 0}));
    const auto* odd = stored->FindValue("Odd \"name\"\\\n");
    ASSERT_NE(odd, nullptr);
    std::string text(odd->data.begin(), odd->data.end());
    // 12 bytes of text and the closing zero, which is part of the stored value.
    EXPECT_EQ(text, std::string("caf\xC3\xA9 \t\x01 end", 12) + '\0');
    // The first line names the format and its version, and the reader depends on it.
    EXPECT_EQ(ReadStoreFile().rfind("QVX-REGISTRY 1\n", 0), 0u);
}

// Runs body in a child process and returns its exit status.
template <typename Body>
int RunChild(Body body)
{
    pid_t pid = fork();
    if (pid == 0) {
        // The child starts with a copy of the parent's memory, settings included. Failed checks in
        // it would not be seen by the parent, so the body has to report through its return value.
        int code = body();
        // Leaves at once, without running exit handlers or flushing buffers copied from the
        // parent, which would otherwise happen twice.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a child that did not end by itself, for instance one killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RegistryTest, AnotherProcessSeesValuesAndNeitherLosesTheOthers)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    ASSERT_EQ(SetDword(key, "Parent1", 1), ERROR_SUCCESS);

    // The child writes with a cache that lacks nothing; then the parent's cache is stale.
    int code = RunChild([] {
        HKEY child = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &child) != ERROR_SUCCESS)
            return 1;
        if (GetDword(child, "Parent1") != 1)
            return 2;
        // Each code names the step that failed: 1 for opening, 2 for the parent's value, 3 for
        // writing.
        return SetDword(child, "Child", 7) == ERROR_SUCCESS ? 0 : 3;
    });
    ASSERT_EQ(code, 0);

    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &reopened), ERROR_SUCCESS);
    // Reading through a new handle has to notice that the file was changed by another process.
    EXPECT_EQ(GetDword(reopened, "Child"), 7u);
    RegCloseKey(reopened);

    // A write through a handle opened before the child ran keeps the child's value.
    int second = RunChild([] {
        HKEY child = nullptr;
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &child);
        return SetDword(child, "Child2", 8) == ERROR_SUCCESS ? 0 : 1;
    });
    ASSERT_EQ(second, 0);
    // The parent writes without having opened anything since the child ran. If it saved just what
    // it had in memory, Child2 would be lost.
    ASSERT_EQ(SetDword(key, "Parent2", 2), ERROR_SUCCESS);
    RegCloseKey(key);

    // The proof is taken from the file: four values from two processes, written in turn.
    auto tree = LoadFresh(mStore);
    const auto* stored = FindKey(tree, {"Software", "Shared"});
    ASSERT_NE(stored, nullptr);
    for (const char* name : {"Parent1", "Child", "Child2", "Parent2"})
        EXPECT_NE(stored->FindValue(name), nullptr) << name;
}

TEST_F(RegistryTest, KillDuringWritesLeavesAWholeStore)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Crash");
    ASSERT_EQ(SetDword(key, "Counter", 0), ERROR_SUCCESS);
    std::string bulk(20000, 'x'); // makes each write take a while
    ASSERT_EQ(SetString(key, "Bulk", bulk), ERROR_SUCCESS);
    RegCloseKey(key);

    // The child reports through this pipe, so the parent need not guess how long ten writes take.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        HKEY child = nullptr;
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_ALL_ACCESS, &child);
        // Has no end of its own; the kill stops it at an arbitrary point, quite possibly in the
        // middle of a write. The byte is sent once, at the tenth round.
        for (DWORD i = 1;; ++i) {
            SetDword(child, "Counter", i);
            if (i == 10 && write(ready[1], "r", 1) != 1)
                _exit(1);
        }
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1); // at least ten writes done, the loop goes on
    kill(pid, SIGKILL);
    // After this the process is gone, so a temporary file that bears its number belongs to nobody.
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // A temporary file the killed writer may have left is cleared when the store is read again.
    std::string stale = qvx::AtomicFile::TemporaryName(mStore, pid, 999);
    // Placed by hand, because the kill may or may not leave such a file. Opening a key below is
    // what triggers the clearing.
    std::ofstream(stale) << "partial";
    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_READ, &reopened), ERROR_SUCCESS);
    RegCloseKey(reopened);
    EXPECT_EQ(CountFilesStartingWith("registry.qvxtmp-"), 0);

    std::string problem;
    auto tree = LoadFresh(mStore, &problem);
    EXPECT_EQ(problem, "");
    const auto* stored = FindKey(tree, {"Software", "Crash"});
    ASSERT_NE(stored, nullptr);
    const auto* counter = stored->FindValue("Counter");
    ASSERT_NE(counter, nullptr);
    // Checked first, because the bytes are picked out by index on the next line.
    ASSERT_EQ(counter->data.size(), 4u);
    EXPECT_GE(counter->data[0] | (counter->data[1] << 8), 10);
    ASSERT_NE(stored->FindValue("Bulk"), nullptr);
    // The 20000 letters and their zero must be complete; a store cut short by the kill would show
    // here.
    EXPECT_EQ(stored->FindValue("Bulk")->data.size(), bulk.size() + 1);
    EXPECT_EQ(CountFilesStartingWith("registry.corrupt"), 0);
}

TEST_F(RegistryTest, GarbledStoreIsKeptAsideAndTheProgramStartsEmpty)
{
    // The smallest useful store: a version line, one key, one value and the closing line. Most
    // cases below take it apart or add to it.
    const std::string good = "QVX-REGISTRY 1\n"
                             "key 0 \"\" \"HKEY_CURRENT_USER\" \"Software\"\n"
                             "value \"A\" REG_DWORD dword 1\n"
                             "end\n";
    // "end\n" has 4 characters, so cutting 4 removes the closing line. Cutting at 60 leaves the
    // first two lines, 15 and 40 characters, and the word "value". The number 4294967296 is one
    // more than 32 bits can hold, and "a" repeats "A" because names ignore case. Each case breaks
    // one rule of the format.
    const std::vector<std::pair<const char*, std::string>> garbled = {
        {"empty file", ""},
        {"other first line", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n"},
        {"newer version", "QVX-REGISTRY 2\nend\n"},
        {"missing end", good.substr(0, good.size() - 4)},
        {"cut in a line", good.substr(0, 60)},
        {"text after end", good + "key 0 \"\" \"HKEY_CURRENT_USER\" \"X\"\n"},
        {"value before key", "QVX-REGISTRY 1\nvalue \"A\" REG_DWORD dword 1\nend\n"},
        {"unknown root", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_NOWHERE\" \"S\"\nend\n"},
        {"unclosed quote", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"S\nend\n"},
        {"bad escape", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"S\\q\"\nend\n"},
        {"short hex escape", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"S\\x4\"\nend\n"},
        {"backslash in key name", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"a\\\\b\"\nend\n"},
        {"key name too long", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"" + std::string(300, 'n') +
                                  "\"\nend\n"},
        {"time overflow", "QVX-REGISTRY 1\nkey 99999999999999999999999 \"\" \"HKEY_CURRENT_USER\" \"S\"\nend\n"},
        {"dword too large", good.substr(0, good.find("dword 1")) + "dword 4294967296\nend\n"},
        {"odd hex", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"S\"\nvalue \"B\" REG_BINARY hex abc\nend\n"},
        {"bad hex digit", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"S\"\nvalue \"B\" 3 hex zz\nend\n"},
        {"unknown type", "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"S\"\nvalue \"B\" REG_X hex 00\nend\n"},
        {"value twice", good.substr(0, good.size() - 4) + "value \"a\" REG_DWORD dword 2\nend\n"},
        {"extra field", good.substr(0, good.find("dword 1")) + "dword 1 2\nend\n"},
        {"binary junk", std::string("\x00\xFF\x13\x37garbage\n", 12)},
    };
    int round = 0;
    for (const auto& [what, text] : garbled) {
        SCOPED_TRACE(what);
        // Each case is a program starting on a store of its own.
        std::string folder = mFolder + "/case" + std::to_string(++round);
        std::filesystem::create_directories(folder);
        std::string store = folder + "/registry";
        // Points the registry at the store of this case, so a problem already reported for an
        // earlier one cannot hide this one.
        setenv("QVX_REGISTRY", store.c_str(), 1);
        {
            // The block closes the stream, so the whole text is on disk before the registry reads
            // it.
            std::ofstream out(store, std::ios::binary);
            out << text;
        }

        HKEY key = nullptr;
        // In most cases the text does hold some readable part, such as the key Software. Nothing
        // of a damaged file is used, so the key is not found.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        std::string problem = qvx::TakeRegistryProblem();
        EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
        EXPECT_NE(problem.find("starts with empty settings"), std::string::npos) << problem;
        EXPECT_EQ(qvx::TakeRegistryProblem(), ""); // reported once

        // The store works again, and the damaged file is kept unchanged.
        HKEY fresh = Create(HKEY_CURRENT_USER, "Software\\After");
        EXPECT_EQ(SetDword(fresh, "ok", 1), ERROR_SUCCESS);
        RegCloseKey(fresh);
        std::string problemAfter;
        // The store written after the damage must itself be readable without a problem.
        LoadFresh(store, &problemAfter);
        EXPECT_EQ(problemAfter, "");
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The rest of the name is left open and just the beginning compared. The counter makes
            // sure that one copy was kept, no more, and that it is the original byte for byte.
            if (entry.path().filename().string().rfind("registry.corrupt-", 0) == 0) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::string aside((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(aside, text);
                ++kept;
            }
        }
        EXPECT_EQ(kept, 1);
    }
}

TEST_F(RegistryTest, StoreThatCannotBeOpenedIsNotWrittenOver)
{
    const std::string store = mFolder + "/second";
    {
        std::ofstream out(store, std::ios::binary);
        out << "QVX-REGISTRY 1\nkey 0 \"\" \"HKEY_CURRENT_USER\" \"Software\" \"Keep\"\n"
               "value \"Old\" REG_DWORD dword 7\nend\n";
    }
    setenv("QVX_REGISTRY", store.c_str(), 1);

    // No descriptor left: the store exists but cannot be opened for a moment.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor, and the limit is then set to that number. If 0 to 4
    // are in use it returns 5, and with a limit of 5 the next open fails, while the open ones go
    // on working.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    HKEY key = nullptr;
    // Results are just stored here and checked after the limit is lifted, because even reporting a
    // failure may need a descriptor.
    const LONG opened = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Keep", 0, KEY_READ, &key);
    HKEY lost = nullptr;
    const LONG created = RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Lost", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                        &lost, nullptr);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    // Reading may answer "not found", since nothing could be loaded. Creating must fail: a write
    // now would replace the user's store with an almost empty one.
    EXPECT_EQ(opened, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(created, ERROR_CANTWRITE);
    EXPECT_NE(qvx::TakeRegistryProblem().find("cannot be opened"), std::string::npos);

    // Once it can be read again, a change lands on top of what it holds.
    HKEY fresh = Create(HKEY_CURRENT_USER, "Software\\New");
    EXPECT_EQ(SetDword(fresh, "n", 1), ERROR_SUCCESS);
    RegCloseKey(fresh);
    auto tree = LoadFresh(store);
    const auto* kept = FindKey(tree, {"Software", "Keep"});
    ASSERT_NE(kept, nullptr);
    // The old value is still there beside the new key, so the later write started from the file
    // and not from the empty settings of the failed open.
    EXPECT_NE(kept->FindValue("Old"), nullptr);
    EXPECT_NE(FindKey(tree, {"Software", "New"}), nullptr);
}

TEST_F(RegistryTest, StoreThatIsAFolderIsRefusedAndLeftAlone)
{
    const std::string store = mFolder + "/folder";
    std::filesystem::create_directory(store);
    // Gives the folder some content, which would be lost if the store path were cleared or
    // replaced.
    std::ofstream(store + "/mine.txt") << "the user's";
    setenv("QVX_REGISTRY", store.c_str(), 1);

    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Folder", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_CANTWRITE);
    EXPECT_NE(qvx::TakeRegistryProblem().find("not a file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(store));
    EXPECT_TRUE(std::filesystem::exists(store + "/mine.txt"));
    // Both counts being equal means that a lock file is the one thing allowed beside the folder,
    // with no copy set aside and no temporary file.
    EXPECT_EQ(CountFilesStartingWith("folder."), CountFilesStartingWith("folder.lock")); // nothing put beside it
}

// A disk that fills up (the file size limit stands in for it): the set fails, the value is not
// kept in memory, and the next successful set does not write it.
TEST_F(RegistryTest, SetThatCannotBeWrittenLeavesTheSettingsAsTheyWere)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Full");
    ASSERT_EQ(SetString(key, "Small", "kept"), ERROR_SUCCESS);
    // The limit and the ignored signal apply to the child alone, so the rest of the test program
    // can still write files.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default this signal ends the process when a file grows past the limit. Ignored, the
        // write fails with an error instead, much as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        const std::string before = ReadStoreFile();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The old store fits with 100 bytes to spare, but one with a further 5000 does not. The
        // hard limit is left as it was, so the child can raise its own again.
        const rlimit tight{before.size() + 100, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tight);
        const bool failed = SetString(key, "Big", std::string(5000, 'b')) != ERROR_SUCCESS;
        // Asks the settings in memory, which must have dropped the value along with the failed
        // write.
        const bool notKept = RegQueryValueEx(key, "Big", nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND;
        const bool unchanged = ReadStoreFile() == before;
        setrlimit(RLIMIT_FSIZE, &limit);
        // A good write after the bad one saves the whole store again, so a value wrongly kept in
        // memory would reach the file here.
        const bool next = SetDword(key, "Next", 1) == ERROR_SUCCESS;
        auto tree = LoadFresh(mStore);
        const auto* stored = FindKey(tree, {"Software", "Full"});
        const bool written = stored != nullptr && stored->FindValue("Next") != nullptr &&
                             stored->FindValue("Small") != nullptr && stored->FindValue("Big") == nullptr;
        // Each failed check sets its own bit, so one number tells them all: 5 means that the first
        // and the third went wrong.
        _exit((failed ? 0 : 1) | (notKept ? 0 : 2) | (unchanged ? 0 : 4) | (next ? 0 : 8) | (written ? 0 : 16));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 set failed, 2 not kept, 4 file unchanged, 8 next set, 16 written";
    RegCloseKey(key);
}

// Nested batches: nothing reaches the file until the outermost ends, then everything at once.
TEST_F(RegistryTest, BatchWritesTheStoreOnceAtItsOutermostEnd)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Batch");
    ASSERT_EQ(SetDword(key, "Old", 7), ERROR_SUCCESS);
    // Identifies the file as it is now. Two equal answers later mean that the store was not
    // written in between.
    const auto before = qvx::registry::IdentifyFile(mStore);
    {
        qvx::RegistryBatch outer;
        for (DWORD i = 0; i < 50; ++i)
            ASSERT_EQ(SetDword(key, ("V" + std::to_string(i)).c_str(), i), ERROR_SUCCESS);
        {
            qvx::RegistryBatch inner;
            ASSERT_EQ(SetString(key, "Inner", "x"), ERROR_SUCCESS);
            ASSERT_EQ(RegDeleteValue(key, "Old"), ERROR_SUCCESS);
            // Ends the inner batch in good order, yet nothing may be written, because the outer
            // one is still open.
            EXPECT_EQ(inner.End(), ERROR_SUCCESS);
        }
        // Reports success, but leaves the pending changes for the end of the batch.
        EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
        // Reads inside a batch already see its changes.
        EXPECT_EQ(GetDword(key, "V49"), 49u);
        EXPECT_EQ(qvx::registry::IdentifyFile(mStore), before);
        EXPECT_EQ(outer.End(), ERROR_SUCCESS);
        EXPECT_EQ(outer.End(), ERROR_SUCCESS); // a second end does nothing
    }
    EXPECT_NE(qvx::registry::IdentifyFile(mStore), before);
    auto tree = LoadFresh(mStore);
    const auto* stored = FindKey(tree, {"Software", "Batch"});
    ASSERT_NE(stored, nullptr);
    // The 50 numbered values and Inner make 51; Old was deleted in the inner batch.
    EXPECT_EQ(stored->Values().size(), 51u);
    EXPECT_EQ(stored->FindValue("Old"), nullptr);
    EXPECT_NE(stored->FindValue("Inner"), nullptr);
    RegCloseKey(key);
}

// A batch whose one write meets a full disk is taken back whole.
TEST_F(RegistryTest, BatchThatCannotBeWrittenLeavesTheSettingsAsTheyWere)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\FullBatch");
    ASSERT_EQ(SetString(key, "Small", "kept"), ERROR_SUCCESS);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const std::string before = ReadStoreFile();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit tight{before.size() + 100, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tight);
        LONG ended = ERROR_SUCCESS;
        {
            // Changes one existing value and adds one. Taking the batch back therefore means
            // restoring old data as well as removing what is new.
            qvx::RegistryBatch batch;
            SetString(key, "Small", "changed");
            SetString(key, "Big", std::string(5000, 'b'));
            // The two sets above are not written by themselves, so the full disk is first met here
            // and this result is the one that counts.
            ended = batch.End();
        }
        const bool failed = ended == ERROR_CANTWRITE;
        // Checks the memory of the process, and the next line checks the file; both have to be as
        // before the batch.
        const bool restored = GetString(key, "Big") == "<missing>" && GetString(key, "Small") == "kept";
        const bool unchanged = ReadStoreFile() == before;
        _exit((failed ? 0 : 1) | (restored ? 0 : 2) | (unchanged ? 0 : 4));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 end failed, 2 settings restored, 4 file unchanged";
    RegCloseKey(key);
}

TEST_F(RegistryTest, StoreDamagedWhileRunningKeepsTheSettingsInUse)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Running");
    ASSERT_EQ(SetDword(key, "Before", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    // Damages the file behind the back of the running process, which still holds good settings in
    // memory.
    WriteStoreFile("QVX-REGISTRY 1\nkey garbage\n");

    HKEY reopened = nullptr;
    // Differs from a damaged file at the start of a program: there is something better than empty
    // settings to fall back on, so the key is still found.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Running", 0, KEY_ALL_ACCESS, &reopened), ERROR_SUCCESS);
    EXPECT_NE(qvx::TakeRegistryProblem().find("settings in use are kept"), std::string::npos);
    EXPECT_EQ(GetDword(reopened, "Before"), 1u);
    // This write saves the settings in use as a whole store, so Before returns to the disk
    // together with After.
    ASSERT_EQ(SetDword(reopened, "After", 2), ERROR_SUCCESS);
    RegCloseKey(reopened);

    auto tree = LoadFresh(mStore);
    const auto* stored = FindKey(tree, {"Software", "Running"});
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->FindValue("Before"), nullptr);
    EXPECT_NE(stored->FindValue("After"), nullptr);
    // The damaged file is set aside once, not again with each later call.
    EXPECT_EQ(CountFilesStartingWith("registry.corrupt-"), 1);
}

TEST(RegistryFormatTest, UnusualContentRoundTrips)
{
    qvx::registry::Tree tree;
    // Blank, quotes and bracket in a key name are characters that a careless reader could take for
    // the end of the name.
    auto* key = tree.roots[2]->AddSubkey("Sp ace \"q\" ]x");
    key->className = "Cls\\1";
    key->lastWrite = 1234567890123456789LL;
    key->SetValue("", REG_SZ, {'d', 'e', 'f', 0});                 // the default value
    key->SetValue("no terminator", REG_SZ, {'a', 'b'});           // stored as given
    key->SetValue("empty binary", REG_BINARY, {});
    key->SetValue("odd dword", REG_DWORD, {1, 2});                 // wrong size stays as bytes
    // A type without a name of its own has to be written so that its number survives.
    key->SetValue("custom type", 0x12345, {9});
    key->SetValue(std::string("ctl\x01\x7F\xC3\xA9", 6), REG_EXPAND_SZ, {'%', 'x', '%', 0});
    // Holds no values, so it would vanish if keys were written just for the sake of their values.
    key->AddSubkey("empty child");

    std::string text = qvx::registry::Format(tree);
    qvx::registry::Tree parsed;
    qvx::registry::ParseError error;
    ASSERT_TRUE(qvx::registry::Parse(text, parsed, error)) << error.line << ": " << error.reason << "\n" << text;
    // Comparing the second text with the first covers the types, data and order of the whole tree.
    // The checks below add a few fields, in case both directions drop the same thing.
    EXPECT_EQ(qvx::registry::Format(parsed), text);
    const auto* back = parsed.roots[2]->FindSubkey("SP ACE \"Q\" ]X");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->className, "Cls\\1");
    EXPECT_EQ(back->lastWrite, 1234567890123456789LL);
    EXPECT_EQ(back->FindValue("no terminator")->data, (std::vector<BYTE>{'a', 'b'}));
    EXPECT_EQ(back->FindValue("custom type")->type, 0x12345u);
    EXPECT_NE(back->FindSubkey("empty child"), nullptr);
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kValues = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Takes the number by value, since the loop variable changes while the threads run.
        threads.emplace_back([t] {
            HKEY key = nullptr;
            std::string path = "Software\\Threads\\T" + std::to_string(t);
            // The threads share the parent key Threads, which whichever comes first has to create,
            // and the one store file. Checks are left to the main thread.
            RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            for (int i = 0; i < kValues; ++i)
                SetDword(key, ("v" + std::to_string(i)).c_str(), static_cast<DWORD>(i));
            RegCloseKey(key);
        });
    }
    // The file is read after all threads have ended, so that no write is still on its way.
    for (auto& thread : threads)
        thread.join();
    auto tree = LoadFresh(mStore);
    for (int t = 0; t < kThreads; ++t) {
        std::string name = "T" + std::to_string(t);
        const auto* key = FindKey(tree, {"Software", "Threads", name.c_str()});
        ASSERT_NE(key, nullptr);
        // Each of the 4 keys must hold its 25 values. A write based on an older state of the store
        // would drop some that another thread had saved.
        EXPECT_EQ(key->Values().size(), static_cast<size_t>(kValues));
    }
}

} // namespace
