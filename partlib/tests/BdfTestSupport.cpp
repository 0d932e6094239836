/*
 * Sets up the library document and conversion run that the reader tests share, and finds the parts
 * placed in it. SetUp starts both anew, while NewLibrary replaces just the document.
 */
#include "partlib/tests/BdfTestSupport.h"

#include "objects/WZGroup.h"
#include "track/turnout/WZTurnout.h"

namespace qvx::partlib::test {

void LibraryFixture::SetUp()
{
    mRun = BdfRun();
    NewLibrary();
}

void LibraryFixture::NewLibrary()
{
    // The old document is destroyed here, so object pointers taken from it must not be used
    // afterwards.
    mDoc = std::make_unique<CQvxDoc>();
    mDoc->mAsLibrary = true;
    mDoc->mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(mDoc->OnNewDocument());
    // The standard gauge of a metric library (the preferences here give imperial defaults).
    mDoc->mDocInfo.mTrackDimensions[0][0] = 1.435;
}

BdfReadOutcome LibraryFixture::Read(const std::string& text, ITurnoutChooser* chooser)
{
    return ReadBdfText(text, mDoc->mDocInfo, mRun, chooser);
}

std::vector<WZObject*> LibraryFixture::Parts() const
{
    std::vector<WZObject*> parts;
    for (POSITION pos = mDoc->mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
        parts.push_back(static_cast<WZObject*>(mDoc->mDocInfo.mObjects.GetNext(pos)));
    return parts;
}

WZGroup* LibraryFixture::GroupAt(std::size_t index) const
{
    const std::vector<WZObject*> parts = Parts();
    // Null stands for a missing part as well as for one of another type.
    return index < parts.size() ? dynamic_cast<WZGroup*>(parts[index]) : nullptr;
}

WZTurnout* LibraryFixture::TurnoutAt(std::size_t index) const
{
    const std::vector<WZObject*> parts = Parts();
    return index < parts.size() ? dynamic_cast<WZTurnout*>(parts[index]) : nullptr;
}

std::string JoinedMessages(const BdfReadOutcome& outcome)
{
    std::string all;
    for (const std::string& line : outcome.messages)
        all += line + "\n";
    // The result is empty just when there are no messages, since each adds a line end.
    return all;
}

} // namespace qvx::partlib::test
