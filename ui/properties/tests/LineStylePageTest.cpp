// The "Line styles" page on a sheet of the headless desktop, driven with keys and clicks, and the
// objects whose sheets carry it.

#include "objects/WZMath.h"
#include "objects/WZObject.h"
#include "scenery/sprite/WZSprite.h"
#include "scenery/text/WZText.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "ui/properties/LineStylePage.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <string>
#include <vector>

namespace {

enum : int { kStyleList = 2712, kLinesList = 2722, kWidthEdit = 2725, kStartAutoScale = 3265, kFourthEndRadio = 3283 };

class LineStylePageTest : public qvx::test::SheetTest {
protected:
    // Shows the page modelessly, lets act work on it, then presses OK; true when the sheet closed.
    template <class Act>
    bool RunPage(WZObject& object, Act act)
    {
        CLineStylePage page(doc.get(), &object);
        return qvx::test::RunPageOnSheet(page, act);
    }
    static void Focus(CPropertyPage& page, int id)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
    }
    static CString Text(CPropertyPage& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
};

// "Double" on a line without width fills in 1/120 m exactly, shows it in the document's units and
// stores it on OK; the end marker clicked and the style chosen are written too.
TEST_F(LineStylePageTest, DoubleLinesWithoutWidthTakeTheMultiLineWidth)
{
    WZLine line(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    ASSERT_EQ(line.GetWidth(), 0.0);
    CString shown;
    EXPECT_TRUE(RunPage(line, [&](CPropertyPage& page) {
        Focus(page, kLinesList);
        user::TypeKey(VK_DOWN);
        user::PumpPending();
        shown = Text(page, kWidthEdit);
        page.SendDlgItemMessage(kFourthEndRadio, BM_CLICK);
        Focus(page, kStyleList);
        user::TypeKey(VK_DOWN); // "Thin" to "Light"
    }));
    EXPECT_EQ(shown, doc->FormatLength(CLineStylePage::kMultiLineWidth));
    EXPECT_FLOAT_EQ(static_cast<float>(line.GetWidth()), static_cast<float>(CLineStylePage::kMultiLineWidth));
    EXPECT_EQ(line.GetStyleIndex(), 1);
    EXPECT_EQ(line.GetEndMarker(), 3);
    EXPECT_EQ(line.GetStartMarker(), 0);
}

// Opening and closing the page leaves the object as it was, also the marker scales the boxes show
// and a width whose text would read back a little differently; a click on a box decides its scale.
TEST_F(LineStylePageTest, UntouchedValuesAreNotWritten)
{
    WZLine line(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    line.SetStyleIndex(3);
    line.SetWidth(0.0123456f);
    line.SetStartMarker(2);
    line.mStartMarkerZoom = 7.5f;
    const float width = static_cast<float>(line.GetWidth());
    EXPECT_TRUE(RunPage(line, [](CPropertyPage&) {}));
    EXPECT_EQ(line.mStartMarkerZoom, 7.5f);
    EXPECT_EQ(line.mEndMarkerZoom, 0.0f);
    EXPECT_EQ(static_cast<float>(line.GetWidth()), width);
    EXPECT_EQ(line.GetStyleIndex(), 3);
    EXPECT_EQ(line.GetStartMarker(), 2);

    // A ticked box cycles to undecided, which still means automatic: the scale is taken again.
    EXPECT_TRUE(RunPage(line, [](CPropertyPage& page) { page.SendDlgItemMessage(kStartAutoScale, BM_CLICK); }));
    EXPECT_GT(line.mStartMarkerZoom, 0.0f);
    EXPECT_NE(line.mStartMarkerZoom, 7.5f);
}

// A sheet that notes the pages it was given and answers Cancel, without a window.
class NotingSheet : public CPropertySheet {
public:
    NotingSheet() : CPropertySheet("ObjectProperties") {}
    INT_PTR DoModal() override
    {
        for (int i = 0; i < GetPageCount(); ++i)
            pages.emplace_back(GetPage(i)->GetRuntimeClass()->m_lpszClassName);
        return IDCANCEL;
    }
    std::vector<std::string> pages;
};

// Straights, arcs and the like carry the page before the shared ones, a straight its dimensioning
// before it; a coupler's straight carries neither. A math body's data page comes first, and a sprite's
// "Bitmap object" page. A text has no Elevation page.
TEST_F(LineStylePageTest, ObjectsCarryTheirPages)
{
    WZLine line(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    WZLine coupler(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    coupler.mFlags |= qvx::kFlagCoupler;
    WZCircle arc(doc.get());
    WZMath body(doc.get());
    WZSprite sprite(doc.get());
    WZText text(doc.get());
    const std::vector<std::string> straight = {"CDimensionPage", "CLineStylePage", "CElevationPage",
                                               "CWZObjectPropertyPage"};
    const std::vector<std::string> withStyles = {"CLineStylePage", "CElevationPage", "CWZObjectPropertyPage"};
    const std::vector<std::string> without = {"CElevationPage", "CWZObjectPropertyPage"};
    const std::vector<std::string> math = {"CMathPropertyPage", "CWZTexturePropertyPage", "CElevationPage",
                                           "CWZObjectPropertyPage"};
    const std::vector<std::string> bitmap = {"CWZSpritePropertyPage", "CElevationPage", "CWZObjectPropertyPage"};
    const std::vector<std::string> appearanceOnly = {"CWZObjectPropertyPage"};
    struct Case {
        WZObject* object;
        const std::vector<std::string>& pages;
    };
    for (const Case& c :
         {Case{&line, straight}, Case{&arc, withStyles}, Case{&coupler, without}, Case{&body, math},
                         Case{&sprite, bitmap}, Case{&text, appearanceOnly}}) {
        NotingSheet sheet;
        EXPECT_EQ(qvx::ui::RunSharedPages(sheet, *c.object), IDCANCEL);
        EXPECT_EQ(sheet.pages, c.pages);
    }
}

} // namespace
