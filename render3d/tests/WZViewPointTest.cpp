/*
 * Pins down a view point's defaults, its two stored forms, its copying and its plan drawing.
 * Archive records are written once and read back whole, as an older version, and cut short; state
 * records go through their header reader first, as a caller must do. The tests share no objects,
 * but the default distances depend on whichever preferences object exists when a point is made, so
 * that object must be gone before a test expects the plain defaults.
 */
#include "render3d/WZViewPoint.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/WhiteSurface.h"
#include "preferences/CWZPreferences.h"

#include <gtest/gtest.h>

#include <memory>

using qvx::test::RecordArchive;

namespace {

WZViewPoint NamedViewPoint()
{
    // The three distances differ from each other and from both sets of defaults, so a field that
    // is skipped or swapped on reading shows up as a wrong number.
    WZViewPoint point;
    point.mStart = {1.5, -2.0, 0.25};
    point.mName = "Bridge";
    point.mDistance1 = 12.0;
    point.mDistance2 = 34.0;
    point.mDistance3 = -56.0;
    return point;
}

// A plan view one logical unit to the pixel, scrolled to a given origin.
struct ViewPointPlan : CDrawContext {
    bool MarkerRectToLogical(POINT p, int size, RECT& out) const override
    {
        // Half the size is taken by integer division: 18 reaches 9 pixels each way, and an odd 9
        // reaches only 4.
        out = RECT{p.x - size / 2, p.y - size / 2, p.x + size / 2, p.y + size / 2};
        return true;
    }
};

} // namespace

TEST(WZViewPointTest, DistancesFollowTheUnitsAndOldFilesKeepTheirDefaults)
{
    IDocumentModel doc;
    const WZViewPoint imperial(&doc);
    EXPECT_EQ(imperial.GetKind(), qvx::kKindViewPoint);
    EXPECT_EQ(imperial.mDistance1, 30.48);
    EXPECT_EQ(imperial.mDistance2, 30.48);
    EXPECT_EQ(imperial.mDistance3, -30.48);

    // The file holds the point, distance 1, the name, then distances 3 and 2 (from version 118).
    RecordArchive archive;
    WZViewPoint written = NamedViewPoint();
    const std::string bytes = archive.Store(written);
    WZViewPoint read;
    ASSERT_EQ(archive.Load(bytes, read, 230), "");
    EXPECT_EQ(read.mStart.x, 1.5);
    EXPECT_EQ(read.mName, "Bridge");
    EXPECT_EQ(read.mDistance1, 12.0);
    EXPECT_EQ(read.mDistance2, 34.0);
    EXPECT_EQ(read.mDistance3, -56.0);

    // A version 117 record stops after the name.
    const std::string old = bytes.substr(0, bytes.size() - 2 * sizeof(double));
    WZViewPoint older;
    // Starts at a value the test can't mistake for success, so the zero has to come from Load.
    size_t unread = 99;
    ASSERT_EQ(archive.Load(old, older, 117, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(older.mDistance1, 12.0);
    EXPECT_EQ(older.mDistance2, 30.48);
    EXPECT_EQ(older.mDistance3, -30.48);

    // With metric units preferred, new and old records alike take the metric defaults.
    auto prefs = std::make_unique<CWZPreferences>();
    // The points below are not handed the preferences; they find this object by themselves, so it
    // has to stay alive until the metric checks are done.
    prefs->mMetricDefaults = 1;
    const WZViewPoint metric(&doc);
    EXPECT_EQ(metric.mDistance2, 100.0);
    EXPECT_EQ(metric.mDistance3, -100.0);
    WZViewPoint olderMetric;
    ASSERT_EQ(archive.Load(old, olderMetric, 117, &unread), "");
    EXPECT_EQ(olderMetric.mDistance1, 12.0);
    EXPECT_EQ(olderMetric.mDistance2, 100.0);
    EXPECT_EQ(olderMetric.mDistance3, -100.0);
    prefs.reset();

    // Cut anywhere, reading fails with an archive error rather than reading past the end.
    for (size_t cut = 0; cut + 1 < bytes.size(); cut += 3) {
        // Read as version 230, even a cut just after the name is an error, because the two
        // trailing distances are expected.
        WZViewPoint partial;
        EXPECT_NE(archive.Load(bytes.substr(0, cut), partial, 230), "") << "cut at " << cut;
    }
}

TEST(WZViewPointTest, StateRecordsAndCopiesCarryNameAndDistances)
{
    WZViewPoint source = NamedViewPoint();
    ByteBuffer buffer;
    ASSERT_EQ(source.WriteState(buffer, 0, 0), 1);
    const BYTE* data = buffer.GetData();
    int kind = 0, first = 0, second = 0;
    const BYTE* body = ReadStateHeader(data, data + buffer.GetLength(), kind, first, second);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(kind, qvx::kKindViewPoint);
    WZViewPoint back;
    ASSERT_NE(back.ReadState(body, data + buffer.GetLength()), nullptr);
    EXPECT_EQ(back.mName, "Bridge");
    EXPECT_EQ(back.mDistance1, 12.0);
    EXPECT_EQ(back.mDistance2, 34.0);
    EXPECT_EQ(back.mDistance3, -56.0);

    // A record cut short fails and changes nothing.
    for (const BYTE* cut = body; cut < data + buffer.GetLength(); ++cut) {
        // Starts with an empty body and grows by one byte, stopping one short of the full record.
        // Distance 1 must keep its default even when its own bytes were present.
        WZViewPoint partial;
        EXPECT_EQ(partial.ReadState(body, cut), nullptr) << "cut at " << (cut - data);
        EXPECT_EQ(partial.mDistance1, 30.48) << "cut at " << (cut - data);
    }

    std::unique_ptr<WZObject> copy(source.CreateSame());
    auto* same = dynamic_cast<WZViewPoint*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->mName, "Bridge");
    EXPECT_EQ(same->mDistance3, -56.0);
}

TEST(WZViewPointTest, PlanCircleWithCrossUnlessFarOutside)
{
    IDocumentModel doc;
    WZViewPoint point(&doc);
    point.mStart = {50.0, 50.0, 0.0};
    ViewPointPlan view;
    const POINT plan = view.WorldToPlan(point.mStart);
    // Puts the point at pixel (50, 50), since plan.x - (plan.x - 50) is 50.
    view.mScrollOrigin = {plan.x - 50, plan.y - 50};
    qvx::test::WhiteSurface surface;
    EXPECT_EQ(point.Draw2D(view, nullptr, &surface.dc), 1);
    EXPECT_TRUE(surface.Dark(50, 50)) << "the cross";
    // Nine pixels above the centre, and nine to the left on the next line, the circle's outline is
    // expected.
    EXPECT_TRUE(surface.Dark(50, 41));
    EXPECT_TRUE(surface.Dark(41, 50));

    // The point now lies 20001 pixels left of the view's origin, and Draw2D answers 0 for not
    // drawn.
    view.mScrollOrigin = {plan.x + 20001, plan.y};
    qvx::test::WhiteSurface far;
    EXPECT_EQ(point.Draw2D(view, nullptr, &far.dc), 0);
}
