/*
 * Moves a group's rolling-stock settings between dialog controls and the group with its
 * WZRollingStockData record. OnInitDialog fills the page's members and keeps a copy of each typed
 * text as first shown. Later edits change only the page, and OnOK writes the group and its record.
 * OnApply checks the changed texts beforehand, since OnOK returns nothing and so cannot refuse.
 * Comparing a text with its shown copy keeps rounded display values from replacing the exact
 * stored ones.
 */
#include "ui/properties/RollingStockPage.h"

#include "animation/CarSpeed.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "ui/properties/PropertyResources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CGroupRollingStockPage, CPropertyPage)

namespace {

enum : int {
    kRollingStockCheck = 3376, kTruckCheck = 3400, kLeadingPivot = 3378, kLeadingLabel = 3404, kTrailingPivot = 3380,
    kTrailingLabel = 3402, kLeadingHeightEdit = 3382, kTrailingHeightEdit = 3385, kSameLayerCheck = 3401,
    kLocomotiveCheck = 3388, kPreferredCheck = 3410, kMaxSpeedEdit = 3391, kSpeedUnit = 3136,
    kAccelerationEdit = 3397, kDecelerationEdit = 3399, kBrakingEdit = 3408, kOdometerLabel = 3693,
    kOdometerText = 3611, kOdometerReset = 3612,
};

// Indexed by the page's Value enum, so the order here must match it: DoDataExchange binds these
// controls to mTexts, and ReadValues moves the focus through them.
constexpr int kValueEdits[] = {kLeadingHeightEdit, kTrailingHeightEdit, kAccelerationEdit, kDecelerationEdit, kBrakingEdit};
// Bit 14 of the group's second flag word: the car keeps to track of its own layer.
constexpr unsigned short kSameLayerBit = 0x4000;

// The two factors are reciprocals: this one turns the mph limit into km/h, the next turns a km/h
// speed into mph.
constexpr double kKmhPerMph = 1.609344;
constexpr double kMphPerKmhFactor = 0.621371192237334;

constexpr int kMilesUnitMode = 5;
constexpr int kKilometresUnitMode = 10;
constexpr BYTE kOdometerPrecision = 2;

struct LengthFormat {
    bool prototype;
    int unitMode;
    BYTE precision;
};

// A length in the document's text form under other settings, which are the document's again after.
CString FormatLengthAs(CDocInfo& doc, double metres, LengthFormat format)
{
    // FormatLength takes only the length, so the settings are swapped on the document itself. The
    // lock is held until return, so code that takes the same mutex does not see the temporary
    // values.
    CInScopeLock lock(&doc.mDocumentMutex);
    const LengthFormat kept{doc.mPrototypeUnits, doc.mUnitMode, doc.mPrecision};
    doc.mPrototypeUnits = format.prototype;
    doc.mUnitMode = format.unitMode;
    doc.mPrecision = format.precision;
    const CString text = doc.FormatLength(metres);
    doc.mPrototypeUnits = kept.prototype;
    doc.mUnitMode = kept.unitMode;
    doc.mPrecision = kept.precision;
    return text;
}

// Null both for a group without data and for data of another type; callers have to handle that
// before they use the record.
WZRollingStockData* CarRecord(const WZGroup& group)
{
    return dynamic_cast<WZRollingStockData*>(group.GetRollingStockData());
}

} // namespace

namespace qvx::ui {

double ScaleSpeedOf(double storedMaxSpeed, double modelScale, bool metric)
{
    // The product before the last factor is in km/h. For a stored 0.005 at scale 87 it gives 0.005
    // * 87 * 216 = 93.96 km/h, or about 58.38 mph, which the page rounds to 94 or 58.
    return storedMaxSpeed * modelScale * 216.0 * (metric ? 1.0 : kMphPerKmhFactor);
}

bool TypedMaximumSpeed(const CString& text, bool metric, double& scaleSpeed)
{
    const char* start = text.GetString();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // Trailing spaces are allowed, so "80 " is read while "80 mph" is refused. A text of spaces
    // alone gets past the end == start test because this loop moves end, but its value of 0 then
    // fails the test for a positive number.
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == start || end == nullptr || *end != '\0' || !std::isfinite(value) || !(value > 0.0))
        return false;
    // The cap is in the document's own unit, about 25053.69 mph or 40320 km/h. A higher entry is
    // lowered to it, not refused. On failure scaleSpeed is left as the caller set it.
    const double limit = CGroupRollingStockPage::kSpeedLimitMph * (metric ? kKmhPerMph : 1.0);
    scaleSpeed = std::min(value, limit);
    return true;
}

} // namespace qvx::ui

