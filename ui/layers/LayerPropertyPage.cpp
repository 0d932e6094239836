/*
 * Runs the property sheet that creates or changes a layer. The page copies the layer into its
 * members in OnInitDialog, checks the input in OnKillActive and writes it back in OnOK; the colour
 * wells and the superelevation bar are outside the data exchange and are read directly from their
 * controls. The two functions at the end run the sheet on a layer that is not in the document, a
 * new one or a copy, and pass the result on only after OK.
 */
#include "ui/layers/LayerPropertyPage.h"

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "ui/layers/LayerDialogResources.h"
#include "ui/layers/LayerQuestionablePage.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

IMPLEMENT_DYNAMIC(CWZLayerPropertyPage, CPropertyPage)

namespace {

// Controls of the same template that layerpage does not list.
enum : int {
    kName = 3181,
    kFrozen = 3183,
    kVisible = 3185,
    kNewAsTrack = 3188,
    kInDocumentMap = 3189,
    kAlwaysVisible3D = 2800,
    kNeverVisible3D = 3716,
    kMinRadius = 2628,
    kDefaultElevation = 2630,
};

// The switches the page shows and stores as they stand.
struct PageSwitch {
    int id;
    BYTE WZLayer::* field;
};
// Row i belongs to mSwitches[i] when the page loads, exchanges and stores, so a new plain switch
// needs one row here and a larger array in the class.
constexpr PageSwitch kPageSwitches[] = {
    {qvx::ui::layerpage::kReferencesWhileFrozen, &WZLayer::mAllowReferencesWhileFrozen},
    {qvx::ui::layerpage::kHideContourLines, &WZLayer::mHideContourPlaneLines},
    {qvx::ui::layerpage::kSmoothShade, &WZLayer::mSmoothShadeAll},
    {qvx::ui::layerpage::kNoTerrainConform, &WZLayer::mPreventTerrainConform},
    {qvx::ui::layerpage::kNoFollowTrack, &WZLayer::mDoNotFollowTrack},
    {qvx::ui::layerpage::kHideRails, &WZLayer::mHideRailsAndTies},
    {qvx::ui::layerpage::kHideTies, &WZLayer::mHideTies},
    {qvx::ui::layerpage::kThirdRail, &WZLayer::mThirdRail},
    {qvx::ui::layerpage::kEnforceMinRadius, &WZLayer::mFlagBit31},
};

constexpr const char* kActiveNotFrozen = "You cannot mark the Active layer as Frozen.\nPlease change the active layer.";
constexpr const char* kActiveVisible = "The active layer must be visible.";
constexpr const char* kNameExists = "A Layer with the same name already exists";

// Compares names and not addresses, because ModifyLayerThroughSheet hands the page a copy of the
// layer. An empty name means a layer still being made, which is held to the same rules as the
// active one.
bool IsCurrentLayer(const WZLayer& layer, const IDocumentModel* doc)
{
    if (layer.mName.IsEmpty())
        return true;
    const WZLayer* current = doc != nullptr ? doc->GetCurrentLayer() : nullptr;
    return current != nullptr && current->mName == layer.mName;
}

} // namespace

// Ranges below 10 go to 10, then steps of 10 lead to 30 and steps of 20 to 90, after which it
// starts again at 5. The loop then raises the result in fives until it covers the angle: from 90
// with an angle of 12 the next range is 5, raised to 15.
int NextSuperelevationRange(int range, double angle)
{
    int next = range < 10 ? 10 : range + 10;
    if (next > 90)
        next = 5;
    else if (next > 30)
        next += 10;
    while (next < angle)
        next += 5;
    return next;
}

BEGIN_MESSAGE_MAP(CWZLayerPropertyPage, CPropertyPage)
    ON_BN_CLICKED(kFrozen, OnFrozen)
    ON_BN_CLICKED(kVisible, OnVisible)
    ON_BN_CLICKED(kAlwaysVisible3D, OnAlwaysVisible3D)
    ON_BN_CLICKED(kNeverVisible3D, OnNeverVisible3D)
    ON_BN_CLICKED(qvx::ui::layerpage::kSuperelevate, OnSuperelevate)
    ON_BN_CLICKED(kNewAsTrack, OnSuperelevate)
    ON_STN_CLICKED(qvx::ui::layerpage::kRange, OnRangeClicked)
    // A quick second click arrives as a double click; it steps the range once more.
    ON_STN_DBLCLK(qvx::ui::layerpage::kRange, OnRangeClicked)
END_MESSAGE_MAP()

CWZLayerPropertyPage::CWZLayerPropertyPage(WZLayer& layer, bool uniqueName)
    : CPropertyPage(qvx::ui::kLayerPageTemplate), mLayer(layer), mDoc(layer.mDocument), mUniqueName(uniqueName),
      mIsCurrent(IsCurrentLayer(layer, layer.mDocument))
{
    qvx::ui::LoadLayerDialogResources();
}

