#pragma once
// Test fixture for document files: a temporary folder, a temporary registry, message boxes that are
// recorded and answered, program services with a fixed clock for documents whose saves must not
// depend on the time, and preferences on demand.

#include "document/QvxDoc.h"
#include "document/QvxSettings.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/RecordingProgramServices.h"
#include "platform/core/CMemFile.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qvx::test {

// The document's file bytes, written to memory.
inline std::string Store(CQvxDoc& doc)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.m_strFileName = "memory.qvx";
        doc.Serialize(ar);
        ar.Close();
    }
    return MemoryBytes(memory);
}

// Reads a whole document from bytes into a fresh state; answers the refusal's text, or "".
inline std::string Load(const std::string& bytes, CQvxDoc& doc)
{
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    doc.DeleteContents();
    try {
        CArchive ar(&memory, CArchive::load);
        ar.m_strFileName = "memory.qvx";
        doc.Serialize(ar);
    } catch (CException* e) {
        CArchiveException* archive = dynamic_cast<CArchiveException*>(e);
        std::string text = archive != nullptr ? archive->m_strFileName.str() : e->GetErrorText().str();
        e->Delete();
        return text.empty() ? std::string("(exception)") : text;
    }
    return std::string();
}

// A point at (x, 0, 0) with a number of the document's, not yet added to it.
inline WZPoint* NumberedPoint(CDocInfo& info, double x)
{
    auto* point = new WZPoint(&info);
    point->mStart = point->mEnd = WZVector3(x, 0, 0);
    info.AssignObjectNumber(point, FALSE, nullptr);
    return point;
}

template <class T>
void Patch(std::string& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

class QvxTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QVX_REGISTRY", (mFolder / "registry").c_str(), 1);
        mPreviousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            mMessages.push_back(r.text);
            return mAnswer;
        });
    }
    void TearDown() override
    {
        mPreferences.reset();
        qvx::SetMessageBoxHook(mPreviousHook);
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

    // Services with a fixed clock, for documents whose saves a test compares.
    RecordingProgramServices mServices;
    TempFolder mTemp{"qvx-docfile-"};
    const std::filesystem::path& mFolder = mTemp.Path();
    qvx::MessageBoxHook mPreviousHook;
    std::vector<std::string> mMessages;
    int mAnswer = IDOK;
    std::unique_ptr<CWZPreferences> mPreferences;
};

} // namespace qvx::test