BEGIN_MESSAGE_MAP(CGroupRollingStockPage, CPropertyPage)
    ON_BN_CLICKED(kRollingStockCheck, OnSwitchClicked)
    ON_BN_CLICKED(kLocomotiveCheck, OnSwitchClicked)
    ON_BN_CLICKED(kTruckCheck, OnTruckClicked)
    ON_BN_CLICKED(kSameLayerCheck, OnEdited)
    ON_BN_CLICKED(kPreferredCheck, OnEdited)
    ON_BN_CLICKED(kOdometerReset, OnResetOdometer)
    ON_CBN_SELCHANGE(kLeadingPivot, OnLeadingPivotChosen)
    ON_CBN_SELCHANGE(kTrailingPivot, OnTrailingPivotChosen)
    ON_EN_CHANGE(kMaxSpeedEdit, OnEdited)
END_MESSAGE_MAP()

CGroupRollingStockPage::CGroupRollingStockPage(WZGroup* group)
    : CPropertyPage(qvx::ui::kRollingStockPageTemplate), mGroup(group),
      mDoc(group != nullptr ? dynamic_cast<CDocInfo*>(group->GetDocument()) : nullptr)
{
    qvx::ui::LoadPropertyResources();
}

bool CGroupRollingStockPage::Metric() const
{
    // Mode 5 still counts as miles and mode 10 as kilometres, in line with the two odometer modes
    // above. Without a document the page works in mph.
    return mDoc != nullptr && mDoc->mUnitMode > 5;
}

void CGroupRollingStockPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kRollingStockCheck, mRollingStock);
    DDX_Check(pDX, kTruckCheck, mTruck);
    DDX_Check(pDX, kSameLayerCheck, mSameLayer);
    DDX_Check(pDX, kLocomotiveCheck, mLocomotive);
    DDX_Check(pDX, kPreferredCheck, mPreferredMaster);
    DDX_Text(pDX, kMaxSpeedEdit, mMaxSpeed);
    // The values are exchanged as plain text, so the exchange itself rejects no number; ReadValues
    // does the parsing.
    for (int value = 0; value < kValues; ++value)
        DDX_Text(pDX, kValueEdits[value], mTexts[value]);
}

BOOL CGroupRollingStockPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mGroup == nullptr)
        return TRUE;
    // A truck is always rolling stock too.
    mTruck = mGroup->IsTruck() ? 1 : 0;
    mRollingStock = mGroup->IsRollingStock() || mTruck != 0 ? 1 : 0;
    mLocomotive = mGroup->IsLocomotive() ? 1 : 0;
    mSameLayer = (mGroup->mGroupFlags3 & kSameLayerBit) != 0 ? 1 : 0;
    const WZRollingStockData* record = CarRecord(*mGroup);
    // A group without a record shows the values of a newly made one. Nothing is attached to the
    // group until OnOK, so closing the page by Cancel leaves it without a record.
    const WZRollingStockData defaults;
    const WZRollingStockData& shown = record != nullptr ? *record : defaults;
    mPreferredMaster = shown.mPreferredMaster ? 1 : 0;
    mOdometer = record != nullptr ? record->mOdometer : 0.0;
    const double scale = mDoc != nullptr ? mDoc->mModelScale : 87.0;
    mMaxSpeed.Format("%d", static_cast<int>(std::lround(qvx::ui::ScaleSpeedOf(shown.mMaxSpeed, scale, Metric()))));
    mTexts[kLeadingHeight] = mDoc != nullptr ? mDoc->FormatLength(shown.mPivot1.mHeight) : CString();
    mTexts[kTrailingHeight] = mDoc != nullptr ? mDoc->FormatLength(shown.mPivot2.mHeight) : CString();
    mTexts[kAcceleration].Format("%d", static_cast<int>(std::lround(shown.mAccelerationFactor)));
    // The sign is dropped for display, and OnOK stores a changed value without a sign as well.
    mTexts[kDeceleration].Format("%d", static_cast<int>(std::lround(std::fabs(shown.mDecelerationFactor))));
    mTexts[kBraking].Format("%lg", shown.mBrakingFactor);
    // An acceleration of 2.6 is shown as "3"; as long as the text stays "3", OnOK leaves the
    // stored 2.6 alone.
    for (int value = 0; value < kValues; ++value)
        mShown[value] = mTexts[value];
    SetDlgItemText(kSpeedUnit, Metric() ? "KPH" : "MPH");
    mShownSpeed = mMaxSpeed;
    // The base OnInitDialog has already run an exchange with the members' initial values, so a
    // second one is needed to show those loaded here.
    UpdateData(FALSE);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs != nullptr && prefs->mShowOdometers != 0) {
        for (int id : {kOdometerLabel, kOdometerText, kOdometerReset}) {
            GetDlgItem(id)->ShowWindow(SW_SHOW);
            GetDlgItem(id)->EnableWindow(TRUE);
        }
        ShowOdometer();
    }
    FillPivotLists();
    UpdateEnabling();
    return TRUE;
}

