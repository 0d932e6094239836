// The document's neighbour searches of a shading pass: which terrain sheets a mesh's edge resets.
#include "document/CDocInfo.h"
#include "foundation/Progress.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A terrain sheet that counts the resets it is given.
class CountingSheet : public WZGroup {
public:
    explicit CountingSheet(CDocInfo* doc) : WZGroup(doc) { SetContourSheet(TRUE); }
    void ResetShading(int flag) override
    {
        ++resets;
        lastFlag = flag;
    }
    int resets = 0;
    // Starts at a value that the test doesn't pass as a flag, so a recorded 3 must have come from
    // a reset.
    int lastFlag = -1;
};

class LastStep : public qvx::IProgress {
public:
    void SetMessage(const CString&) override {}
    void SetSubMessage(const CString&) override {}
    void SetTotal(int) override {}
    void Update(int steps) override { last = steps; }
    bool IsCancelled() const override { return false; }
    int last = -1;
};

// Sets just the layer, centre and radius, with the centre on the x axis, so the distance between
// two placed objects is the difference of their x values.
void Place(WZObject& o, WZLayer* layer, double x, double radius)
{
    o.mLayer = layer;
    o.mCenter = WZVector3(x, 0, 0);
    o.mRadius = radius;
}

TEST(ShadingNeighboursTest, MeshEdgeResetsTouchingSheetsOfItsLayerOrAny)
{
    CDocInfo doc;
    WZLayer own(&doc), other(&doc), hidden(&doc);
    hidden.mVisible = 0;
    WZGroup mesh(&doc);
    Place(mesh, &own, 0, 1);

    struct Case {
        const char* what;
        WZLayer* layer;
        double x;
        bool sheet;
        int alone;     // resets with anyLayer false
        int anyLayer;  // with anyLayer true
    };
    // The mesh has radius 1 at x = 0 and the sheets have radius 2, so the spheres touch up to a
    // distance of 1 + 2 = 3. Exact contact counts as touching, while 3.001 doesn't. Layer
    // visibility makes no difference: a sheet on the hidden layer is still reset once other layers
    // are allowed.
    const Case cases[] = {
        {"touching exactly", &own, 3, true, 1, 1},
        {"apart", &own, 3.001, true, 0, 0},
        {"on another layer", &other, 1, true, 0, 1},
        {"on a hidden layer of its own", &own, 1, true, 1, 1},
        {"hidden and on another layer", &hidden, 1, true, 0, 1},
        {"a plain group", &own, 1, false, 0, 0},
    };
    // Owns the sheets; the document's list holds plain pointers to the same objects.
    std::vector<std::unique_ptr<CountingSheet>> sheets;
    for (const Case& c : cases) {
        sheets.push_back(std::make_unique<CountingSheet>(&doc));
        Place(*sheets.back(), c.layer, c.x, 2);
        // Overrides the setting made by the constructor, which turns the "plain group" row into an
        // object that touches the mesh but is no terrain sheet.
        sheets.back()->SetContourSheet(c.sheet);
        doc.mObjects.AddTail(sheets.back().get());
    }
    doc.mObjects.AddTail(&mesh);

    LastStep progress;
    doc.mProgressWindow = &progress;
    doc.ResetNeighbourShading(&mesh, 3, false);
    doc.ResetNeighbourShading(&mesh, 3, true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The counter runs across both calls, so the two columns add up: the first row gives 1 + 1
        // = 2, and "on another layer" gives 0 + 1 = 1.
        EXPECT_EQ(sheets[i]->resets, cases[i].alone + cases[i].anyLayer);
        if (sheets[i]->resets > 0) {
            EXPECT_EQ(sheets[i]->lastFlag, 3);
        }
    }
    // Progress goes up by one per call, however many sheets that call resets.
    EXPECT_EQ(doc.mProgressCount, 2);
    EXPECT_EQ(progress.last, 2);

    // Cancelled: the step is still counted, no sheet is touched.
    doc.mCancelRequested = true;
    doc.ResetNeighbourShading(&mesh, 3, true);
    EXPECT_EQ(doc.mProgressCount, 3);
    // Still the 2 from the earlier calls, although this sheet would be reset again without the
    // cancel.
    EXPECT_EQ(sheets[0]->resets, 2);
    // The progress object, the mesh and the sheets are destroyed before doc, which was declared
    // first, so the document has to let go of them here.
    doc.mProgressWindow = nullptr;
    doc.mObjects.RemoveAll();
}

} // namespace
