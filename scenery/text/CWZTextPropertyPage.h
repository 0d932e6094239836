#pragma once
// The "Position and font" page of a text: its corners, font, size, alignment, style, content, the
// 3D choices and, for a script trigger, the point of a car that fires it.

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "scenery/text/TextPage.h"

#include <memory>

class IDocumentModel;

class CWZTextPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZTextPropertyPage)
public:
    static constexpr UINT kTemplate = 3182;

    CWZTextPropertyPage();
    CWZTextPropertyPage(WZText& text, IDocumentModel& doc);
    ~CWZTextPropertyPage() override;

    TextPage* Logic() { return mLogic.get(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnOpaque();
    afx_msg void OnSizeChanged();
    afx_msg void OnThicknessChanged();
    DECLARE_MESSAGE_MAP()

private:
    void FillFonts();
    void ShowChoices();
    void EnableWindowColour();

    std::unique_ptr<TextPage> mLogic;
    IDocumentModel* mDoc = nullptr;
    CComboBox mFonts;
    CComboBox mAlignment;
    // The set-up's own text changes are not edits.
    bool mReady = false;
};

// Registers the page's dialog template with the window system; later calls do nothing.
void LoadTextPageResources();
