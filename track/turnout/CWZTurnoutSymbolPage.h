#pragma once
// The "Symbol" page: one label's text, font, size, colour, placement and style, the document-wide
// switch that shows labels, and the document's favourite label look.

#include "objects/SymbolPage.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "uikit/controls/WZWellButton.h"

#include <memory>

class IDocumentModel;

class CWZTurnoutSymbolPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZTurnoutSymbolPage)
public:
    // Captions of the turnout's two labels, or of its only one.
    static constexpr UINT kCaptionLeft = 5399;
    static constexpr UINT kCaptionRight = 5400;
    static constexpr UINT kCaptionOnly = 5317;

    // caption 0 keeps the template's.
    explicit CWZTurnoutSymbolPage(UINT caption = 0);
    ~CWZTurnoutSymbolPage() override;
    // The label edited and the labelled object's document; set before the page is shown.
    void Bind(WZSymbol& symbol, IDocumentModel& doc);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnSizeChanged();
    afx_msg void OnDistanceChanged();
    afx_msg void OnPosition();
    DECLARE_MESSAGE_MAP()

private:
    void FillFonts();
    void EnableDistance();

    std::unique_ptr<SymbolPage> mLogic;
    IDocumentModel* mDoc = nullptr;
    WZWellButton mColour;
    CComboBox mFonts;
    // The set-up's own text changes are not edits.
    bool mReady = false;
};
