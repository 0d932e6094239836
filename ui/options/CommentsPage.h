#pragma once
// The comments of a document shown when it is opened: the comment text and the switch that shows them
// at the next opening, on one page of their own in a sheet captioned with the file's name.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;

class CCommentsPage : public CPropertyPage {
public:
    static constexpr int kText = 3096;
    static constexpr int kShowWhenOpened = 3097;

    explicit CCommentsPage(CDocInfo& doc);

    // Stores what the page shows; the document is marked modified when either value changed.
    void Store();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CDocInfo& mDoc;
};

// Runs the sheet modally for the document; IDOK when the user accepted it.
INT_PTR ShowCommentsSheet(CDocInfo& doc, const CString& fileName, CWnd* parent);
