// One document drawn in two views at once: each view's own zoom places what it draws, and drawing
// changes nothing the document keeps.

#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZPoint.h"
#include "objects/tests/WhiteSurface.h"

#include <gtest/gtest.h>

namespace {

class DrawContextTest : public qvx::test::QvxTestFolder {};

template <class Kind>
Kind* Add(CDocInfo& info, double x, double y)
{
    auto* object = new Kind(&info);
    object->mStart = object->mEnd = WZVector3(x, y, 0.0);
    info.AssignObjectNumber(object, FALSE, nullptr);
    info.AddObject(object, TRUE, TRUE);
    object->RefreshPlanBounds();
    return object;
}

struct View {
    CDrawContext context;
    qvx::test::WhiteSurface surface;
};

void DrawAll(CDocInfo& info, View& view, double zoom)
{
    info.PrepareDrawContext(view.context);
    view.context.mZoom = zoom;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(info.mObjects.GetNext(pos))->Draw2D(view.context, nullptr, &view.surface.dc);
}

} // namespace

TEST_F(DrawContextTest, TwoViewsDrawOneDocumentAtTheirOwnZoom)
{
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    info.mZoom = 1.0;
    // A reference point's second diagonal runs through its plan point; the point's dash runs
    // through the middle of its marker.
    WZReferencePoint* reference = Add<WZReferencePoint>(info, 3.0, 3.0);
    WZPoint* point = Add<WZPoint>(info, 2.0, 0.5);
    const RECT kept = point->mScreenRect;
    const std::string before = qvx::test::Store(doc);

    View near;
    View far;
    DrawAll(info, near, 20.0);
    DrawAll(info, far, 10.0);

    EXPECT_TRUE(near.surface.Dark(60, 60)) << "the reference point at 3 m, 20 pixels a metre";
    EXPECT_FALSE(near.surface.Dark(30, 30));
    EXPECT_TRUE(far.surface.Dark(30, 30)) << "the same point at 10 pixels a metre";
    EXPECT_FALSE(far.surface.Dark(60, 60));
    EXPECT_TRUE(near.surface.Dark(40, 10 + 3) && !near.surface.Dark(20, 5 + 3));
    EXPECT_TRUE(far.surface.Dark(20, 5 + 3) && !far.surface.Dark(40, 10 + 3));

    EXPECT_EQ(qvx::test::Store(doc), before);
    EXPECT_EQ(info.mZoom, 1.0);
    EXPECT_EQ(point->mScreenRect.left, kept.left);
    EXPECT_EQ(point->mScreenRect.bottom, kept.bottom);
    EXPECT_EQ(reference->GetDocument(), &info);
}
