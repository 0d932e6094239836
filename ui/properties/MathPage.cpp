/*
 * Fills a property page from a math body, notes which boxes the user changes and copies the result
 * back on OK. OnInitDialog loads the members and shows them through DoDataExchange; the saving
 * pass of that method refills the members, and OnOK has Write hand them to the body. mReady
 * separates the page's own filling of the controls from typing, so the edited flags set in
 * OnCommand stand for real changes. ShowDependent hides the controls that the chosen shape does
 * not use. The page borrows its body and document, which must outlive it.
 */
#include "ui/properties/MathPage.h"

#include "document/CDocInfo.h"
#include "objects/WZMath.h"
#include "ui/properties/PropertyResources.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CMathPropertyPage, CPropertyPage)

namespace {

// These numbers must equal the control ids in the page's dialog template. ShowDependent skips an
// id it cannot find, so a mismatch there would pass silently and leave the control as it was.
enum : int {
    kPositionX = 3195, kPositionY = 3196, kPositionZ = 3663, kShapeList = 3668, kNameEdit = 3174,
    kRadiusEdit = 2676, kSecondRadiusEdit = 2679, kEllipticityEdit = 2678, kSecondEllipticityEdit = 2680,
    kFacetsEdit = 2677, kBrightnessEdit = 2681, kBrightnessLabel = 3759, kViewInside = 3664, kLightInside = 3665,
    kCullBack = 2807, kSmoothShade = 3630, kFollowCamera = 3666, kShowGrid = 3667, kCloseStart = 3631,
    kCloseEnd = 3632, kTemperatureColour = 2808, kTemperatureEdit = 2682, kTemperatureLabel = 3717,
};

// An entry's position is its combo box index and also the kind passed to SetKind, so the order is
// fixed and the box must stay unsorted. Choosing "Disk", at index 2, stores kind 2.
constexpr const char* kShapes[] = {"Sphere", "Ring", "Disk", "Cylinder"};

// Radii this small would make a body of nothing: such a text leaves the radius as it was.
constexpr double kSmallestRadius = 1e-9;

// Reads what it can of a number; nothing readable, or no finite number, is 0.
double PlainNumber(const CString& text)
{
    // strtod stops at the first character it cannot use: "12abc" gives 12 and "abc" gives 0, while
    // "inf" is read as infinity and turned into 0 by the next line.
    const double value = std::strtod(text.GetString(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

void WriteRadius(CDocInfo& doc, const CString& text, double& radius)
{
    // The parsed length goes to a local first, so a refused text cannot disturb the radius. A
    // parsed 0 is dropped, a parsed 0.001 is stored.
    double value = 0.0;
    if (doc.ParseLength(text, value) && std::isfinite(value) && std::abs(value) > kSmallestRadius)
        radius = value;
}

} // namespace

CMathPropertyPage::CMathPropertyPage(WZMath* body, CDocInfo* doc)
    : CPropertyPage(qvx::ui::kMathPageTemplate), mBody(body), mDoc(doc)
{
    // Registers the templates on first use, so that this page's template exists before a sheet
    // creates its window.
    qvx::ui::LoadPropertyResources();
}

CString CMathPropertyPage::NameOf(const CString& displayName)
{
    // "Moon [7]" has the blank at index 4 and gives "Moon". A result of -1 (no bracket) or 0
    // (nothing before it) keeps the whole text.
    const int bracket = displayName.Find(" [");
    return bracket > 0 ? displayName.Left(bracket) : displayName;
}

BOOL CMathPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Without a body or a document mReady stays false, so no edit is recorded, and OnOK writes
    // nothing.
    if (mBody == nullptr || mDoc == nullptr)
        return TRUE;
    WZMath& body = *mBody;
    WZVector3 centre;
    body.GetMidPoint(centre);
    // The document's two offsets are added for display only: the position goes into labels and is
    // not read back.
    centre = centre + mDoc->mGridOrigin + mDoc->mDisplayOffset;
    SetDlgItemText(kPositionX, mDoc->FormatLength(centre.x));
    SetDlgItemText(kPositionY, mDoc->FormatLength(centre.y));
    SetDlgItemText(kPositionZ, mDoc->FormatLength(centre.z));
    for (const char* shape : kShapes)
        SendDlgItemMessage(kShapeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shape));

    CString display;
    mShape = body.GetBodyKind();
    mName = NameOf(body.FormatDisplayName(display, body.GetBodyName()));
    mRadius = mDoc->FormatLength(body.GetRadius());
    mSecondRadius = mDoc->FormatLength(body.mRadius2);
    // %lg keeps six significant digits, so 0.123456789 is shown as 0.123457. Storing the shown
    // text would change the body, which is why the flattenings have edited flags.
    mEllipticity.Format("%lg", body.mEllipticityZ);
    mSecondEllipticity.Format("%lg", body.mEllipticityY);
    mFacets = body.mFacets;
    mBrightness = body.mBrightness;
    mTemperature = body.mTemperature;
    mViewFromInside = body.mViewFromInside;
    mLightFromInside = body.mLightFromInside;
    mCullBackFaces = body.GetGroupSwitchD() ? 1 : 0;
    mSmoothShade = body.GetGroupSwitchB() ? 1 : 0;
    mFollowCamera = body.mFollowCamera;
    mShowGrid = body.mShowGrid;
    mCloseStart = body.mCloseStart;
    mCloseEnd = body.mCloseEnd;
    mTemperatureColour = body.mColorFromTemperature;
    UpdateData(FALSE);
    // Must follow the exchange, because it reads the temperature check box from the control.
    ShowDependent();
    mReady = true;
    return TRUE;
}

void CMathPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    // The same list of controls serves both directions. When saving, the first value that fails
    // its check ends the pass.
    CPropertyPage::DoDataExchange(pDX);
    // Shapes the list does not offer stay as they are.
    if (pDX->m_bSaveAndValidate) {
        const int chosen = static_cast<int>(SendDlgItemMessage(kShapeList, CB_GETCURSEL));
        if (chosen >= 0)
            mShape = chosen;
    } else {
        SendDlgItemMessage(kShapeList, CB_SETCURSEL, static_cast<WPARAM>(mShape));
    }
    DDX_Text(pDX, kNameEdit, mName);
    DDX_Text(pDX, kRadiusEdit, mRadius);
    DDX_Text(pDX, kSecondRadiusEdit, mSecondRadius);
    DDX_Text(pDX, kEllipticityEdit, mEllipticity);
    DDX_Text(pDX, kSecondEllipticityEdit, mSecondEllipticity);
    DDX_Text(pDX, kFacetsEdit, mFacets);
    // Saving with 3 or 1001 facets stops here with a message, and the controls below are not read.
    DDV_MinMaxInt(pDX, mFacets, kFewestFacets, kMostFacets);
    // A hidden brightness cannot be corrected: it is read and checked only where it shows.
    if (!pDX->m_bSaveAndValidate || mBrightnessEdited) {
        DDX_Text(pDX, kBrightnessEdit, mBrightness);
        DDV_MinMaxFloat(pDX, mBrightness, 0.0f, 100.0f);
    }
    DDX_Check(pDX, kViewInside, mViewFromInside);
    DDX_Check(pDX, kLightInside, mLightFromInside);
    DDX_Check(pDX, kCullBack, mCullBackFaces);
    DDX_Check(pDX, kSmoothShade, mSmoothShade);
    DDX_Check(pDX, kFollowCamera, mFollowCamera);
    DDX_Check(pDX, kShowGrid, mShowGrid);
    DDX_Check(pDX, kCloseStart, mCloseStart);
    DDX_Check(pDX, kCloseEnd, mCloseEnd);
    // Read before the temperature, since the check further down depends on whether this switch is
    // on.
    DDX_Check(pDX, kTemperatureColour, mTemperatureColour);
    if (!pDX->m_bSaveAndValidate) {
        CString temperature;
        temperature.Format("%lg", static_cast<double>(mTemperature));
        SetDlgItemText(kTemperatureEdit, temperature);
        return;
    }
    CString temperature;
    GetDlgItemText(kTemperatureEdit, temperature);
    // An empty or unreadable box counts as 0 and is therefore invalid. The upper limit of 1e30
    // keeps the cast to float finite, as a float ends near 3.4e38.
    const double kelvin = PlainNumber(temperature);
    // Colours computed from a temperature of 0 K or below are not numbers. A hidden temperature
    // cannot be corrected: it is kept as it was.
    const bool valid = kelvin > 0.0 && kelvin <= 1e30;
    if (!valid && mTemperatureColour != 0) {
        pDX->PrepareEditCtrl(kTemperatureEdit);
        AfxMessageBox("Please enter a temperature above 0 \xC2\xB0K.", MB_OK | MB_ICONEXCLAMATION);
        // Fail leaves the method by an exception, so the old temperature is still in place when
        // the user returns to the box.
        pDX->Fail();
    }
    if (valid)
        mTemperature = static_cast<float>(kelvin);
}

