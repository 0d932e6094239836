// Documents holding straight pieces save and open again.

#include "document/tests/QvxTestFolder.h"
#include "objects/WZLayer.h"
#include "track/line/WZLine.h"

namespace {

class LineDocumentTest : public qvx::test::QvxTestFolder {};

TEST_F(LineDocumentTest, LinesComeBackFromTheFile)
{
    UsePreferences(0, 0);
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    // One line is track with its length shown; the other has a style, a depth and a rotation.
    // Between them they cover the fields checked below.
    auto* track = new WZLine(WZVector3(1, 2, 0.5), WZVector3(4, 6, 0.7), &info);
    track->SetTrack(TRUE, FALSE);
    track->SetShowLength(TRUE);
    auto* wood = new WZLine(WZVector3(0, 0, 0), WZVector3(0, 3, 0), &info);
    wood->mStyle = 12;
    wood->SetDepth(0.04);
    wood->SetRotation(0.3);
    for (WZLine* line : {track, wood}) {
        // Layer and number are set before the line joins the document, so it is complete when it
        // is stored.
        line->mLayer = info.mCurrentLayer;
        info.AssignObjectNumber(line, FALSE, nullptr);
        info.AddObject(line, TRUE, TRUE);
    }
    std::string bytes;
    try {
        bytes = qvx::test::Store(doc);
    } catch (CException* e) {
        // Turns an archive error into a test failure with its text; the exception object has to be
        // released by whoever catches it.
        ADD_FAILURE() << e->GetErrorText().GetString();
        e->Delete();
        return;
    }

    CQvxDoc read;
    read.mDocInfo.SetServices(&mServices);
    ASSERT_EQ(qvx::test::Load(bytes, read), "") << Messages();
    // The cast gives null for an object of another class, which the checks on both entries catch
    // before they are used.
    std::vector<WZLine*> lines;
    for (POSITION pos = read.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
        lines.push_back(dynamic_cast<WZLine*>(static_cast<CObject*>(read.mDocInfo.mObjects.GetNext(pos))));
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_NE(lines[0], nullptr);
    ASSERT_NE(lines[1], nullptr);
    EXPECT_DOUBLE_EQ(lines[0]->mEnd.y, 6.0);
    EXPECT_DOUBLE_EQ(lines[0]->mStart.z, 0.5);
    EXPECT_TRUE(lines[0]->IsTrack());
    EXPECT_TRUE(lines[0]->GetShowLength());
    EXPECT_EQ(lines[1]->GetStyleIndex(), 12);
    // Rotation and depth are compared only to float precision, whereas the coordinates must match
    // as doubles.
    EXPECT_FLOAT_EQ(static_cast<float>(lines[1]->GetRotation()), 0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(lines[1]->GetDepth()), 0.04f);
}

} // namespace
