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
    void SetUp() override;
    BdfReadOutcome Read(const std::string& text, ITurnoutChooser* chooser = nullptr);
    // The library's parts in list order.
    std::vector<WZObject*> Parts() const;
    WZGroup* GroupAt(std::size_t index) const;
    WZTurnout* TurnoutAt(std::size_t index) const;
    CDocInfo& Info() { return mDoc->mDocInfo; }

    BoxRecordingServices mServices;
    std::unique_ptr<CQvxDoc> mDoc;
    BdfWarnings mWarnings;
};

std::string JoinedMessages(const BdfReadOutcome& outcome);

} // namespace qvx::partlib::test
