#pragma once
// Test fixture for document files: a temporary folder, a temporary registry, message boxes that are
// recorded and answered, a fixed save clock, and preferences on demand.

#include "document/QvxSettings.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qvx::test {

class QvxTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qvx-docfile-XXXXXX";
        mFolder = ::mkdtemp(pattern);
        ::setenv("QVX_REGISTRY", (mFolder / "registry").c_str(), 1);
        mPreviousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            mMessages.push_back(r.text);
            return mAnswer;
        });
        qvx::DateClock() = [] {
            qvx::QvxDateStamp stamp;
            stamp.year = 2026;
            stamp.month = 12;
            stamp.day = 12;
            stamp.hour = 18;
            return stamp;
        };
    }
    void TearDown() override
    {
        mPreferences.reset();
        qvx::DateClock() = nullptr;
        qvx::SetMessageBoxHook(mPreviousHook);
        std::filesystem::remove_all(mFolder);
        ::unsetenv("QVX_REGISTRY");
    }

    CString Path(const char* name) const { return CString((mFolder / name).string()); }
    void UsePreferences(int backupOrVersion, int versionCount)
    {
        mPreferences = std::make_unique<CWZPreferences>();
        mPreferences->mSaveBackupOrVersion = backupOrVersion;
        mPreferences->mSaveVersionCount = versionCount;
    }
    static std::string FileContents(const CString& path)
    {
        std::ifstream in(path.GetString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const CString& path, const std::string& bytes)
    {
        std::ofstream(path.GetString(), std::ios::binary) << bytes;
    }
    int FilesInFolder() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder))
            count += entry.path().filename() != "registry" ? 1 : 0;
        return count;
    }
    int MessageCount() const { return static_cast<int>(mMessages.size()); }
    std::string LastMessage() const { return mMessages.empty() ? std::string() : mMessages.back(); }
    std::string Messages() const
    {
        std::ostringstream all;
        for (const std::string& m : mMessages)
            all << "[" << m << "] ";
        return all.str();
    }
    void ClearMessages() { mMessages.clear(); }
    void AnswerWith(int answer) { mAnswer = answer; }

    std::filesystem::path mFolder;
    qvx::MessageBoxHook mPreviousHook;
    std::vector<std::string> mMessages;
    int mAnswer = IDOK;
    std::unique_ptr<CWZPreferences> mPreferences;
};

} // namespace qvx::test
