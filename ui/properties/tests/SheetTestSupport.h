#pragma once
// What the sheet and page tests share: a temporary profile behind an application object, the headless
// desktop, and a page that runs a step once it is first shown.

#include "document/tests/DocFixture.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"

#include <functional>
#include <optional>

namespace qvx::test {

class SheetTestApp : public CWinApp {
public:
    SheetTestApp() : CWinApp("QvxSheetTest") {}
};

inline DialogTemplate SmallPageTemplate(const char* caption)
{
    DialogTemplate t;
    t.style = WS_CHILD | WS_CAPTION;
    t.caption = caption;
    t.cx = 120;
    t.cy = 40;
    t.items.push_back({WC_EDIT, "", WS_BORDER | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 10, 10, 80, 12, 100});
    return t;
}

// Shows page alone on a modeless sheet, lets act work on it, then presses OK; true when the sheet closed
// (a sheet that stayed open is cancelled).
template <class Page, class Act>
bool RunPageOnSheet(Page& page, Act act)
{
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&page);
    if (!sheet.Create())
        return false;
    user::PumpPending();
    act(page);
    user::PumpPending();
    sheet.PressButton(PSBTN_OK);
    user::PumpPending();
    const bool closed = sheet.m_hWnd == nullptr;
    if (!closed)
        sheet.PressButton(PSBTN_CANCEL);
    return closed;
}

// A page whose step runs in the sheet's modal loop once the sheet has shown it and placed itself.
class StepPage : public CPropertyPage {
public:
    explicit StepPage(const DialogTemplate* t) { m_lpDialogTemplate = t; }
    std::function<void(CPropertySheet&)> step;

protected:
    static constexpr UINT kRunStep = WM_APP + 1;
    BOOL OnSetActive() override
    {
        PostMessage(kRunStep);
        return CPropertyPage::OnSetActive();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRunStep && step)
            step(*m_pSheet);
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }
};

class SheetTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace();
        doc = NewDoc();
    }
    void TearDown() override
    {
        doc.reset();
        app.reset();
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    int Stored(const char* key, int fallback = -1) const
    {
        return static_cast<int>(AfxGetApp()->GetProfileInt("Settings", key, fallback));
    }
    std::optional<HeadlessDesktop> desktop;
    std::optional<SheetTestApp> app;
    std::unique_ptr<CDocInfo> doc;
};

} // namespace qvx::test
