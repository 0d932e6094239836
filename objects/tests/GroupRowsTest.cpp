// A group's rows in the data bar: what they show and what a typed value does to the group.

#include "objects/CutAndFillNames.h"
#include "objects/GroupRows.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "foundation/ErrorCodes.h"
#include "preferences/CWZPreferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Any axis other than 0 or 1 reads z, so callers keep to 0, 1 and 2.
double Axis(const WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A group of two points on a layer of a document whose messages are noted.
struct GroupRig {
    // The members are built before this body runs, so the message hook is already in place here.
    // The preferences are never handed to the row functions; a test changes them through prefs
    // before it makes an edit.
    GroupRig()
    {
        prefs = std::make_unique<CWZPreferences>();
        qvx::EnsureObjectStrings();
        doc.SetServices(&services);
        layer.mName = "Scenery";
        group.SetDocument(&doc, TRUE);
        group.SetLayer(&layer, FALSE);
        // Two points spanning 2 m in x, 1 m in y and 1 m in z from (1, 1, 0).
        for (const WZVector3& at : {WZVector3(1.0, 1.0, 0.0), WZVector3(3.0, 2.0, 1.0)}) {
            auto* p = new WZPoint(&doc);
            p->mStart = p->mEnd = at;
            group.AddMember(p);
        }
        // The points' ends were written straight into their fields, so the bounds are worked out
        // anew before a row or corner reads them: (1, 1, 0) to (3, 2, 1).
        group.RefreshPlanBounds();
    }
    // The hook's lambda holds this rig's address, so the earlier hook must be back before boxes
    // goes away. Rigs alive together nest: the newest takes the messages, and destruction in
    // reverse order puts each hook back in turn.
    ~GroupRig() { qvx::SetMessageBoxHook(previousHook); }

    WZVector3 Low() const
    {
        WZVector3 v;
        group.GetMinCorner(v);
        return v;
    }
    WZVector3 High() const
    {
        WZVector3 v;
        group.GetMaxCorner(v);
        return v;
    }
    // "Caption: value" of every row the group gives.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        // The list's end is known only from kErrNotFound. The 40 merely stops the loop if that
        // never comes; the longest list expected here has 13 rows.
        for (int row = 0; row < 40; ++row) {
            CString caption, value;
            int icon = -1;
            BOOL readOnly = FALSE;
            if (qvx::FillGroupRow(group, row, caption, value, icon, readOnly) == qvx::kErrNotFound)
                break;
            out.push_back((caption + ": " + value).str());
        }
        return out;
    }

    std::unique_ptr<CWZPreferences> prefs;
    qvx::test::RecordingProgramServices services;
    IDocumentModel doc;
    WZLayer layer;
    WZGroup group;
    std::vector<std::string> boxes;
    // Declared after boxes, so the vector exists before a message can arrive. Answering IDOK lets
    // the edit go on without a dialog waiting for a user.
    qvx::MessageBoxHook previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
};

TEST(GroupRows, RowsShowNameLayerExtentsCornersAndPartNumber)
{
    GroupRig r;
    r.group.SetName("Barn");
    // Only x is shifted: the lowest x of 1 shows as 1 + 100 = 101, while the highest y stays 2.
    r.doc.mDisplayOffset = WZVector3(100.0, 0.0, 0.0);
    const std::vector<std::string> rows = r.Rows();
    ASSERT_EQ(rows.size(), 12u) << "no cut-and-fill row without the group's flag";
    EXPECT_NE(rows[0].find("Barn"), std::string::npos);
    EXPECT_EQ(rows[1], "Layer: Scenery");
    EXPECT_EQ(rows[2], "Width: " + r.doc.FormatLength(2.0).str());
    EXPECT_EQ(rows[4], "Height: " + r.doc.FormatLength(1.0).str());
    EXPECT_EQ(rows[5], "Lowest X: " + r.doc.FormatLength(101.0).str()) << "shown with the display origin";
    EXPECT_EQ(rows[9], "Highest Y: " + r.doc.FormatLength(2.0).str());
    // The second space is the value itself: a group without a part number shows one blank, not an
    // empty text.
    EXPECT_EQ(rows[11], "Part number:  ");

    r.group.SetConformTarget(TRUE);
    EXPECT_EQ(r.Rows().size(), 13u);
}

