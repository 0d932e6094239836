// The data bar's rows of a water sheet and a fractal plant: every row names a value of the object's
// box, the list ends after the last corner, a typed width scales and a typed corner moves the object,
// and a text that is no length changes nothing. On the tool's template the sizes typed are fixed for
// the objects drawn next, and drawing uses them.

#include "document/CDocInfo.h"
#include "foundation/ErrorCodes.h"
#include "foundation/RandomMT.h"
#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "scenery/BoxRows.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/water/WZWater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Lets one test body run over both kinds of object through the WZObject interface. The box needs a
// function of its own because water keeps its corners in mStart and mEnd, while the plant keeps
// them in mBoxMin and mBoxMax.
struct BoxCase {
    const char* what;
    std::function<std::unique_ptr<WZObject>(CDocInfo&)> make;
    // The box the rows describe.
    std::function<std::pair<WZVector3, WZVector3>(const WZObject&)> box;
};

std::unique_ptr<WZObject> MakeWater(CDocInfo& doc)
{
    // The sheet is 2.0 wide and 1.5 long, with both corners at z 0.25, so its height is exactly 0.
    // The start is the low corner in x and y; the scaling test relies on that when it takes high.x
    // - low.x without an absolute value.
    auto water = std::make_unique<WZWater>(&doc);
    water->mStart = WZVector3(1.0, 2.0, 0.25);
    water->mEnd = WZVector3(3.0, 3.5, 0.25);
    return water;
}

std::unique_ptr<WZObject> MakePlant(CDocInfo& doc)
{
    // Seeded before the plant is constructed, so each call begins from the same point of the
    // random sequence whatever ran before it.
    CRandomMT::Seed(5);
    auto plant = std::make_unique<WZRuleFractal>(&doc);
    plant->PlaceAt(WZVector3(2.0, 1.0, 0.0), 40, 87.1);
    plant->RefreshPlanBounds();
    return plant;
}

