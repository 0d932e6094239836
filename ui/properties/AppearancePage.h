#pragma once
// The "Appearance" page, last on every object's sheet: layer, cut-and-fill record, the track
// switches, hiding, conforming, and the line, fill and back colours with fill style and opacity.
// Every value goes through the object's own accessors; the page writes on OK only.

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZObject;

class CWZObjectPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZObjectPropertyPage)
public:
    CWZObjectPropertyPage() = default;
    CWZObjectPropertyPage(CDocInfo* doc, WZObject* object);

    BOOL DestroyWindow() override;

    static constexpr int kFillNone = 0;
    static constexpr int kFillHatch = 2;
    static constexpr int kFillBitmap = 3;
    static constexpr int kFillTransparent = 4;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnTrackClicked();
    afx_msg void OnConformClicked();
    afx_msg void OnTunnelClicked() { mTunnelClicked = true; }
    afx_msg void OnConvergingClicked() { mConvergingClicked = true; }
    afx_msg void OnThirdRailClicked() { mThirdRailClicked = true; }
    afx_msg void OnLayerChanged() { mLayerChanged = true; }
    afx_msg void OnFillStyleChanged();
    afx_msg void OnPatternStyle();
    afx_msg void OnLineColour() { ChooseColour(mLineColour); }
    afx_msg void OnFillColour() { ChooseColour(mFillColour); }
    afx_msg void OnBackColour() { ChooseColour(mBackColour); }
    afx_msg void OnLinePaint() { ChoosePaint(mLineColour); }
    afx_msg void OnFillPaint() { ChoosePaint(mFillColour); }
    afx_msg void OnBackPaint() { ChoosePaint(mBackColour); }
    afx_msg void OnNewLayer();
    afx_msg void OnModifyLayer();
    afx_msg void OnNewCutAndFill();
    afx_msg void OnModifyCutAndFill();
    DECLARE_MESSAGE_MAP()

private:
    void ReadValues();
    void ShowFillControls();
    void FillLayers();
    void FillCutAndFills();
    // The rows naming the objects connected at the start and end, shown when the preference asks.
    void ShowConnections();
    CString ConnectedName(int number) const;
    void UpdateDependentControls();
    void ChooseColour(COLORREF& colour);
    void ChoosePaint(COLORREF& colour);
    void Show(int id, bool shown);
    // The saved original of a mesh, which follows its layer and line colour; null for other objects
    // or while the document keeps no originals.
    WZObject* SavedOriginal() const;
    void WriteColours(WZObject* original);
    bool HasCutAndFillGroup() const;

    CDocInfo* mDoc = nullptr;
    WZObject* mObject = nullptr;
    CComboBox mLayers;
    CComboBox mRecords;
    int mFillStyle = -1;
    int mHideLines = 0;
    int mTrack = 0;
    int mConform = 0;
    int mTunnel = 0;
    int mConverging = 0;
    int mThirdRail = 0;
    int mTransparency = 0;
    COLORREF mLineColour = 0;
    COLORREF mFillColour = 0;
    COLORREF mBackColour = 0;
    int mFillPattern = 0;
    bool mTrackClicked = false;
    bool mTunnelClicked = false;
    bool mConvergingClicked = false;
    bool mThirdRailClicked = false;
    bool mLayerChanged = false;
};