TEST(GroupRows, TypedWidthScalesAboutTheFixedCorner)
{
    // The width goes from 2 to 3, a factor of 1.5. With fixedStart 0 the corner (3, 2, 1) stays
    // and the extents 2, 1, 1 become 3, 1.5, 1.5, which puts the lowest corner at (0, 0.5, -0.5).
    struct Case {
        int nonproportional;
        int fixedStart;
        WZVector3 low, high;
    } cases[] = {
        {0, 1, {1.0, 1.0, 0.0}, {4.0, 2.5, 1.5}}, // all axes x1.5 about the lowest corner
        {1, 1, {1.0, 1.0, 0.0}, {4.0, 2.0, 1.0}}, // x only
        {0, 0, {0.0, 0.5, -0.5}, {3.0, 2.0, 1.0}}, // about the highest corner
    };
    for (const Case& c : cases) {
        // Each case needs its own rig, since an edit changes the group for good.
        GroupRig fresh;
        fresh.prefs->mNonproportionalResizing = c.nonproportional;
        fresh.prefs->mFixedStart = c.fixedStart;
        ASSERT_EQ(qvx::ApplyGroupRowEdit(fresh.group, 2, fresh.doc.FormatLength(3.0)), 1);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(Axis(fresh.Low(), axis), Axis(c.low, axis), 1e-9) << c.nonproportional << c.fixedStart << axis;
            EXPECT_NEAR(Axis(fresh.High(), axis), Axis(c.high, axis), 1e-9) << c.nonproportional << c.fixedStart << axis;
        }
    }
}

TEST(GroupRows, CornersMoveTheGroupLessTheDisplayOrigin)
{
    GroupRig r;
    r.doc.mDisplayOffset = WZVector3(100.0, 0.0, 0.0);
    // A typed corner is in displayed coordinates: 100 less the offset of 100 puts the lowest x at
    // 0. The highest x follows to 2, so the group moves and keeps its width.
    ASSERT_EQ(qvx::ApplyGroupRowEdit(r.group, 5, r.doc.FormatLength(100.0)), 1);
    EXPECT_NEAR(r.Low().x, 0.0, 1e-9);
    EXPECT_NEAR(r.High().x, 2.0, 1e-9);
    // Row 10 is the highest z. The height of 1 is kept, so the lowest z lands at 4.
    ASSERT_EQ(qvx::ApplyGroupRowEdit(r.group, 10, r.doc.FormatLength(5.0)), 1);
    EXPECT_NEAR(r.High().z, 5.0, 1e-9);
    EXPECT_NEAR(r.Low().z, 4.0, 1e-9);
    ASSERT_EQ(qvx::ApplyGroupRowEdit(r.group, 9, r.doc.FormatLength(0.0)), 1);
    EXPECT_NEAR(r.Low().y, -1.0, 1e-9);
}

TEST(GroupRows, TyposAndFlatExtentsLeaveTheGroupAlone)
{
    GroupRig r;
    const WZVector3 low = r.Low();
    EXPECT_EQ(qvx::ApplyGroupRowEdit(r.group, 5, "abc"), 0);
    EXPECT_EQ(qvx::ApplyGroupRowEdit(r.group, 2, "abc"), 0);
    // Counted before the second rig is made, because from then on messages go to that rig's boxes.
    ASSERT_EQ(r.boxes.size(), 2u);
    EXPECT_EQ(r.boxes[0], "The value in the field is not valid.");
    EXPECT_EQ(r.Low().x, low.x);

    GroupRig flat;
    // The tail is the second point, the only one off z = 0. With both its ends at 0 the group has
    // no height, and no factor could turn 0 into the 2 typed below.
    static_cast<WZPoint*>(flat.group.Members().GetTail())->mStart.z = 0.0;
    static_cast<WZPoint*>(flat.group.Members().GetTail())->mEnd.z = 0.0;
    flat.group.RefreshPlanBounds();
    EXPECT_EQ(qvx::ApplyGroupRowEdit(flat.group, 4, flat.doc.FormatLength(2.0)), 0) << "no height to scale";

    EXPECT_EQ(qvx::ApplyGroupRowEdit(r.group, 1, "Other"), 0) << "the layer is chosen from a list";
    EXPECT_EQ(qvx::ApplyGroupRowEdit(r.group, 0, "Shed"), 1);
    EXPECT_EQ(qvx::ApplyGroupRowEdit(r.group, 11, "K-1"), 1);
    EXPECT_EQ(r.Rows()[11], "Part number: K-1");
}

} // namespace