const BoxCase kCases[] = {
    {"water", MakeWater,
     [](const WZObject& o) {
         // The cast is unchecked: a case's box function may only be given objects from the same
         // case's make function. The pair holds copies of the corners, so a box read before an
         // edit keeps the old values for comparison.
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
    // Starts at -1, which no expected row uses, so a call that leaves the icon unset fails the
    // comparison.
    int icon = -1;
    BOOL readOnly = FALSE;
    int result = 0;
};

Row Fill(WZObject& object, int index)
{
    // A fresh Row for each call keeps a value left by an earlier row from passing for this one's.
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
        // Entry i describes row i + 1, since row 0 is the name and is checked apart. Sizes are
        // compared as text made by the document's own formatter, so the test does not depend on
        // the unit or number of decimals. For the water, Width is the text of |3.0 - 1.0| = 2.0
        // and Length that of 1.5.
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
        // The rows run from 0 to 10, so 11 is the first index past End Z, and the error code is
        // what marks the end of the list.
        EXPECT_EQ(Fill(*object, 11).result, qvx::kErrNotFound);
        // The object was given a bare pointer while the unique_ptr here keeps ownership, so the
        // layer is taken off again before it is destroyed. The checks above are all EXPECT, which
        // do not leave the function, so a failed one still reaches this line.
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
        // Formatting may round, so the text is parsed back and the result compared with the length
        // the object really receives, not with 2.0 * width.
        ASSERT_TRUE(doc.ParseLength(doc.FormatLength(2.0 * width), typed));
        ASSERT_EQ(object->ApplyPropertyEdit(2, doc.FormatLength(2.0 * width)), 1);
        const auto [wideLow, wideHigh] = c.box(*object);
        EXPECT_NEAR(wideHigh.x - wideLow.x, typed, 1e-3 * typed);

        ASSERT_TRUE(doc.ParseLength(doc.FormatLength(5.0), typed));
        // Row 5 is Start X. Both corners must shift by the same amount: the low one lands on the
        // typed value and the width from the previous step stays.
        ASSERT_EQ(object->ApplyPropertyEdit(5, doc.FormatLength(5.0)), 1);
        const auto [movedLow, movedHigh] = c.box(*object);
        EXPECT_NEAR(movedLow.x, typed, 1e-9);
        EXPECT_NEAR(movedHigh.x - movedLow.x, wideHigh.x - wideLow.x, 1e-9) << "moved, not scaled";

        // Row 6 is Start Y. A refused edit returns 0 and must leave the box untouched, hence the
        // exact comparisons below instead of a tolerance.
        EXPECT_EQ(object->ApplyPropertyEdit(6, "not a length"), 0);
        const auto [sameLow, sameHigh] = c.box(*object);
        EXPECT_EQ(sameLow.y, movedLow.y);
        EXPECT_EQ(sameHigh.y, movedHigh.y);
    }
}

TEST(SceneryBoxRows, ThePlantsNameAndHeightAreTypedAndTheWatersAreNot)
{
    CDocInfo doc;
    std::unique_ptr<WZObject> plant = MakePlant(doc);
    auto& tree = static_cast<WZRuleFractal&>(*plant);
    const double height = tree.mBoxMax.z - tree.mBoxMin.z;
    // Kept from before the edit, because a height scaled about the middle of the box would also
    // reach the typed value but would sink the foot below the ground.
    const double ground = tree.mBoxMin.z;
    double typed = 0.0;
    const CString text = doc.FormatLength(1.5 * height);
    ASSERT_TRUE(doc.ParseLength(text, typed));
    EXPECT_FALSE(Fill(*plant, qvx::scenery::kBoxRowHeight).readOnly);
    ASSERT_EQ(plant->ApplyPropertyEdit(qvx::scenery::kBoxRowHeight, text), 1);
    EXPECT_NEAR(tree.mBoxMax.z - tree.mBoxMin.z, typed, 1e-3 * typed);
    EXPECT_NEAR(tree.mBoxMin.z, ground, 1e-9) << "the tree still stands on the ground";
    ASSERT_EQ(plant->ApplyPropertyEdit(qvx::scenery::kBoxRowName, "Elder"), 1);
    // Find returns 0 only when the text stands at the very start, so the value may go on after the
    // bracket.
    EXPECT_EQ(Fill(*plant, qvx::scenery::kBoxRowName).value.Find("Elder ["), 0) << "the name typed heads the rows";

    // A sheet of water is flat: its height row shows 0 and takes nothing; its name is its kind's.
    std::unique_ptr<WZObject> water = MakeWater(doc);
    EXPECT_TRUE(Fill(*water, qvx::scenery::kBoxRowHeight).readOnly);
    // This is the same text the plant accepted, so the refusal comes from the row and not from a
    // bad length.
    EXPECT_EQ(water->ApplyPropertyEdit(qvx::scenery::kBoxRowHeight, text), 0);
    EXPECT_TRUE(Fill(*water, qvx::scenery::kBoxRowName).readOnly) << "water has no name of its own";
    EXPECT_EQ(water->ApplyPropertyEdit(qvx::scenery::kBoxRowName, "Pond"), 0);
}

namespace {

// The sizes fixed on the data bar are shared by every object of a kind: each test leaves none.
struct FixedSizes {
    // Held by reference, so the guard must be declared after the object it resets; it is then
    // destroyed first.
    WZObject& object;
    // Being a destructor, it also runs when a failed ASSERT returns early from the test.
    ~FixedSizes()
    {
        for (int row = qvx::scenery::kBoxRowWidth; row <= qvx::scenery::kBoxRowHeight; ++row)
            object.SetPropertyFlag(row, 0);
    }
};

}  // namespace

TEST(SceneryBoxRows, SizesTypedOnATemplateAreFixedForTheNextObjects)
{
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CDocInfo doc;
        auto layer = std::make_unique<WZLayer>();
        layer->mName = "Ground";
        doc.mCurrentLayer = layer.get();
        std::unique_ptr<WZObject> model = c.make(doc);
        // From here on a typed size is stored as a fixed value instead of scaling the box.
        model->SetTemplate(TRUE);
        // Declared inside the loop, so the flags are cleared at the end of each case.
        FixedSizes reset{*model};
        const auto [low, high] = c.box(*model);

        EXPECT_EQ(Fill(*model, 1).value, "Ground") << "new objects go on the current layer";
        EXPECT_TRUE(Fill(*model, qvx::scenery::kBoxRowStartX).value.IsEmpty()) << "a template is nowhere yet";
        EXPECT_EQ(model->ApplyPropertyEdit(qvx::scenery::kBoxRowStartX, doc.FormatLength(1.0)), 0);

        const CString width = doc.FormatLength(0.75);
        ASSERT_EQ(model->ApplyPropertyEdit(qvx::scenery::kBoxRowWidth, width), 1);
        // The water's template takes a height too, although a sheet outside the template refuses
        // one.
        ASSERT_EQ(model->ApplyPropertyEdit(qvx::scenery::kBoxRowHeight, doc.FormatLength(0.5)), 1);
        EXPECT_EQ(model->ApplyPropertyEdit(qvx::scenery::kBoxRowLength, "not a length"), 0);
        const auto [sameLow, sameHigh] = c.box(*model);
        EXPECT_EQ(sameHigh.x - sameLow.x, high.x - low.x) << "the template itself keeps its size";

        for (int row = qvx::scenery::kBoxRowWidth; row <= qvx::scenery::kBoxRowHeight; ++row) {
            SCOPED_TRACE(row);
            const Row shown = Fill(*model, row);
            EXPECT_TRUE(shown.readOnly) << "the row is one a value can be fixed in";
            // Width and height were accepted and carry a flag; length was given a text that is no
            // length, so its flag must still be 0.
            EXPECT_EQ(model->GetPropertyFlag(row) != 0, row != qvx::scenery::kBoxRowLength);
        }
        EXPECT_EQ(Fill(*model, qvx::scenery::kBoxRowWidth).value, width);

        // Every object of the kind reads the same fixed value; one outside the template shows its own.
        std::unique_ptr<WZObject> other = c.make(doc);
        double fixed = 0.0;
        ASSERT_TRUE(qvx::scenery::FixedBoxValue(*other, qvx::scenery::kBoxRowWidth, fixed));
        // The tolerance leaves room for the rounding of 0.75 when it was written as text.
        EXPECT_NEAR(fixed, 0.75, 1e-4);
        EXPECT_FALSE(qvx::scenery::FixedBoxValue(*other, qvx::scenery::kBoxRowLength, fixed));
        const auto [ownLow, ownHigh] = c.box(*other);
        EXPECT_EQ(Fill(*other, qvx::scenery::kBoxRowWidth).value, doc.FormatLength(std::fabs(ownHigh.x - ownLow.x)));
    }
}