BOOL CWZLayerPropertyPage::OnInitDialog()
{
    // The members must be filled before the base OnInitDialog below, which copies them into the
    // controls. Comparing with 0 turns any nonzero byte into the 1 that a check box expects.
    mName = mLayer.mName;
    mFrozen = mLayer.mFrozen != 0;
    mVisible = mLayer.mVisible != 0;
    mNewAsTrack = mLayer.mNewObjectsAsTrack != 0;
    mInDocumentMap = mLayer.mInDocumentMap != 0;
    mAlwaysVisible3D = mLayer.mAlwaysVisible3D != 0;
    mNeverVisible3D = mLayer.mNeverVisible3D != 0;
    mSuperelevate = mLayer.mSuperelevate != 0;
    // The array's size is fixed in the header; a table of another length stops the build here
    // instead of running past the array.
    static_assert(std::size(kPageSwitches) == std::tuple_size_v<decltype(mSwitches)>);
    for (size_t i = 0; i < mSwitches.size(); ++i)
        mSwitches[i] = mLayer.*kPageSwitches[i].field != 0;
    mTextDisplay = mLayer.mTextDisplay;
    mTrackStandard = mLayer.mTrackStandard;
    // Only the document can format lengths. Without one both texts stay empty, and OnOK leaves the
    // two stored lengths alone.
    if (mDoc != nullptr) {
        mMinRadius = mShownMinRadius = mDoc->FormatLength(mLayer.mMinRadius);
        mDefaultElevation = mShownDefaultElevation = mDoc->FormatLength(mLayer.mDefaultElevation);
    }
    // The combo is filled before the page's first exchange shows the layer's gauge in it.
    if (const auto* doc = dynamic_cast<const CDocInfo*>(mDoc)) {
        // The selection is stored as an index, so the combo has to keep the names in the order
        // they are added.
        for (const CString& name : doc->mTrackStandardNames)
            SendDlgItemMessage(qvx::ui::layerpage::kGauge, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    for (auto [well, id] : {std::pair{&mColour, qvx::ui::layerpage::kColour},
             std::pair{&mRailColour, qvx::ui::layerpage::kRailColour}}) {
        // The wells must be attached to their controls before the options and colours below are
        // set.
        well->SubclassDlgItem(id, this);
        well->SetPopupOption(TRUE);
        well->SetUsePalette(FALSE);
    }
    mColour.SetColor(mLayer.mColor);
    mRailColour.SetColor(mLayer.mRailColor);
    CPropertyPage::OnInitDialog();
    mSuperelevation.SubclassDlgItem(qvx::ui::layerpage::kSuperelevation, this);
    // The range comes before the position, because a trackbar limits a position to its current
    // range.
    mSuperelevation.SetRange(0, 1000);
    // A stored range of 0 leaves the bar at 0 and counts as 5 degrees.
    const int stored = mLayer.mSuperelevationRange;
    mRange = stored != 0 ? stored : 5;
    // The position is the angle's share of the range in thousandths: 5 degrees in a range of 20
    // gives 250, and OnOK turns it back with 250 * 20 / 1000 = 5.
    mSuperelevation.SetPos(stored != 0 ? static_cast<int>(std::lround(mLayer.mSuperelevationAngle * 1000.0 / stored)) : 0);
    ShowRange();
    // Reads the check box, so it has to follow the base call that sets it.
    ShowSuperelevation();
    if (CWnd* name = GetDlgItem(kName))
        name->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control.
    return FALSE;
}

// Works in both directions: UpdateData(FALSE) fills the controls from the members,
// UpdateData(TRUE) reads them back.
void CWZLayerPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kName, mName);
    DDX_Check(pDX, kFrozen, mFrozen);
    DDX_Check(pDX, kVisible, mVisible);
    DDX_Check(pDX, kNewAsTrack, mNewAsTrack);
    DDX_Check(pDX, kInDocumentMap, mInDocumentMap);
    DDX_Check(pDX, kAlwaysVisible3D, mAlwaysVisible3D);
    DDX_Check(pDX, kNeverVisible3D, mNeverVisible3D);
    DDX_Check(pDX, qvx::ui::layerpage::kSuperelevate, mSuperelevate);
    for (size_t i = 0; i < mSwitches.size(); ++i)
        DDX_Check(pDX, kPageSwitches[i].id, mSwitches[i]);
    // An index of -1 means that nothing is selected, here and in the radio group below; OnOK tests
    // for it before storing.
    DDX_CBIndex(pDX, qvx::ui::layerpage::kGauge, mTrackStandard);
    DDX_Radio(pDX, qvx::ui::layerpage::kTextAlways, mTextDisplay);
    DDX_Text(pDX, kMinRadius, mMinRadius);
    DDX_Text(pDX, kDefaultElevation, mDefaultElevation);
}

