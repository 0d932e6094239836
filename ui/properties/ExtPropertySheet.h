#pragma once
// A property sheet that remembers, per sheet name, the page last used and where the user moved it
// (integers under the profile's "Settings" section).

#include "platform/mfc/PropertySheet.h"

class CExtPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CExtPropertySheet)
public:
    CExtPropertySheet(LPCTSTR caption, LPCTSTR name, CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    static constexpr const char* kSection = "Settings";

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceFromProfile();
    void RememberPosition();
    void RememberPage();

    CString mName;
    CString mPageKey;
    CString mPositionKey;
    // Moves are recorded only once the sheet has placed itself.
    bool mPlaced = false;
};
