#pragma once
// The "Layer Properties" page of a layer's sheet: its name, colours, gauge, switches, text display,
// minimum radius and default elevation, edited in place. The layer being made or the active one may be
// neither frozen nor hidden; a new layer's name must differ from every other layer's.

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "ui/layers/LayerBallastPage.h"
#include "uikit/controls/WZWellButton.h"

#include <array>

class CDocInfo;
class IDocumentModel;
class WZLayer;

// The superelevation bar spans its range in degrees; a click on the range label steps it 10, 20, 30,
// 50, 70, 90, 5 and on, never below the angle the bar shows.
int NextSuperelevationRange(int range, double angle);

class CWZLayerPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZLayerPropertyPage)
public:
    // uniqueName: refuse a name another layer of the document already has.
    CWZLayerPropertyPage(WZLayer& layer, bool uniqueName);

    static constexpr double kSmallestRadius = 0.001;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    void OnOK() override;
    afx_msg void OnFrozen();
    afx_msg void OnVisible();
    afx_msg void OnAlwaysVisible3D();
    afx_msg void OnNeverVisible3D();
    afx_msg void OnSuperelevate();
    afx_msg void OnRangeClicked();
    DECLARE_MESSAGE_MAP()

private:
    bool NameTaken() const;
    void ShowSuperelevation();
    void ShowRange();

    WZLayer& mLayer;
    IDocumentModel* mDoc;
    bool mUniqueName;
    // The active layer, or a new one (still without a name), may not be frozen or hidden.
    bool mIsCurrent;
    CString mName;
    CString mMinRadius;
    CString mDefaultElevation;
    // The lengths as first shown: an untouched text keeps the stored value with all its digits.
    CString mShownMinRadius;
    CString mShownDefaultElevation;
    int mTrackStandard = -1;
    int mTextDisplay = -1;
    // The plain switches, in the order of the page's switch table.
    std::array<int, 9> mSwitches = {};
    WZWellButton mColour;
    WZWellButton mRailColour;
    int mFrozen = 0;
    int mVisible = 1;
    int mNewAsTrack = 0;
    int mInDocumentMap = 1;
    int mAlwaysVisible3D = 0;
    int mNeverVisible3D = 0;
    int mSuperelevate = 0;
    // The bar runs 0..1000 over this many degrees.
    int mRange = 5;
    CSliderCtrl mSuperelevation;
};

// Runs the layer's sheet, captioned as given, without an Apply button; the dialog's result.
// `clearancesChanged`, when given, tells whether OK changed the layer's clearance checks.
// The ballast textures are edited through `textures` (none: their buttons are disabled).
INT_PTR ShowLayerProperties(WZLayer& layer, const CString& caption, bool newLayer, CWnd* parent,
    bool* clearancesChanged = nullptr, const qvx::ui::LayerTextureEditor& textures = {});

// A new layer made through its sheet ("New Layer", its name unique): on OK added to the document after
// `after` with a fresh number and answered; on Cancel nothing is kept.
WZLayer* AddLayerThroughSheet(CDocInfo& doc, WZLayer* after, CWnd* parent, bool* clearancesChanged = nullptr,
    const qvx::ui::LayerTextureEditor& textures = {});
// The layer's sheet ("Modify Layer") on a copy, which replaces the layer only on OK.
bool ModifyLayerThroughSheet(WZLayer& layer, CWnd* parent, bool* clearancesChanged = nullptr,
    const qvx::ui::LayerTextureEditor& textures = {});