// The click arrives after the box has changed, so a checked box means the user has just asked to
// freeze the layer. Resetting it with CheckDlgButton sends no new click, so the handler is not
// entered again.
void CWZLayerPropertyPage::OnFrozen()
{
    if (!mIsCurrent || IsDlgButtonChecked(kFrozen) != BST_CHECKED)
        return;
    AfxMessageBox(kActiveNotFrozen, MB_OK | MB_ICONEXCLAMATION);
    CheckDlgButton(kFrozen, BST_UNCHECKED);
}

// The reverse of OnFrozen: here clearing the box is refused and the check mark is put back.
void CWZLayerPropertyPage::OnVisible()
{
    if (!mIsCurrent || IsDlgButtonChecked(kVisible) == BST_CHECKED)
        return;
    AfxMessageBox(kActiveVisible, MB_OK | MB_ICONEXCLAMATION);
    CheckDlgButton(kVisible, BST_CHECKED);
}

// At most one of the two 3D switches is set.
void CWZLayerPropertyPage::OnAlwaysVisible3D()
{
    // Only setting a switch clears the other one; clearing it leaves the other alone, so both may
    // be off.
    if (IsDlgButtonChecked(kAlwaysVisible3D) == BST_CHECKED)
        CheckDlgButton(kNeverVisible3D, BST_UNCHECKED);
}

void CWZLayerPropertyPage::OnNeverVisible3D()
{
    if (IsDlgButtonChecked(kNeverVisible3D) == BST_CHECKED)
        CheckDlgButton(kAlwaysVisible3D, BST_UNCHECKED);
}

// Asks the control and not mSuperelevate, which is out of date between exchanges. Hiding the bar
// does not move it, so OnOK stores its angle and range even with the switch off.
void CWZLayerPropertyPage::ShowSuperelevation()
{
    const int show = IsDlgButtonChecked(qvx::ui::layerpage::kSuperelevate) == BST_CHECKED ? SW_SHOW : SW_HIDE;
    for (int id : {qvx::ui::layerpage::kSuperelevation, qvx::ui::layerpage::kRangeLow, qvx::ui::layerpage::kRange})
        GetDlgItem(id)->ShowWindow(show);
}

void CWZLayerPropertyPage::ShowRange()
{
    CString text;
    // The two bytes are the UTF-8 form of the degree sign.
    text.Format("%d\xC2\xB0", mRange);
    SetDlgItemText(qvx::ui::layerpage::kRange, text);
}

// Also bound to kNewAsTrack, but the kSuperelevate box alone decides what is shown.
void CWZLayerPropertyPage::OnSuperelevate()
{
    ShowSuperelevation();
}

// The new range keeps the angle the bar shows.
void CWZLayerPropertyPage::OnRangeClicked()
{
    // The angle has to be taken with the old range before mRange changes. At range 10 and position
    // 500 it is 5 degrees; the next range is 20 and the bar moves to 250. As the new range is
    // never below the angle, the position stays within 1000.
    const double angle = mRange * mSuperelevation.GetPos() / 1000.0;
    mRange = NextSuperelevationRange(mRange, angle);
    mSuperelevation.SetPos(static_cast<int>(std::lround(angle * 1000.0 / mRange)));
    ShowRange();
}

// Relies on mName as read and trimmed by OnKillActive. The edited layer is skipped by address, so
// a copy would collide with its own original; the sheet for existing layers therefore runs without
// this check.
bool CWZLayerPropertyPage::NameTaken() const
{
    if (mDoc == nullptr)
        return false;
    for (POSITION pos = mDoc->mLayers.GetHeadPosition(); pos != nullptr;) {
        const auto* other = static_cast<const WZLayer*>(mDoc->mLayers.GetNext(pos));
        if (other != &mLayer && other->mName == mName)
            return true;
    }
    return false;
}

