// The mesh's "Mesh" page without a window: heights come back unchanged unless their text was edited,
// the base height is shown above the document's datum, a text that does not read keeps the value,
// and the switches reach the mesh and its saved original.
#include "document/CDocInfo.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/pages/MeshFasciaModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PageServices : public qvx::test::RecordingProgramServices {
public:
    // Answers OK at once and keeps the text, so a test can check what the user would have been
    // told without a window opening.
    int MessageBox(const CString& text, UINT, UINT) override
    {
        messages.push_back(text.str());
        return IDOK;
    }
    std::vector<std::string> messages;
};

class MeshPagesTest : public ::testing::Test {
protected:
    MeshPagesTest()
    {
        doc = std::make_unique<CDocInfo>();
        doc->SetServices(&services);
        mesh = std::make_unique<WZMesh>(doc.get());
        WZMeshNode* n = MeshNodePool::New({0, 0, 9.0}, 0, mesh.get());
        mesh->mSurface.AddVertex(n, mesh.get());
        // These heights have more digits than a displayed length is likely to keep, so a value
        // that went through its text and back would fail the exact comparisons.
        mesh->mFasciaHeight = 0.123456789;
        mesh->mFasciaMinHeight = 0.0123456789;
        mesh->mColouring.mBaseHeight = 1.23456789;
    }

    // Members are destroyed in reverse order: the mesh first, then the document it was built on,
    // then the services the document points to. Keep this order when adding members.
    PageServices services;
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZMesh> mesh;
};

TEST_F(MeshPagesTest, UneditedHeightsStayBitForBit)
{
    MeshFasciaModel model(*mesh, doc.get());
    model.Load();
    // The switches take effect without an edited mark; the heights have none set, so Apply must
    // leave them alone.
    model.showFascia = FALSE;
    model.colourByHeight = FALSE;
    ASSERT_TRUE(model.Apply());
    EXPECT_EQ(mesh->mFasciaHeight, 0.123456789);
    EXPECT_EQ(mesh->mFasciaMinHeight, 0.0123456789);
    EXPECT_EQ(mesh->mColouring.mBaseHeight, 1.23456789);
    EXPECT_FALSE(mesh->Has(mesh->mFlagsB, WZMesh::kShowFascia));
    EXPECT_FALSE(mesh->IsColouredByHeight());
}

TEST_F(MeshPagesTest, TheBaseHeightIsShownAboveTheDatum)
{
    doc->mOriginMarker->SetStartPoint(WZVector3(0, 0, 2.0));
    // The original has to be saved before Apply, so that there is a second mesh for the change to
    // reach.
    auto* saved = dynamic_cast<WZMesh*>(doc->SaveOriginalMesh(mesh.get()));
    ASSERT_NE(saved, nullptr);
    MeshFasciaModel model(*mesh, doc.get());
    model.Load();
    EXPECT_EQ(model.baseHeight, doc->FormatLength(1.23456789 + 2.0));
    model.baseHeight = doc->FormatLength(10.0);
    // Apply takes a text into account when its edited mark is set, so a test that changes the text
    // must set the mark too.
    model.baseEdited = true;
    model.typicalHeight = doc->FormatLength(0.5);
    model.typicalEdited = true;
    ASSERT_TRUE(model.Apply());
    // What the document's units read back from the texts.
    double base = 0.0;
    double typical = 0.0;
    // Formatting may round, so the expected values are parsed from the same texts. The datum of
    // 2.0 is then taken off: a shown 10.0 is stored as about 8.0.
    ASSERT_TRUE(doc->ParseLength(model.baseHeight, base));
    ASSERT_TRUE(doc->ParseLength(model.typicalHeight, typical));
    EXPECT_NEAR(base, 10.0, 1e-3);
    EXPECT_DOUBLE_EQ(mesh->mColouring.mBaseHeight, base - 2.0);
    EXPECT_DOUBLE_EQ(mesh->mFasciaHeight, typical);
    EXPECT_DOUBLE_EQ(saved->mColouring.mBaseHeight, base - 2.0) << "the saved original follows";
    // The fixture's one node lies at height 9.0, so its colour shows that Apply recoloured the
    // mesh with the new base height.
    EXPECT_EQ(mesh->mSurface.Vertices().front()->colour, mesh->mColouring.ColorForElevation(9.0));
}

TEST_F(MeshPagesTest, ATextThatDoesNotReadKeepsTheValue)
{
    MeshFasciaModel model(*mesh, doc.get());
    model.Load();
    // An empty text marked as edited counts as unreadable: Apply returns false, one message is
    // shown and the old height stays.
    model.minimumHeight = "";
    model.minimumEdited = true;
    EXPECT_FALSE(model.Apply());
    EXPECT_EQ(mesh->mFasciaMinHeight, 0.0123456789);
    EXPECT_EQ(services.messages, std::vector<std::string>{"The value in the field is not valid."});
    model.typicalHeight = "abc";
    EXPECT_FALSE(model.SetAllHeights());
    EXPECT_EQ(mesh->mFasciaHeight, 0.123456789);
}

}  // namespace
