#pragma once
// "Reference point distances": a modeless window listing the document's reference points with the
// distance from each to the start, end and centre of the first selected object, in plan or in 3D.
// It follows the document's selection and its reference points, and reopens where it was left.

#include "foundation/WZVector3.h"
#include "platform/core/Profile.h"
#include "platform/mfc/Dialog.h"
#include "ui/layers/CExtListCtrl.h"
#include "ui/layers/DialogPlacement.h"

#include <array>
#include <functional>

class CDocInfo;
class WZObject;

// The three distances from point to object: start, end, centre; over x and y only without in3D.
std::array<double, 3> ReferenceDistances(const WZVector3& point, const WZObject& object, bool in3D);

// Registers the dialog's template; its constructor does so too.
void LoadReferencePointResources();

class CReferencePointDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 185;
    // Reference points were added, removed or renamed: the list is made anew.
    static constexpr UINT kMsgReferencePointsChanged = 0x8843;

    CReferencePointDlg(CDocInfo& doc, const CAppProfile* profile);

    // Opens the window for the document; closed tells its owner when it goes. Null when it could
    // not be made.
    static CReferencePointDlg* Open(CDocInfo& doc, const CAppProfile* profile, CWnd* parent, std::function<void()> closed);
    void Close();

    CExtListCtrl& List() { return mList; }
    bool In3D() const { return mIn3D; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void On3DSwitch();
    afx_msg LRESULT OnSelectionChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnPointsChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild();
    void RefreshDistances();
    void LayoutControls(int cx, int cy);

    CDocInfo& mDoc;
    const CAppProfile* mProfile;
    qvx::ui::DialogPlacement mPlacement;
    CExtListCtrl mList;
    std::function<void()> mClosed;
    bool mIn3D = true;
    // The length of the document's list when the points were listed.
    INT_PTR mListedCount = 0;
    bool mInitialised = false;
    CSize mMargins;
};
