#pragma once
// The "Turnout" page: the window of the turnout page's logic (TurnoutPage), with a live plan
// preview of its working copy drawn into the page.

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "track/turnout/TurnoutPage.h"
#include "track/turnout/TurnoutPlugIn.h"

#include <memory>
#include <string>

class IDocumentModel;

class CWZTurnoutPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZTurnoutPropertyPage)
public:
    CWZTurnoutPropertyPage(WZTurnout& turnout, IDocumentModel& doc);
    ~CWZTurnoutPropertyPage() override;

    // Takes the calculation plug-in from this folder instead of the program's own (tests).
    void UsePlugInFolder(const std::string& folder) { mPlugInFolder = folder; }
    // Why "Custom..." is disabled (empty while it is offered).
    const CString& CustomTip() const { return mCustomTip; }
    // The tip the page's tip control holds for one of its controls.
    CString TipOf(int id);
    qvx::turnout::TurnoutPage& Logic() { return *mLogic; }
    // Where the preview is drawn, in client coordinates.
    CRect PreviewArea() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnEdit(UINT id);
    afx_msg void OnTypeChanged();
    afx_msg void OnApplyEdits();
    afx_msg void OnHand();
    afx_msg void OnFrogMode(UINT id);
    afx_msg void OnFlex();
    afx_msg void OnCustom();
    afx_msg void OnFrogOutside();
    afx_msg void OnFlexed();
    DECLARE_MESSAGE_MAP()

private:
    void LoadPlugIn();
    void UpdateControls();
    void ShowRouteOffset();
    void Refresh();

    WZTurnout& mTurnout;
    IDocumentModel& mDoc;
    std::unique_ptr<qvx::turnout::TurnoutPlugIn> mPlugIn;
    std::unique_ptr<qvx::turnout::TurnoutPage> mLogic;
    std::string mPlugInFolder;
    CString mCustomTip;
    CToolTipCtrl mTips;
    CComboBox mTypes;
    bool mReady = false;
};
