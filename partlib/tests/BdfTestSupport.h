#pragma once
// A new library document to read part-library text into, and what the tests look at afterwards.

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "partlib/BdfReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WZGroup;
class WZTurnout;

namespace qvx::partlib::test {

// Records the message boxes shown.
class BoxRecordingServices : public NullProgramServices {
public:
    int MessageBox(const CString& text, UINT type, UINT helpId) override
    {
        boxes.emplace_back(text.GetString());
        return IDOK;
    }
    std::vector<std::string> boxes;
};

class LibraryFixture : public ::testing::Test {
protected:
    // A new run of conversions and a new library.
    void SetUp() override;
    // A new library in the same run.
    void NewLibrary();
    BdfReadOutcome Read(const std::string& text, ITurnoutChooser* chooser = nullptr);
    // The library's parts in list order.
    std::vector<WZObject*> Parts() const;
    WZGroup* GroupAt(std::size_t index) const;
    WZTurnout* TurnoutAt(std::size_t index) const;
    CDocInfo& Info() { return mDoc->mDocInfo; }

    BoxRecordingServices mServices;
    std::unique_ptr<CQvxDoc> mDoc;
    BdfRun mRun;
};

std::string JoinedMessages(const BdfReadOutcome& outcome);

} // namespace qvx::partlib::test