// Called when the user leaves the page or presses OK; FALSE keeps the page open. The second
// UpdateData shows the trimmed name in the edit, so the name compared is the one the user sees.
BOOL CWZLayerPropertyPage::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    mName.Trim();
    UpdateData(FALSE);
    if (mUniqueName && NameTaken()) {
        AfxMessageBox(kNameExists, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Runs after OnKillActive has accepted the page, so the members already hold what the controls
// show and no further exchange is needed.
void CWZLayerPropertyPage::OnOK()
{
    mLayer.mName = mName;
    mLayer.mFrozen = mFrozen != 0;
    mLayer.mVisible = mVisible != 0;
    mLayer.mNewObjectsAsTrack = mNewAsTrack != 0;
    mLayer.mInDocumentMap = mInDocumentMap != 0;
    mLayer.mAlwaysVisible3D = mAlwaysVisible3D != 0;
    // A layer may arrive with both 3D switches set, since the click handlers act only on clicks.
    // In that case "always" wins and "never" is stored as 0.
    mLayer.mNeverVisible3D = mNeverVisible3D != 0 && mAlwaysVisible3D == 0;
    mLayer.mSuperelevate = mSuperelevate != 0;
    mLayer.mSuperelevationAngle = mSuperelevation.GetPos() * mRange / 1000.0;
    // Stepping from a range of up to 90 never leads above 90, which fits the byte. A layer that
    // came with range 0 is stored with 5.
    mLayer.mSuperelevationRange = static_cast<BYTE>(mRange);
    for (size_t i = 0; i < mSwitches.size(); ++i)
        mLayer.*kPageSwitches[i].field = mSwitches[i] != 0;
    // Without a choice (no gauge names, no button set) the stored value stays.
    if (mTrackStandard >= 0)
        mLayer.mTrackStandard = static_cast<short>(mTrackStandard);
    if (mTextDisplay >= 0)
        mLayer.mTextDisplay = mTextDisplay;
    mLayer.mColor = mColour.GetColor();
    mLayer.mRailColor = mRailColour.GetColor();
    // Lengths can be read only through the document; everything above is stored without one too.
    if (mDoc == nullptr)
        return;
    // A length the document cannot read keeps the value the layer had.
    double radius = mLayer.mMinRadius;
    // The first test skips an untouched text, whose rounded digits would otherwise replace the
    // exact value. A radius of 0 is stored as 0.001.
    if (mMinRadius != mShownMinRadius && mDoc->ParseLength(mMinRadius, radius))
        mLayer.mMinRadius = radius > kSmallestRadius ? radius : kSmallestRadius;
    double elevation = mLayer.mDefaultElevation;
    if (mDefaultElevation != mShownDefaultElevation && mDoc->ParseLength(mDefaultElevation, elevation))
        mLayer.mDefaultElevation = elevation;
    // Marks the document on every OK, even when no value differs.
    mDoc->MarkModified();
}

// The pages write straight into the given layer on OK. A caller that wants to keep the old state
// until then has to pass a copy, as ModifyLayerThroughSheet does.
INT_PTR ShowLayerProperties(WZLayer& layer, const CString& caption, bool newLayer, CWnd* parent, bool* clearancesChanged,
    const qvx::ui::LayerTextureEditor& textures)
{
    CPropertySheet sheet(caption.GetString(), parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // A new layer is the one case in which the page insists on a unique name.
    CWZLayerPropertyPage page(layer, newLayer);
    CLayerBallastPage ballast;
    ballast.SetLayer(layer, textures);
    CLayerQuestionablePage questionable(layer);
    // The sheet keeps pointers to the pages, so they must live until DoModal returns. The order of
    // the calls is the order of the tabs.
    sheet.AddPage(&page);
    sheet.AddPage(&ballast);
    sheet.AddPage(&questionable);
    const INT_PTR result = sheet.DoModal();
    // After Cancel the flag is set to false, so the caller need not initialise it.
    if (clearancesChanged != nullptr)
        *clearancesChanged = result == IDOK && questionable.ClearanceSettingsChanged();
    return result;
}

// The new layer knows its document from the start, which the page needs for lengths and for the
// name check, but it is not in the layer list until OK. On Cancel the unique_ptr deletes it and
// null is returned.
WZLayer* AddLayerThroughSheet(CDocInfo& doc, WZLayer* after, CWnd* parent, bool* clearancesChanged,
    const qvx::ui::LayerTextureEditor& textures)
{
    auto layer = std::make_unique<WZLayer>(&doc);
    if (ShowLayerProperties(*layer, "New Layer", true, parent, clearancesChanged, textures) != IDOK)
        return nullptr;
    // Gives up ownership before the layer goes into the document, so it is not deleted when this
    // function ends.
    WZLayer* added = layer.release();
    doc.AddLayer(after, added, true);
    return added;
}

// The result is copied back into the same object, so pointers to the layer, such as the document's
// current layer, stay valid.
bool ModifyLayerThroughSheet(WZLayer& layer, CWnd* parent, bool* clearancesChanged,
    const qvx::ui::LayerTextureEditor& textures)
{
    WZLayer copy(layer.mDocument);
    copy.CopyFrom(layer);
    if (ShowLayerProperties(copy, "Modify Layer", false, parent, clearancesChanged, textures) != IDOK)
        return false;
    layer.CopyFrom(copy);
    return true;
}