TEST(SceneryBoxRows, WaterDrawnWithAFixedWidthAndLengthTakesThemFromAClick)
{
    CDocInfo doc;
    WZWater model(&doc);
    model.SetTemplate(TRUE);
    FixedSizes reset{model};
    ASSERT_EQ(model.ApplyPropertyEdit(qvx::scenery::kBoxRowWidth, doc.FormatLength(0.6)), 1);
    ASSERT_EQ(model.ApplyPropertyEdit(qvx::scenery::kBoxRowLength, doc.FormatLength(0.6)), 1);
    // Both sizes were typed from the same text, so this one value read back serves for the width
    // and the length below.
    double width = 0.0;
    ASSERT_TRUE(qvx::scenery::FixedBoxValue(model, qvx::scenery::kBoxRowWidth, width));

    CDrawContext view;
    const struct {
        const char* how;
        int toX, toY;  // where the button comes up, from a press at (10, 10)
    } cases[] = {
        {"a click", 10, 10},
        {"a drag to the upper left", 4, 3},
    };
    // A click spans no distance, so its size can only come from the fixed values. The drag runs 6
    // to the left and 7 up, so the end corner may lie on either side of the start, which is why
    // the differences are taken as absolute.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WZWater water(&doc);
        water.OnPlanButton(view, 0, nullptr, 0, 10, 10);
        water.OnPlanDrag(view, 0, nullptr, 0, c.toX, c.toY);
        water.OnPlanRelease(view, 0, nullptr, 0, c.toX, c.toY);
        EXPECT_NEAR(std::fabs(water.mEnd.x - water.mStart.x), width, 1e-9);
        EXPECT_NEAR(std::fabs(water.mEnd.y - water.mStart.y), width, 1e-9);
    }
}

TEST(SceneryBoxRows, APlantPlacedWithAFixedHeightHasIt)
{
    CDocInfo doc;
    WZRuleFractal model(&doc);
    model.SetTemplate(TRUE);
    FixedSizes reset{model};
    ASSERT_EQ(model.ApplyPropertyEdit(qvx::scenery::kBoxRowHeight, doc.FormatLength(0.2)), 1);
    double height = 0.0;
    // Reading the fixed value back takes the rounding of the text out of the comparison, which
    // allows the tight 1e-9 at the end.
    ASSERT_TRUE(qvx::scenery::FixedBoxValue(model, qvx::scenery::kBoxRowHeight, height));

    CDrawContext view;
    CRandomMT::Seed(9);
    WZRuleFractal plant(&doc);
    // Pressed and released at one point with no drag between, so placing alone must apply the
    // height.
    plant.OnPlanButton(view, 0, nullptr, 0, 3, 4);
    plant.OnPlanRelease(view, 0, nullptr, 0, 3, 4);
    EXPECT_NEAR(plant.mBoxMax.z - plant.mBoxMin.z, height, 1e-9);
}
