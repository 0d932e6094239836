// Points in the plan view: the GDI marker and placing a point with the mouse.

#include "objects/WZLayer.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

namespace {

// A plan view whose marker squares are mapped one logical unit to a pixel.
struct PlanView : CDrawContext {
    PlanView() { mColorMode = 3; }
    bool MarkerRectToLogical(POINT p, int size, RECT& out) const override
    {
        // The right and bottom edges come from the left and top plus size, so odd sizes keep their
        // full width: size 7 at 50 runs from 50 - 3 = 47 to 54.
        out = RECT{p.x - size / 2, p.y - size / 2, p.x - size / 2 + size, p.y - size / 2 + size};
        return true;
    }
};

struct PlanDoc : IDocumentModel {
    PlanDoc()
    {
        layer.mDefaultElevation = 0.75;
        mLayers.AddTail(&layer);
        mCurrentLayer = &layer;
        mMarkerSwitch = false;
    }
    // The list holds the address of a member, so it is emptied before that member is destroyed.
    ~PlanDoc() override { mLayers.RemoveAll(); }
    int AssignObjectNumber(WZObject* object, BOOL, std::map<int, int>*) override
    {
        object->SetNumber(31);
        return 31;
    }
    WZLayer layer;
};

using Surface = qvx::test::WhiteSurface;

} // namespace

TEST(PointPlan, MarkerIsASevenPixelSquareWithADash)
{
    PlanDoc doc;
    PlanView view;
    WZPoint point(&doc);
    point.mStart = WZVector3(50.0, 50.0, 0.0);
    point.mStyle = 0;
    // The checks below read mScreenRect, so the bounds have to be taken after mStart is set.
    point.GetBounds(view);
    EXPECT_EQ(point.mScreenRect.right - point.mScreenRect.left, 7);
    Surface s;
    point.Draw2D(view, nullptr, &s.dc);
    // One pixel on the top edge and one on the left edge stand for the square, both clear of the
    // dash that runs through the middle row.
    EXPECT_TRUE(s.Dark(point.mScreenRect.left + 1, point.mScreenRect.top));
    EXPECT_TRUE(s.Dark(point.mScreenRect.left, point.mScreenRect.top + 2));
    EXPECT_TRUE(s.Dark(50 - 12, 50));
    EXPECT_TRUE(s.Dark(50 + 11, 50));
    // The dash is dark from 12 pixels left of the centre to 11 right of it and must have ended by
    // 13.
    EXPECT_FALSE(s.Dark(50 + 13, 50));

    // A new surface, since the square already drawn on the first one would hide that style 1
    // leaves it out.
    Surface dot;
    point.mStyle = 1;
    point.Draw2D(view, nullptr, &dot.dc);
    EXPECT_FALSE(dot.Dark(point.mScreenRect.left + 1, point.mScreenRect.top));
    EXPECT_TRUE(dot.Dark(50 - 12, 50));

    Surface none;
    point.SetTemplate(TRUE);
    point.Draw2D(view, nullptr, &none.dc);
    EXPECT_FALSE(none.Dark(50, 50));
}

TEST(PointPlan, PlacingTakesTheLayerElevationOrTheFixedCoordinates)
{
    PlanDoc doc;
    PlanView view;
    view.mZoom = 10.0;
    WZPoint point(&doc);
    // At zoom 10 the click at 25, 40 lands at 2.5, 4.0; the height can't come from a plan click,
    // so the current layer's 0.75 is taken.
    point.OnPlanButton(view, 0, nullptr, 0, 25, 40);
    EXPECT_EQ(point.GetNumber(), 31);
    EXPECT_DOUBLE_EQ(point.mStart.x, 2.5);
    EXPECT_DOUBLE_EQ(point.mStart.y, 4.0);
    EXPECT_DOUBLE_EQ(point.mStart.z, 0.75);
    EXPECT_TRUE(point.IsFeedbackDrawn());

    // This is a reference to state shared by the whole program, which is why the test puts it back
    // to its defaults at the end; otherwise later placements would get the fixed height too.
    CoordinateLock& lock = TheCoordinateLock();
    // Entry 4 governs the height here: its 1.5 wins over the layer's 0.75.
    lock.fixed[4] = true;
    lock.value[4] = 1.5;
    WZPoint fixed(&doc);
    fixed.OnPlanButton(view, 0, nullptr, 0, 10, 10);
    EXPECT_DOUBLE_EQ(fixed.mStart.z, 1.5);
    lock = CoordinateLock();
}

