#pragma once
// The "Object data" page of a math body: its shape, name, radii, flattening, facets, brightness,
// drawing switches and colour temperature. The radii, flattenings, brightness and name are written
// only when the user edited them, so that an untouched page keeps their stored values exactly.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZMath;

class CMathPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CMathPropertyPage)
public:
    CMathPropertyPage() = default;
    CMathPropertyPage(WZMath* body, CDocInfo* doc);

    static constexpr int kFewestFacets = 4;
    static constexpr int kMostFacets = 1000;

    // The name the page shows for a display name: the text before its first " [", unless the
    // display name begins with it.
    static CString NameOf(const CString& displayName);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void ShowDependent();
    void Write();

    WZMath* mBody = nullptr;
    CDocInfo* mDoc = nullptr;
    int mShape = 0;
    CString mName;
    CString mRadius;
    CString mSecondRadius;
    CString mEllipticity;
    CString mSecondEllipticity;
    int mFacets = 24;
    float mBrightness = 1.0f;
    float mTemperature = 5770.0f;
    int mViewFromInside = 0;
    int mLightFromInside = 0;
    int mCullBackFaces = 0;
    int mSmoothShade = 0;
    int mFollowCamera = 0;
    int mShowGrid = 0;
    int mCloseStart = 0;
    int mCloseEnd = 0;
    int mTemperatureColour = 0;
    bool mNameEdited = false;
    bool mRadiusEdited = false;
    bool mSecondRadiusEdited = false;
    bool mEllipticityEdited = false;
    bool mSecondEllipticityEdited = false;
    bool mBrightnessEdited = false;
    bool mReady = false;
};