// The brightness belongs to rings, the second radius to all but spheres, the closed ends to
// cylinders and the temperature to bodies coloured by it.
void CMathPropertyPage::ShowDependent()
{
    const auto show = [this](int id, bool shown) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    };
    // Asks the control and not mTemperatureColour: a click arrives here before any saving exchange
    // has updated the member.
    const bool temperature = IsDlgButtonChecked(kTemperatureColour) == BST_CHECKED;
    show(kTemperatureEdit, temperature);
    show(kTemperatureLabel, temperature);
    show(kBrightnessEdit, mShape == WZMath::kRing);
    show(kBrightnessLabel, mShape == WZMath::kRing);
    show(kSecondRadiusEdit, mShape != WZMath::kSphere);
    show(kCloseStart, mShape == WZMath::kCylinder);
    show(kCloseEnd, mShape == WZMath::kCylinder);
    // Hiding clears the page behind the hidden controls, over their neighbours too: all are drawn again.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CMathPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CPropertyPage::OnCommand(wParam, lParam);
    if (!mReady)
        return handled;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        switch (id) {
        case kNameEdit: mNameEdited = true; break;
        case kRadiusEdit: mRadiusEdited = true; break;
        case kSecondRadiusEdit: mSecondRadiusEdited = true; break;
        case kEllipticityEdit: mEllipticityEdited = true; break;
        case kSecondEllipticityEdit: mSecondEllipticityEdited = true; break;
        case kBrightnessEdit: mBrightnessEdited = true; break;
        // Facets and temperature have no flag: the exchange checks their text, and Write stores
        // both unconditionally.
        default: return handled;
        }
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kShapeList) {
        const int chosen = static_cast<int>(SendDlgItemMessage(kShapeList, CB_GETCURSEL));
        // CB_GETCURSEL answers -1 when nothing is selected; the earlier shape then stays. The
        // member must be set before ShowDependent, which decides by it.
        if (chosen >= 0)
            mShape = chosen;
        ShowDependent();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kTemperatureColour) {
        ShowDependent();
        return TRUE;
    }
    return handled;
}