TEST(HandlePlan, FilledMarkerIsDrawnInXorSoTwiceErases)
{
    PlanDoc doc;
    PlanView view;
    WZHandle handle(&doc);
    handle.mStart = WZVector3(50.0, 50.0, 0.0);
    handle.GetBounds(view);
    Surface s;
    handle.Draw2D(view, nullptr, &s.dc);
    EXPECT_TRUE(s.Dark(50, 50));
    // Must go to the same surface as the first drawing, as XOR restores a pixel only where it was
    // inverted before.
    handle.Draw2D(view, nullptr, &s.dc);
    EXPECT_FALSE(s.Dark(50, 50));

    handle.mStart = WZVector3(50000.0, 50.0, 0.0);
    // Takes the bounds again after the move; Draw2D then answers 0 for a marker this far out.
    handle.GetBounds(view);
    Surface far;
    EXPECT_EQ(handle.Draw2D(view, nullptr, &far.dc), 0);
}

TEST(HandlePlan, PlacingAddsToTheDocumentAndTakesTheEditedObjectsLayer)
{
    struct Doc : PlanDoc {
        WZPoint edited{this};
        WZLayer other;
    } doc;
    qvx::test::RecordingProgramServices services;
    // The recorder's RegisterHandle answers this object, and Place takes it as the edited object
    // and as the source of the handle's layer.
    services.handleOwner = &doc.edited;
    doc.SetServices(&services);
    PlanView view;
    // A layer other than the document's current one, so the check can tell which of the two the
    // handle took.
    doc.edited.SetLayer(&doc.other, FALSE);
    auto* handle = new WZHandle(&doc);
    handle->Place(view, nullptr, WZVector3(1, 2, 3), 4);
    EXPECT_EQ(doc.mObjects.GetTail(), handle);
    EXPECT_EQ(services.Count("handle"), 1);
    EXPECT_EQ(handle->GetLayer(), &doc.other);
    EXPECT_EQ(WZObject::sEditedObject, &doc.edited);
    EXPECT_TRUE(doc.mHandlesPlaced);
    EXPECT_TRUE(doc.mHandlesWithoutView);
    EXPECT_EQ(handle->GetValue(), 4);
    // The static pointer would otherwise outlive the local document that holds the object.
    WZObject::sEditedObject = nullptr;
    // The handle is taken off the list before it is deleted, so the document isn't left with a
    // dangling pointer.
    doc.mObjects.RemoveAll();
    delete handle;
}

TEST(PointPlan, DrawAtCentreTakesTheCentreOfTheObjectUnderTheCursor)
{
    struct Doc : PlanDoc {
        WZObject* FindObjectAt(const CDrawContext&, const WZVector3& p) const override
        {
            // Splits the plane for the two clicks: x 3 finds the target, x 50 finds nothing.
            return p.x < 5.0 ? target : nullptr;
        }
        WZObject* target = nullptr;
    } doc;
    qvx::test::RecordingProgramServices services;
    services.subItem = 9;
    doc.SetServices(&services);
    PlanView view;
    WZGroup ring(&doc);
    ring.mGroupCenter = WZVector3(1.0, 2.0, 0.5);
    doc.target = &ring;
    WZPoint centre(&doc);
    centre.OnPlanButton(view, 0, nullptr, 0, 3, 3);
    // The point moves from the click at 3, 3 to the group's centre, and its height is the centre's
    // 0.5, not the layer's 0.75.
    EXPECT_EQ(centre.mStart.x, 1.0);
    EXPECT_EQ(centre.mStart.z, 0.5);

    WZPoint nothing(&doc);
    // A start that no placement here would give, so a click that finds nothing can be seen to
    // leave it alone.
    nothing.mStart = WZVector3(-1, -1, -1);
    nothing.OnPlanButton(view, 0, nullptr, 0, 50, 50);
    EXPECT_EQ(services.Count("beep"), 1);
    EXPECT_EQ(nothing.mStart.x, -1.0);
}
