/*
 * Starts the built program as a child process and checks its exit code and what it leaves in the
 * registry store. The fixture gives each test a temporary folder and names a store file there in
 * QVX_REGISTRY, both for this process and for the child. Values written by either side can thus be
 * read by the other through the Reg functions, and StoreText shows the file's raw text.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "testsupport/TempFolder.h"

extern char** environ;

namespace {

class KestrinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mStore = mFolder + "/config/registry";
        mDocuments = mFolder + "/Shared Documents";
        // For the Reg calls made by the test process itself; Run passes the variable to the child
        // separately.
        setenv("QVX_REGISTRY", mStore.c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("QVX_REGISTRY");
    }

    // Runs the program with the test's store and documents folder; returns its exit code.
    int Run(std::vector<std::string> arguments = {}, std::string store = {}) const
    {
        // The inherited entries for the three variables are dropped before new ones are added,
        // since with duplicates it would be unclear which one the child sees.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string_view text(*entry);
            if (!text.starts_with("QVX_REGISTRY=") && !text.starts_with("XDG_DOCUMENTS_DIR=") &&
                !text.starts_with("HOME="))
                environment.emplace_back(text);
        }
        environment.push_back("QVX_REGISTRY=" + (store.empty() ? mStore : store));
        // Taken from the member at each call, so a test can change mDocuments and run again.
        environment.push_back("XDG_DOCUMENTS_DIR=" + mDocuments);
        environment.push_back("HOME=" + mFolder);
        // envp and argv point into the strings' own buffers, so environment and arguments must not
        // change from here until the spawn. Both arrays must end with a null pointer.
        std::vector<char*> envp;
        for (auto& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string program = KESTRIN_PROGRAM;
        std::vector<char*> argv{program.data()};
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        pid_t pid = 0;
        // Exit codes lie in 0..255, so -1000 cannot be mistaken for one. It also stands for a
        // child ended by a signal.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1000;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }

    std::string StoreText() const
    {
        std::ifstream in(mStore, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static HKEY OpenProduct()
    {
        HKEY key = nullptr;
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failure
        // the test goes on with whatever key holds.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis", 0, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        return key;
    }

    static std::string ReadCdf(HKEY key, DWORD* sizeOut = nullptr)
    {
        char buffer[1024] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        // A failed query and a value of another type both give "<missing>", so a test comparing
        // with a path fails readably.
        if (RegQueryValueEx(key, "CDF", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return "<missing>";
        if (sizeOut != nullptr)
            *sizeOut = size;
        return buffer;
    }

    static size_t CountOccurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        // The search resumes one character after the last match, so overlapping matches count too:
        // "aa" occurs twice in "aaa".
        for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
            ++count;
        return count;
    }

    qvx::test::TempFolder mTemp{"qvx-kestrin-"};
    // Initialised from mTemp, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::string mFolder = mTemp.Path().string();
    std::string mStore;
    std::string mDocuments;
};

TEST_F(KestrinTest, RunningTwiceLeavesOneValueWithTheFolder)
{
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Run({"ignored", "/reg=Other"}), 0); // arguments change nothing

    HKEY key = OpenProduct();
    DWORD size = 0;
    EXPECT_EQ(ReadCdf(key, &size), mDocuments);
    EXPECT_EQ(size, mDocuments.size() + 1); // counts the terminator
    RegCloseKey(key);
    // Looks at the raw text because a query by name returns a single value and would not reveal a
    // second entry.
    EXPECT_EQ(CountOccurrences(StoreText(), "value \"CDF\""), 1u);
    EXPECT_EQ(CountOccurrences(StoreText(), "Other"), 0u);
}

TEST_F(KestrinTest, OtherValuesOfTheProductKeyStay)
{
    HKEY key = nullptr;
    // Creating the subkey also creates the missing keys above it, which lets OpenProduct succeed
    // before the program has run.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    key = OpenProduct();
    // An outdated value that the run has to replace, while DocumentFolder and the Preferences
    // subkey must survive.
    const char old[] = "C:\\Users\\Public\\Documents";
    ASSERT_EQ(RegSetValueEx(key, "CDF", 0, REG_SZ, reinterpret_cast<const BYTE*>(old), sizeof old), ERROR_SUCCESS);
    const char folder[] = "/elsewhere";
    ASSERT_EQ(RegSetValueEx(key, "DocumentFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder),
              ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(Run(), 0);

    key = OpenProduct();
    EXPECT_EQ(ReadCdf(key), mDocuments);
    char buffer[64] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueEx(key, "DocumentFolder", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "/elsewhere");
    HKEY preferences = nullptr;
    EXPECT_EQ(RegOpenKeyEx(key, "Preferences", 0, KEY_READ, &preferences), ERROR_SUCCESS);
    RegCloseKey(preferences);
    RegCloseKey(key);
}

TEST_F(KestrinTest, FailsWhenNothingCanBeWritten)
{
    // The store's folder is a plain file: no key can be made.
    std::string blocker = mFolder + "/blocker";
    std::ofstream(blocker) << "x";
    // The program returns -1, but the exit status keeps the low eight bits, so the parent sees
    // 255.
    EXPECT_EQ(Run({}, blocker + "/registry"), 255);

    // A documents folder too long for the value: nothing is stored.
    mDocuments = mFolder + "/" + std::string(300, 'd');
    EXPECT_EQ(Run(), 255);
    HKEY key = OpenProduct(); // the keys were made before the folder was asked for
    EXPECT_EQ(ReadCdf(key), "<missing>");
    RegCloseKey(key);
}

} // namespace
