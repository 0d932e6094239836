#pragma once
// The "Dimensioning" page of a straight: whether the straight shows its length, and the document's
// dimension style (position, alignment, distance from the centreline, font, colour, emphasis, size,
// and hiding every dimension). The style belongs to the document, so a change applies to every
// dimensioned object. The distance and size are written only when the user edited them, so that an
// untouched page keeps their stored values exactly.

#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/Controls.h"
#include "uikit/controls/SECWellButton.h"

class CDocInfo;
class WZObject;

class CDimensionPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDimensionPage)
public:
    CDimensionPage() = default;
    CDimensionPage(CDocInfo* doc, WZObject* line);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    int Position() const;
    void EnableDistance();
    void StoreLength(int id, double& metres);

    CDocInfo* mDoc = nullptr;
    WZObject* mLine = nullptr;
    SECWellButton mColour;
    CComboBox mFonts;
    bool mSizeEdited = false;
    bool mDistanceEdited = false;
    bool mReady = false;
};
