// The data bar's rows of a water sheet and a fractal plant: every row names a value of the object's
// box, the list ends after the last corner, a typed width scales and a typed corner moves the object,
// and a text that is no length changes nothing.

#include "document/CDocInfo.h"
#include "foundation/ErrorCodes.h"
#include "foundation/RandomMT.h"
#include "objects/WZLayer.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/water/WZWater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

struct BoxCase {
    const char* what;
    std::function<std::unique_ptr<WZObject>(CDocInfo&)> make;
    // The box the rows describe.
    std::function<std::pair<WZVector3, WZVector3>(const WZObject&)> box;
};

std::unique_ptr<WZObject> MakeWater(CDocInfo& doc)
{
    auto water = std::make_unique<WZWater>(&doc);
    water->mStart = WZVector3(1.0, 2.0, 0.25);
    water->mEnd = WZVector3(3.0, 3.5, 0.25);
    return water;
}

std::unique_ptr<WZObject> MakePlant(CDocInfo& doc)
{
    CRandomMT::Seed(5);
    auto plant = std::make_unique<WZRuleFractal>(&doc);
    plant->PlaceAt(WZVector3(2.0, 1.0, 0.0), 40, 87.1);
    plant->RefreshPlanBounds();
    return plant;
}

const BoxCase kCases[] = {
    {"water", MakeWater,
     [](const WZObject& o) {
         const auto& w = static_cast<const WZWater&>(o);
         return std::pair{w.mStart, w.mEnd};
     }},
    {"plant", MakePlant,
     [](const WZObject& o) {
         const auto& p = static_cast<const WZRuleFractal&>(o);
         return std::pair{p.mBoxMin, p.mBoxMax};
     }},
};

struct Row {
    CString caption, value;
    int icon = -1;
    BOOL readOnly = FALSE;
    int result = 0;
};

Row Fill(WZObject& object, int index)
{
    Row row;
    row.result = object.FillPropertyGrid(index, row.caption, row.value, row.icon, row.readOnly);
    return row;
}

}  // namespace

TEST(SceneryBoxRows, RowsShowTheBoxAndEndAfterTheLastCorner)
{
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CDocInfo doc;
        auto layer = std::make_unique<WZLayer>();
        layer->mName = "Scenery";
        std::unique_ptr<WZObject> object = c.make(doc);
        object->SetLayer(layer.get(), FALSE);
        const auto [low, high] = c.box(*object);
        const struct {
            const char* caption;
            int icon;
            CString value;
        } expected[] = {
            {"Layer", 24, "Scenery"},
            {"Width", 4, doc.FormatLength(std::fabs(high.x - low.x))},
            {"Length", 5, doc.FormatLength(std::fabs(high.y - low.y))},
            {"Height", 19, doc.FormatLength(std::fabs(high.z - low.z))},
            {"Start X", 8, doc.FormatLength(low.x)},
            {"Start Y", 9, doc.FormatLength(low.y)},
            {"Start Z", 10, doc.FormatLength(low.z)},
            {"End X", 11, doc.FormatLength(high.x)},
            {"End Y", 12, doc.FormatLength(high.y)},
            {"End Z", 13, doc.FormatLength(high.z)},
        };
        const Row name = Fill(*object, 0);
        EXPECT_EQ(name.result, 0);
        EXPECT_FALSE(name.value.IsEmpty());
        for (int i = 0; i < 10; ++i) {
            const Row row = Fill(*object, i + 1);
            SCOPED_TRACE(expected[i].caption);
            EXPECT_EQ(row.result, 0);
            EXPECT_EQ(row.caption, expected[i].caption);
            EXPECT_EQ(row.icon, expected[i].icon);
            EXPECT_EQ(row.value, expected[i].value);
        }
        EXPECT_TRUE(Fill(*object, 1).readOnly) << "the layer is chosen on its page";
        EXPECT_EQ(Fill(*object, 11).result, qvx::kErrNotFound);
        object->SetLayer(nullptr, FALSE);
    }
}

TEST(SceneryBoxRows, ATypedWidthScalesATypedCornerMovesAndNoLengthChangesNothing)
{
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CDocInfo doc;
        std::unique_ptr<WZObject> object = c.make(doc);
        const auto [low, high] = c.box(*object);
        const double width = high.x - low.x;
        double typed = 0.0;
        ASSERT_TRUE(doc.ParseLength(doc.FormatLength(2.0 * width), typed));
        ASSERT_EQ(object->ApplyPropertyEdit(2, doc.FormatLength(2.0 * width)), 1);
        const auto [wideLow, wideHigh] = c.box(*object);
        EXPECT_NEAR(wideHigh.x - wideLow.x, typed, 1e-3 * typed);

        ASSERT_TRUE(doc.ParseLength(doc.FormatLength(5.0), typed));
        ASSERT_EQ(object->ApplyPropertyEdit(5, doc.FormatLength(5.0)), 1);
        const auto [movedLow, movedHigh] = c.box(*object);
        EXPECT_NEAR(movedLow.x, typed, 1e-9);
        EXPECT_NEAR(movedHigh.x - movedLow.x, wideHigh.x - wideLow.x, 1e-9) << "moved, not scaled";

        EXPECT_EQ(object->ApplyPropertyEdit(6, "not a length"), 0);
        const auto [sameLow, sameHigh] = c.box(*object);
        EXPECT_EQ(sameLow.y, movedLow.y);
        EXPECT_EQ(sameHigh.y, movedHigh.y);
    }
}
