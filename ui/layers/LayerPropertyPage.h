#pragma once
// The "Layer Properties" page of a layer's sheet: its name, switches, minimum radius and default
// elevation, edited in place. The layer being made or the active one may be neither frozen nor
// hidden; a new layer's name must differ from every other layer's.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class IDocumentModel;
class WZLayer;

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
    DECLARE_MESSAGE_MAP()

private:
    bool NameTaken() const;

    WZLayer& mLayer;
    IDocumentModel* mDoc;
    bool mUniqueName;
    // The active layer, or a new one (still without a name), may not be frozen or hidden.
    bool mIsCurrent;
    CString mName;
    CString mMinRadius;
    CString mDefaultElevation;
    int mFrozen = 0;
    int mVisible = 1;
    int mNewAsTrack = 0;
    int mInDocumentMap = 1;
    int mAlwaysVisible3D = 0;
    int mNeverVisible3D = 0;
};

// Runs the layer's sheet, captioned as given, without an Apply button; the dialog's result.
// `clearancesChanged`, when given, tells whether OK changed the layer's clearance checks.
INT_PTR ShowLayerProperties(WZLayer& layer, const CString& caption, bool newLayer, CWnd* parent,
    bool* clearancesChanged = nullptr);

// A new layer made through its sheet ("New Layer", its name unique): on OK added to the document after
// `after` with a fresh number and answered; on Cancel nothing is kept.
WZLayer* AddLayerThroughSheet(CDocInfo& doc, WZLayer* after, CWnd* parent, bool* clearancesChanged = nullptr);
// The layer's sheet ("Modify Layer") on a copy, which replaces the layer only on OK.
bool ModifyLayerThroughSheet(WZLayer& layer, CWnd* parent, bool* clearancesChanged = nullptr);