void CGroupRollingStockPage::FillPivotLists()
{
    const WZRollingStockData* record = CarRecord(*mGroup);
    // Taken from the page's tick, not from the group, so the lists follow an unsaved change. A
    // car's lists share the same members, hence fallback indexes 0 and 1; a truck's hold points
    // and lines separately, so 0 suits both.
    const bool truck = mTruck != 0;
    // A new car takes its first two points or lines as pivots until others are chosen; a truck
    // pivots on a point and aligns along a line.
    FillPivotList(kLeadingPivot, record != nullptr ? record->mPivotNumber1 : 0, 0, !truck, true);
    FillPivotList(kTrailingPivot, record != nullptr ? record->mPivotNumber2 : 0, truck ? 0 : 1, true, !truck);
}

void CGroupRollingStockPage::FillPivotList(int id, int selectedNumber, int fallbackIndex, bool lines, bool points)
{
    SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
    int selected = -1;
    int index = 0;
    for (POSITION pos = mGroup->GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mGroup->mMembers.GetNext(pos));
        const bool wanted = (lines && member->GetKind() == qvx::kKindLine) || (points && member->GetKind() == qvx::kKindPoint);
        if (!wanted)
            continue;
        CString name;
        member->GetDisplayName(name);
        SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        // The member's number is stored with the entry, and SelectedPivot later returns it. Using
        // index as the position relies on the list keeping the order of insertion, so the combo
        // box must not sort.
        SendDlgItemMessage(id, CB_SETITEMDATA, index, member->GetNumber());
        if (member->GetNumber() == selectedNumber && selectedNumber != 0)
            selected = index;
        ++index;
    }
    // The fallback is for a pivot that was never chosen. A stored number with no match in the list
    // leaves it without a choice, and so does a fallback past the end: a new car with one listed
    // member gets a leading pivot but no trailing one.
    if (selected < 0 && selectedNumber == 0 && fallbackIndex < index)
        selected = fallbackIndex;
    SendDlgItemMessage(id, CB_SETCURSEL, selected, 0);
}

void CGroupRollingStockPage::ShowOdometer()
{
    // Without a record there is no stored distance, and without a document no settings to format
    // one with, so the field is left blank.
    if (CarRecord(*mGroup) == nullptr || mDoc == nullptr) {
        SetDlgItemText(kOdometerText, "");
        return;
    }
    // The distance on the model, then what it stands for at the model's scale in miles or kilometres.
    const CString model = FormatLengthAs(*mDoc, mOdometer, {false, mDoc->mUnitMode, kOdometerPrecision});
    const CString scaled =
        FormatLengthAs(*mDoc, mOdometer, {true, Metric() ? kKilometresUnitMode : kMilesUnitMode, kOdometerPrecision});
    CString text;
    text.Format("%s    (%s)", model.GetString(), scaled.GetString());
    SetDlgItemText(kOdometerText, text);
}

