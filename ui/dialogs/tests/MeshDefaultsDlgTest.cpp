// The mesh defaults dialog on the headless desktop: sides from 3 to 1000, an untouched spacing kept
// bit for bit, a typed spacing stored, and the hide switch written to the preferences at once.
#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/MeshDefaultsDlg.h"

#include <optional>
#include <string>

namespace {

class MeshDefaultsTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        doc->mMeshSpacing = 0.0123456789;
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // The sides edit is the second stop; the text typed replaces its selected text.
    static void TypeSides(const std::string& sides)
    {
        user::TypeKey(VK_TAB);
        user::TypeText(sides);
        user::TypeKey(VK_RETURN);
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(MeshDefaultsTest, SidesFromThreeToAThousand)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case c : {Case{"2", false}, Case{"1001", false}, Case{"3", true}, Case{"1000", true}}) {
        SCOPED_TRACE(c.typed);
        doc->mMeshSides = 32;
        CMeshDefaults dialog(doc.get());
        TypeSides(c.typed);
        if (!c.accepted)
            user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(doc->mMeshSides, c.accepted ? std::stoi(c.typed) : 32);
        EXPECT_EQ(doc->mMeshSpacing, 0.0123456789) << "an untouched spacing stays exactly";
    }
}

TEST_F(MeshDefaultsTest, ATypedSpacingAndTheHideSwitchAreStored)
{
    prefs->SetHideNonmeshObjects(0);
    CMeshDefaults dialog(doc.get());
    user::TypeText(doc->FormatLength(0.1).str());
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    double typed = 0.0;
    ASSERT_TRUE(doc->ParseLength(doc->FormatLength(0.1), typed));
    EXPECT_DOUBLE_EQ(doc->mMeshSpacing, typed);
    EXPECT_EQ(prefs->mHideNonmeshObjects, 1);
}

}  // namespace