// Works from the members and not the controls, so a successful saving exchange must have run
// before. The caller has checked both pointers.
void CMathPropertyPage::Write()
{
    WZMath& body = *mBody;
    if (mRadiusEdited)
        WriteRadius(*mDoc, mRadius, body.mBodyRadius);
    if (mSecondRadiusEdited)
        WriteRadius(*mDoc, mSecondRadius, body.mRadius2);
    if (mEllipticityEdited)
        body.mEllipticityZ = PlainNumber(mEllipticity);
    if (mSecondEllipticityEdited)
        body.mEllipticityY = PlainNumber(mSecondEllipticity);
    if (mBrightnessEdited)
        body.mBrightness = mBrightness;
    // The box holds a shortened display name and not the stored one, so it is written only after
    // an edit.
    if (mNameEdited)
        body.SetName(mName);
    body.mFacets = mFacets;
    body.mViewFromInside = mViewFromInside ? 1 : 0;
    body.mLightFromInside = mLightFromInside ? 1 : 0;
    body.SetGroupSwitchD(mCullBackFaces);
    body.mFollowCamera = mFollowCamera ? 1 : 0;
    body.mShowGrid = mShowGrid ? 1 : 0;
    body.SetGroupSwitchB(mSmoothShade);
    body.mCloseStart = mCloseStart ? 1 : 0;
    body.mCloseEnd = mCloseEnd ? 1 : 0;
    body.mColorFromTemperature = mTemperatureColour ? 1 : 0;
    body.mTemperature = mTemperature;
    body.SetKind(mShape);
    // The body is drawn afresh with its new numbers.
    body.mListSegments = 0;
    // These calls come after the last field is written, so whatever they work out sees the new
    // radii, flattenings and kind.
    body.MarkDisplayListStale();
    body.RefreshPlanBounds();
}

void CMathPropertyPage::OnOK()
{
    if (mBody != nullptr && mDoc != nullptr)
        Write();
    CPropertyPage::OnOK();
}
