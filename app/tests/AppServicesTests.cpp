// The program's object property sheet, run modally on the headless desktop with typed input.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/AppServices.h"
#include "app/QvxApp.h"
#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "preferences/CWZPreferences.h"

namespace {

// Keystrokes are queued before every modal call, because the call blocks until a key closes its
// dialog; the modal loop then takes them as if typed live. For the property sheet, the services
// hand a sheet to HeightObject, which adds a CHeightPage and lets the base class run it. Typed
// text goes to the page's own copy of the height, and the page's OnOK carries it into the object,
// so that OK and Cancel can be told apart by the object alone. The prompts, progress and paste
// question are driven the same way.
DialogTemplate HeightTemplate()
{
    DialogTemplate t;
    t.style = WS_CHILD | WS_CAPTION;
    t.caption = "Data";
    t.cx = 150;
    t.cy = 60;
    t.items.push_back({WC_EDIT, "", WS_BORDER | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 10, 10, 80, 12, 100});
    return t;
}

// A page that edits the object's start height and notes the title of the sheet it is shown in.
class CHeightPage : public CPropertyPage {
public:
    CHeightPage(WZObject& object, const DialogTemplate* t) : mObject(object), mHeight(object.mStart.z)
    {
        m_lpDialogTemplate = t;
    }
    CString sheetTitle;

protected:
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        // The sheet's window exists here and is gone once the modal call returns, so the title is
        // copied now.
        GetParent()->GetWindowText(sheetTitle);
        return TRUE;
    }
    // 100 is the id of the edit in HeightTemplate; the two must agree.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 100, mHeight); }
    void OnOK() override
    {
        mObject.mStart.z = mHeight;
        CPropertyPage::OnOK();
    }

private:
    WZObject& mObject;
    double mHeight;
};

// An object whose sheet holds the height page; it remembers what the sheet was given.
class HeightObject : public WZObject {
public:
    using WZObject::WZObject;
    WZObject* CreateSame() const override { return new HeightObject(mDoc); }
    int ShowProperties(CPropertySheet* sheet) override
    {
        // The page keeps a pointer to the template and the sheet a pointer to the page, so both
        // locals must live until ShowProperties returns.
        const DialogTemplate t = HeightTemplate();
        CHeightPage page(*this, &t);
        sheet->AddPage(&page);
        flags = sheet->m_psh.dwFlags;
        const int result = WZObject::ShowProperties(sheet);
        title = page.sheetTitle;
        return result;
    }
    DWORD flags = 0;
    CString title;
};

class ObjectPropertiesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Members are destroyed in reverse order, which would end the desktop last; the reset ends
        // it before the document, services and application.
        desktop.reset();
        CWnd::DeleteTempMap();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop{std::in_place};
    CQvxApp app;
    CAppProgramServices services{app};
    CDocInfo doc;
};

} // namespace

TEST_F(ObjectPropertiesTest, OkWritesThePagesIntoTheObjectAndCancelLeavesIt)
{
    struct Case {
        int key;
        int answer;
        double height;
    };
    // Both rows type 2.5 over 1.0: Return gives IDOK and 2.5, Escape gives IDCANCEL and leaves
    // 1.0.
    for (const Case c : {Case{VK_RETURN, IDOK, 2.5}, Case{VK_ESCAPE, IDCANCEL, 1.0}}) {
        SCOPED_TRACE(c.answer);
        HeightObject object(&doc);
        object.mStart.z = 1.0;
        // Set beforehand, so the null check at the end proves that the call cleared it, after
        // Cancel too.
        doc.mPropertyObject = &object;
        user::TypeText("2.5"); // the page's edit has the focus, its text selected
        user::TypeKey(c.key);
        EXPECT_EQ(services.ShowObjectProperties(object), c.answer);
        EXPECT_DOUBLE_EQ(object.mStart.z, c.height);
        CString name;
        EXPECT_STREQ(object.title.GetString(), object.GetDisplayName(name).GetString()) << "captioned with the object";
        EXPECT_NE(object.flags & PSH_NOAPPLYNOW, 0u);
        EXPECT_EQ(doc.mPropertyObject, nullptr);
    }
}

TEST_F(ObjectPropertiesTest, PromptsAnswerThroughTheValueDialogs)
{
    int sides = 6;
    user::TypeText("12");
    user::TypeKey(VK_RETURN);
    EXPECT_TRUE(services.PromptInteger(5148, sides));
    EXPECT_EQ(sides, 12);
    user::TypeText("40");
    user::TypeKey(VK_ESCAPE);
    EXPECT_FALSE(services.PromptInteger(5148, sides));
    EXPECT_EQ(sides, 12) << "Cancel leaves the value";

    CString offset = "1 m";
    user::TypeText("2");
    user::TypeKey(VK_RETURN);
    EXPECT_TRUE(services.PromptText(5102, 5103, offset));
    EXPECT_STREQ(offset.GetString(), "2");
    user::TypeKey(VK_ESCAPE);
    EXPECT_FALSE(services.PromptText(5102, 5103, offset));
    EXPECT_STREQ(offset.GetString(), "2");
}

TEST_F(ObjectPropertiesTest, ProgressIsTheWaitDialogAndPastesAskUnlessAlwaysAllowed)
{
    {
        // The inner block destroys the progress object before the paste questions are asked.
        auto progress = services.StartProgress("Smoothing");
        progress->SetTotal(10);
        user::TypeKey(VK_ESCAPE);
        for (int step = 1; step <= 10 && !progress->IsCancelled(); ++step)
            progress->Update(step);
        EXPECT_TRUE(progress->IsCancelled()) << "Esc cancels the computation";
    }
    std::unique_ptr<CWZPreferences> own;
    // An instance that already exists is used as it is; otherwise one is made here and lives until
    // the test ends.
    if (CWZPreferences::Instance() == nullptr)
        own = std::make_unique<CWZPreferences>();
    CWZPreferences& prefs = *CWZPreferences::Instance();
    // No key is queued for this call, so IDOK has to come without a dialog.
    prefs.mMultiLayerGroups = 1;
    EXPECT_EQ(services.AskMultiLayerPaste(), IDOK) << "no question while groups may always keep their layers";
    prefs.mMultiLayerGroups = 0;
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(services.AskMultiLayerPaste(), IDCANCEL);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(services.AskMultiLayerPaste(), IDOK);
}