void CGroupRollingStockPage::OnResetOdometer()
{
    // Only the page's copy is cleared; the record keeps its distance until OnOK.
    mOdometer = 0.0;
    ShowOdometer();
    SetModified();
    GotoDlgCtrl(GetDlgItem(kOdometerText));
}

// Returns the number stored with the chosen entry, or 0 when nothing is chosen, which callers take
// as no pivot. The casts are there only to send messages from a const method.
int CGroupRollingStockPage::SelectedPivot(int id) const
{
    const auto item = static_cast<int>(const_cast<CGroupRollingStockPage*>(this)->SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
    if (item < 0)
        return 0;
    return static_cast<int>(const_cast<CGroupRollingStockPage*>(this)->SendDlgItemMessage(id, CB_GETITEMDATA, item, 0));
}

void CGroupRollingStockPage::UpdateEnabling()
{
    const bool car = mRollingStock != 0;
    const bool truck = mTruck != 0;
    const bool engine = car && mLocomotive != 0;
    // While the truck box is ticked the rolling-stock box is locked, so a truck cannot stop being
    // rolling stock. The truck box has to be cleared first.
    GetDlgItem(kRollingStockCheck)->EnableWindow(!truck);
    for (int id : {kTruckCheck, kLeadingPivot, kTrailingPivot})
        GetDlgItem(id)->EnableWindow(car);
    for (int id : {kLeadingHeightEdit, kTrailingHeightEdit, kLocomotiveCheck, kSameLayerCheck})
        GetDlgItem(id)->EnableWindow(car && !truck);
    for (int id : {kPreferredCheck, kMaxSpeedEdit, kAccelerationEdit, kDecelerationEdit, kBrakingEdit})
        GetDlgItem(id)->EnableWindow(engine);
    SetDlgItemText(kLeadingLabel, truck ? "Pivot point" : "Leading pivot object");
    SetDlgItemText(kTrailingLabel, truck ? "Alignment line" : "Trailing pivot object");
}

void CGroupRollingStockPage::OnSwitchClicked()
{
    // The ticks must be read into the members first, because UpdateEnabling looks at the members
    // and not at the controls.
    UpdateData(TRUE);
    SetModified();
    UpdateEnabling();
}

void CGroupRollingStockPage::OnTruckClicked()
{
    UpdateData(TRUE);
    if (mTruck != 0) {
        mRollingStock = 1;
        // The box has to be ticked along with the member; otherwise the next UpdateData(TRUE)
        // would read the empty box and clear mRollingStock again.
        CheckDlgButton(kRollingStockCheck, BST_CHECKED);
    }
    SetModified();
    // The kinds of object on offer depend on the truck tick, so both lists are rebuilt. They start
    // again from the stored pivots, not from what was selected in them.
    FillPivotLists();
    UpdateEnabling();
}

void CGroupRollingStockPage::OnEdited()
{
    SetModified();
}

void CGroupRollingStockPage::OnLeadingPivotChosen()
{
    SetModified();
    FlashPivot(kLeadingPivot);
}

void CGroupRollingStockPage::OnTrailingPivotChosen()
{
    SetModified();
    FlashPivot(kTrailingPivot);
}

// The chosen member is pointed out in the plan, so the user sees which point or line it is.
void CGroupRollingStockPage::FlashPivot(int id)
{
    const int number = SelectedPivot(id);
    WZObject* pivot = number != 0 && mDoc != nullptr ? mGroup->FindByNumber(number) : nullptr;
    if (pivot == nullptr)
        return;
    WZVector3 centre;
    pivot->GetCenter(centre);
    mDoc->Services().ShowBigShrinkingCircle(centre, pivot);
}

bool CGroupRollingStockPage::ReadValues(double (&values)[kValues])
{
    for (int value = 0; value < kValues; ++value) {
        // An unchanged value is reported as 0, not as the stored one, so a caller must use only
        // the entries whose text differs from mShown.
        values[value] = 0.0;
        if (mTexts[value] == mShown[value])
            continue;
        bool read = false;
        if (value == kLeadingHeight || value == kTrailingHeight) {
            read = mDoc != nullptr && mDoc->ParseLength(mTexts[value], values[value]);
        } else {
            CString text = mTexts[value];
            text.Trim();
            char* end = nullptr;
            values[value] = std::strtod(text.GetString(), &end);
            // The whole trimmed text has to be a finite number: " 2.5 " is read, while an empty
            // text, "2.5x" and "inf" are refused.
            read = !text.IsEmpty() && end != nullptr && *end == '\0' && std::isfinite(values[value]);
        }
        if (!read) {
            if (mDoc != nullptr)
                mDoc->Services().MessageBoxOf(5364u, MB_OK);
            GotoDlgCtrl(GetDlgItem(kValueEdits[value]));
            return false;
        }
    }
    return true;
}

// The values parsed here are thrown away, as this is only a check. FALSE keeps the sheet open;
// otherwise the base OnApply calls OnOK, which parses them again.
BOOL CGroupRollingStockPage::OnApply()
{
    if (mGroup == nullptr)
        return CPropertyPage::OnApply();
    double values[kValues];
    if (!UpdateData(TRUE) || !ReadValues(values))
        return FALSE;
    return CPropertyPage::OnApply();
}

void CGroupRollingStockPage::OnOK()
{
    if (mGroup == nullptr)
        return;
    double values[kValues];
    if (!UpdateData(TRUE) || !ReadValues(values))
        return;
    // Locomotive and truck are combined with the rolling-stock tick, so clearing that tick clears
    // all three even if the other boxes are still ticked.
    mGroup->SetRollingStock(mRollingStock != 0);
    mGroup->SetLocomotive(mRollingStock != 0 && mLocomotive != 0);
    mGroup->SetTruck(mRollingStock != 0 && mTruck != 0);
    // Only bit 14 changes: clearing it turns 0x4001 into 0x0001. The cast is needed because the
    // bit operations produce an int.
    mGroup->mGroupFlags3 = static_cast<unsigned short>(mSameLayer != 0 ? mGroup->mGroupFlags3 | kSameLayerBit
                                                                       : mGroup->mGroupFlags3 & ~kSameLayerBit);
    // For a group that is no longer rolling stock this method leaves the record as it is, with its
    // pivots and factors.
    if (mRollingStock == 0) {
        CPropertyPage::OnOK();
        return;
    }
    if (CarRecord(*mGroup) == nullptr) {
        // The group may hold data of another type, for which CarRecord is also null; it is deleted
        // before its pointer is replaced. Deleting a null pointer does nothing.
        delete mGroup->mRollingStock;
        mGroup->mRollingStock = new WZRollingStockData();
    }
    WZRollingStockData& record = *CarRecord(*mGroup);
    record.mPreferredMaster = mPreferredMaster != 0;
    record.mOdometer = mOdometer;
    // A list without a choice keeps the stored pivot.
    for (int which : {0, 1}) {
        const int number = SelectedPivot(which == 0 ? kLeadingPivot : kTrailingPivot);
        if (number != 0)
            record.SetPivot(which, mGroup->FindByNumber(number));
    }
    // Couplers are searched for only when neither end has one, so a coupler that is already set
    // does not trigger a new search.
    if (record.mFrontCoupler == nullptr && record.mRearCoupler == nullptr)
        mGroup->FindCouplers(nullptr);
    const auto changed = [this](Value value) { return mTexts[value] != mShown[value]; };
    if (changed(kLeadingHeight))
        record.mPivot1.mHeight = values[kLeadingHeight];
    if (changed(kTrailingHeight))
        record.mPivot2.mHeight = values[kTrailingHeight];
    if (changed(kAcceleration))
        record.mAccelerationFactor = values[kAcceleration];
    // Typing -30 or 30 stores the same 30.
    if (changed(kDeceleration))
        record.mDecelerationFactor = std::fabs(values[kDeceleration]);
    if (changed(kBraking))
        record.mBrakingFactor = values[kBraking];
    // A speed that cannot be read is not reported: the stored maximum simply stays.
    double speed = 0.0;
    // Only a changed text is taken: the shown speed is rounded.
    if (mMaxSpeed != mShownSpeed && qvx::ui::TypedMaximumSpeed(mMaxSpeed, Metric(), speed))
        qvx::SetMaximumSpeed(record, speed, mDoc != nullptr ? mDoc->mModelScale : 87.0, Metric());
    CPropertyPage::OnOK();
}
