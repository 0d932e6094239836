#pragma once
// The heights of a line's two ends typed in the document's units (a vertical line's release).

#include "foundation/WZVector3.h"
#include "platform/mfc/Dialog.h"

class IDocumentModel;
class WZObject;

class CZInputDlg : public CDialog {
public:
    CZInputDlg(IDocumentModel* doc, WZObject* line);

    CString mEndZ;
    CString mStartZ;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    // The height shown for a stored z: measured from the grid origin.
    double OriginZ() const;
    WZObject* mObject;
    IDocumentModel* mDoc;
    WZVector3 mStart;
    WZVector3 mEnd;
};
