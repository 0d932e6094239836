/*
 * Builds and runs the property page on which a user edits one WZAnimationData step of the turn or
 * move kind. Load copies the record into members and controls, and Store brings them back; both
 * reach the values through Shown, whose pointers lead to the speed or the acceleration fields
 * depending on mAccelerationSet. Handlers that change which fields apply call Store first and Load
 * after it, so that typed values survive the redraw. mShownTexts remembers the text each edit was
 * given, which lets unchanged values pass without being parsed again.
 */
#include "ui/animation/AnimationRotatePage.h"

#include "animation/GroupPhases.h"
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/Controls.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CAnimationRotatePage, CPropertyPage)

namespace {

enum : int {
    kRotPeriodEdit = 3321, kRotHiddenCheck = 3114, kRotReferenceList = 3324, kRotReferenceLabel = 3370, kRotMotionList = 3325,
    kRotMotionLabel = 3373, kRotSpeedRadio = 3115, kRotAccelerationRadio = 3116, kRotTurnCheck = 3605, kRotGradeCheck = 3606,
    kRotValueRadio = 3609, kRotChangeRadio = 3608, kRotInitialLabel = 3384, kRotLimitMaxLabel = 3344, kRotNewMaxLabel = 3352,
    kRotLimitMinLabel = 3343, kRotNewMinLabel = 3348, kRotNextPhaseLabel = 3367, kRotActionMaxList = 3336,
    kRotActionMinList = 3337, kRotNextMaxList = 3355, kRotNextMinList = 3353, kRotMaintainMaxCheck = 3112,
    kRotMaintainMinCheck = 3113,
};

// The values double as row numbers of the two action lists, which OnInitDialog fills from 0 to 4
// in order. Row 1 exists in the lists as well; it has no name here because no test on this page
// depends on it.
enum RotateAction { kRotNoLimit = 0, kRotSetNewDelta = 2, kRotChangePhase = 3, kRotHoldPosition = 4 };

constexpr int kColumnLabels[3] = {3331, 3334, 3335};
// Indexed by Row, as are kEdits and the row captions in the template. A new row has to take the
// same place in all of them and in both sets that Shown returns.
constexpr int kRowLabels[CAnimationRotatePage::kRows] = {kRotInitialLabel, kRotLimitMaxLabel, kRotNewMaxLabel, kRotLimitMinLabel,
                                                         kRotNewMinLabel};
constexpr int kEdits[CAnimationRotatePage::kRows][3] = {
    {3322, 3332, 3333}, {3340, 3341, 3342}, {3349, 3350, 3351}, {3323, 3338, 3339}, {3345, 3346, 3347}};
// With the period in milliseconds, as its caption says, this is 10000 seconds, or 2 hours 46
// minutes 40 seconds. DoDataExchange refuses anything above it or below 0.
constexpr int kMaxPeriod = 10000000;
constexpr UINT kRotateCaption = 5576;
constexpr UINT kTranslateCaption = 5415;
// A COLORREF is laid out as 0x00BBGGRR, so this is full blue and green with no red: cyan, not
// yellow.
constexpr COLORREF kRotFlashColour = 0xFFFF00;

// Lets loops address a vector by column number. It returns a reference, so the same call can read
// a value or store one. Any axis other than 0 or 1 ends at z; callers pass 0 to 2.
double& Component(WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

void LoadAnimationRotateResources()
{
    // A function-local static is initialised once per process, so the first call registers the
    // template and later calls fall straight through.
    static const bool registered = [] {
        constexpr DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        constexpr DWORD edit = ES_AUTOHSCROLL | WS_TABSTOP;
        uikit::DialogTemplateBuilder page(CAnimationRotatePage::kTemplate, "Rotate", 300, 245);
        // The WS_GROUP styles matter to DDX_Radio, which counts radio buttons from the one
        // carrying the style up to the next control that has it. Speed and Value each open a group
        // and give 0; Acceleration and Change give 1.
        page.Page()
            .Font(8, "MS Sans Serif")
            .LText("MS between updates", -1, {5, 7, 75, 8})
            .EditText(kRotPeriodEdit, {85, 5, 50, 12}, edit)
            .AutoCheckBox("Do not show in Animation Bar", kRotHiddenCheck, {160, 6, 135, 10})
            .LText("Reference object", kRotReferenceLabel, {5, 24, 75, 8})
            .ComboBox(kRotReferenceList, {85, 22, 140, 100}, list)
            .LText("Measurement object", kRotMotionLabel, {5, 40, 75, 8})
            .ComboBox(kRotMotionList, {85, 38, 140, 100}, list)
            .AutoRadioButton("Speed settings", kRotSpeedRadio, {5, 56, 80, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("Acceleration settings", kRotAccelerationRadio, {90, 56, 100, 10})
            .LText("Scale by:", -1, {5, 72, 35, 8})
            .AutoCheckBox("Turn", kRotTurnCheck, {45, 71, 40, 10}, WS_GROUP | WS_TABSTOP)
            .AutoCheckBox("Grade", kRotGradeCheck, {90, 71, 40, 10})
            .AutoRadioButton("Value", kRotValueRadio, {150, 71, 40, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("Change", kRotChangeRadio, {195, 71, 45, 10})
            .CText("X", kColumnLabels[0], {95, 88, 60, 8})
            .CText("Y", kColumnLabels[1], {160, 88, 60, 8})
            .CText("Z", kColumnLabels[2], {225, 88, 60, 8});
        const char* const rows[CAnimationRotatePage::kRows] = {"Initial delta", "Limit, maximum", "New delta, max",
                                                               "Limit, minimum", "New delta, min"};
        // Rows are 15 units apart from 100 and columns 65 apart from 95, under the three headings.
        // Row 4, axis 2 thus lands at x = 95 + 2 * 65 = 225 and y = 100 + 4 * 15 = 160.
        for (int row = 0; row < CAnimationRotatePage::kRows; ++row) {
            const short y = static_cast<short>(100 + row * 15);
            page.LText(rows[row], kRowLabels[row], {5, static_cast<short>(y + 2), 85, 8});
            for (int axis = 0; axis < 3; ++axis)
                page.EditText(kEdits[row][axis], {static_cast<short>(95 + axis * 65), y, 60, 12}, edit);
        }
        page.CText("Maximum", -1, {95, 180, 95, 8})
            .CText("Minimum", -1, {195, 180, 95, 8})
            .LText("Action", -1, {5, 194, 85, 8})
            .ComboBox(kRotActionMaxList, {95, 192, 95, 80}, list | WS_GROUP)
            .ComboBox(kRotActionMinList, {195, 192, 95, 80}, list)
            .LText("Next phase", kRotNextPhaseLabel, {5, 210, 85, 8})
            .ComboBox(kRotNextMaxList, {95, 208, 95, 80}, list)
            .ComboBox(kRotNextMinList, {195, 208, 95, 80}, list)
            .AutoCheckBox("Maintain speed", kRotMaintainMaxCheck, {95, 226, 95, 10})
            .AutoCheckBox("Maintain speed", kRotMaintainMinCheck, {195, 226, 95, 10})
            .Register();
        // A caption already in the string table wins; the text here only fills a gap.
        for (const auto& [id, text] : {std::pair<UINT, const char*>{kRotateCaption, "Rotate"}, {kTranslateCaption, "Translate"}}) {
            if (!StringTable::Contains(id))
                StringTable::Set(id, text);
        }
        return true;
    }();
    (void)registered;
}

// The record's fields behind the shown set.
struct CAnimationRotatePage::SetFields {
    WZVector3* rows[kRows];
    int* actionMax;
    int* actionMin;
    CString* nextMax;
    CString* nextMin;
    bool* maintainMax;
    bool* maintainMin;
};

// The first three ids are written out and must stay equal to kEdits[kInitial]. Edits of the other
// rows have no entry, as their text is picked up by UpdateData when Store runs.
BEGIN_MESSAGE_MAP(CAnimationRotatePage, CPropertyPage)
    ON_EN_CHANGE(3322, OnInitialDelta)
    ON_EN_CHANGE(3332, OnInitialDelta)
    ON_EN_CHANGE(3333, OnInitialDelta)
    ON_BN_CLICKED(kRotSpeedRadio, OnSetChosen)
    ON_BN_CLICKED(kRotAccelerationRadio, OnSetChosen)
    ON_CBN_SELCHANGE(kRotActionMaxList, OnActionChanged)
    ON_CBN_SELCHANGE(kRotActionMinList, OnActionChanged)
    ON_BN_CLICKED(kRotTurnCheck, OnTurn)
    ON_BN_CLICKED(kRotGradeCheck, OnGrade)
    ON_CBN_SELCHANGE(kRotReferenceList, OnEdited)
    ON_CBN_SELCHANGE(kRotMotionList, OnEdited)
END_MESSAGE_MAP()

CAnimationRotatePage::CAnimationRotatePage(WZAnimationData* record, WZGroup* group, CDocInfo* doc)
    : CPropertyPage(kTemplate, record->mKind == WZAnimationData::kMove ? kTranslateCaption : kRotateCaption),
      mRecord(record), mGroup(group), mDoc(doc)
{
    LoadAnimationRotateResources();
}

bool CAnimationRotatePage::IsMove() const
{
    return mRecord->mKind == WZAnimationData::kMove;
}

// True for a move in a group that is rolling stock. Load and UpdateControls then rename the first
// row and the last column, hide the middle column and lock the object lists.
bool CAnimationRotatePage::CarStart() const
{
    return IsMove() && mGroup->IsRollingStock();
}

// Chooses by mAccelerationSet, so that member has to be right before the call, and pointers
// obtained earlier stay with the old set after it changes. In the acceleration set the limits are
// velocities; in the speed set they are positions. Although the method is const, writing through
// the result changes the record.
CAnimationRotatePage::SetFields CAnimationRotatePage::Shown() const
{
    WZAnimationData& r = *mRecord;
    if (mAccelerationSet != 0) {
        return {{&r.mInitialAcceleration, &r.mVelocityMax, &r.mNewAccelerationMax, &r.mVelocityMin, &r.mNewAccelerationMin},
                &r.mVelocityEndActionMax, &r.mVelocityEndActionMin, &r.mNextPhaseVelocityMax, &r.mNextPhaseVelocityMin,
                &r.mMaintain[WZAnimationData::kVelocityMax], &r.mMaintain[WZAnimationData::kVelocityMin]};
    }
    return {{&r.mInitialVelocity, &r.mLimitMaxVec, &r.mNewVelocityMax, &r.mLimitMinVec, &r.mNewVelocityMin},
            &r.mEndActionMax, &r.mEndActionMin, &r.mNextPhaseMax, &r.mNextPhaseMin,
            &r.mMaintain[WZAnimationData::kPositionMax], &r.mMaintain[WZAnimationData::kPositionMin]};
}

// Load, ReadValues and OnInitialDelta all take the format of a cell from here. Text made with one
// kind or offset and read with another would come back as a different number.
qvx::ui::StepValueFormat CAnimationRotatePage::FormatOf(Row row, int axis) const
{
    qvx::ui::StepValueFormat format;
    format.direction = qvx::ui::PreferredRotationDirection();
    // In printf terms this is three significant digits, 12.3456 becoming 12.3. Such text cannot
    // restore the stored number, which is why cells the user left alone are not parsed.
    format.format = "%.3lg";
    const bool limit = row == kLimitMax || row == kLimitMin;
    if (!IsMove()) {
        format.kind = limit ? qvx::ui::StepValueFormat::kHeading : qvx::ui::StepValueFormat::kAngle;
        return format;
    }
    format.kind = qvx::ui::StepValueFormat::kLength;
    // Limits and new deltas of a move are places in the document's coordinates.
    if (row != kInitial)
        format.offset = Component(mDoc->mDisplayOrigin, axis);
    return format;
}

// Works in both directions: UpdateData(FALSE) fills the controls and UpdateData(TRUE) reads them.
// The cells of the grid travel as raw text, because turning them into numbers needs FormatOf and
// the document; ReadValues does that later.
void CAnimationRotatePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kRotPeriodEdit, mPeriod);
    // MFC wants the check directly after the exchange of the same field, since a failure puts the
    // focus on the control exchanged last. UpdateData(TRUE) then returns FALSE and Store stops.
    DDV_MinMaxInt(pDX, mPeriod, 0, kMaxPeriod);
    DDX_Check(pDX, kRotHiddenCheck, mHidden);
    DDX_Radio(pDX, kRotSpeedRadio, mAccelerationSet);
    DDX_Check(pDX, kRotTurnCheck, mTurn);
    DDX_Check(pDX, kRotGradeCheck, mGrade);
    DDX_Radio(pDX, kRotValueRadio, mByChange);
    DDX_CBIndex(pDX, kRotActionMaxList, mActionMax);
    DDX_CBIndex(pDX, kRotActionMinList, mActionMin);
    DDX_Check(pDX, kRotMaintainMaxCheck, mMaintainMax);
    DDX_Check(pDX, kRotMaintainMinCheck, mMaintainMin);
    for (int row = 0; row < kRows; ++row) {
        for (int axis = 0; axis < 3; ++axis)
            DDX_Text(pDX, kEdits[row][axis], mTexts[row][axis]);
    }
}

BOOL CAnimationRotatePage::OnInitDialog()
{
    // The base call already runs a data exchange, but the action lists are still empty at that
    // moment. Their selection takes effect with the exchange in Load, which therefore has to come
    // after the filling.
    CPropertyPage::OnInitDialog();
    for (int list : {kRotActionMaxList, kRotActionMinList}) {
        for (int action = kRotNoLimit; action <= kRotHoldPosition; ++action)
            SendDlgItemMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(qvx::EndActionPageText(action)));
    }
    FillLists();
    Load();
    return TRUE;
}

// Runs once, from OnInitDialog, and adds without clearing, so a second call would double the rows.
// Object rows carry a bare pointer as item data; the group's members have to outlive the dialog.
void CAnimationRotatePage::FillLists()
{
    const auto add = [this](int id, WZObject& object, int selectedNumber) {
        CString name;
        object.GetDisplayName(name);
        const auto row = SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        SendDlgItemMessage(id, CB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&object));
        // A stored number of 0 selects nothing, and neither does one that matches no listed
        // member. The list then has no current row, and Store leaves the record's number as it
        // was.
        if (selectedNumber != 0 && object.GetNumber() == selectedNumber)
            SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    };
    // Looks at the group's own member list, one level deep. Reference objects are lines and
    // points; the second list has the same restriction for a turn but takes any member for a move.
    for (POSITION pos = mGroup->Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mGroup->Members().GetNext(pos));
        const bool lineOrPoint = member->GetKind() == qvx::kKindLine || member->GetKind() == qvx::kKindPoint;
        if (lineOrPoint)
            add(kRotReferenceList, *member, mRecord->mReferenceNumber);
        if (lineOrPoint || IsMove())
            add(kRotMotionList, *member, mRecord->mMotionNumber);
    }
    // Collects each phase name once, in the order in which the group's records are met.
    std::vector<CString> phases;
    qvx::ForEachAnimationData(*mGroup, [&](const WZAnimationData& record) {
        if (std::find(phases.begin(), phases.end(), record.mPhase) == phases.end())
            phases.push_back(record.mPhase);
    });
    // The edited record's own phase is offered even when the walk did not come across it.
    if (std::find(phases.begin(), phases.end(), mRecord->mPhase) == phases.end())
        phases.push_back(mRecord->mPhase);
    for (int id : {kRotNextMaxList, kRotNextMinList}) {
        for (const CString& phase : phases)
            SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(phase.GetString()));
    }
}

// Redraws the page from the record and so discards whatever was typed since the last Store;
// handlers that run in the middle of editing call Store first.
void CAnimationRotatePage::Load()
{
    // Filling the edits makes them send change notifications, which would bring OnInitialDelta in
    // while members and controls are only half updated. The flag turns it away.
    mLoading = true;
    const WZAnimationData& r = *mRecord;
    mPeriod = r.mPeriod;
    mHidden = r.mHidden ? 1 : 0;
    // Has to be set before Shown is called below, because it decides which fields are read.
    mAccelerationSet = r.mStoredFlag ? 1 : 0;
    mTurn = r.mScaleByTurn ? 1 : 0;
    mGrade = r.mScaleByGrade ? 1 : 0;
    mByChange = r.mScaleByChange ? 1 : 0;
    const SetFields set = Shown();
    // Keeps the code within the five rows of the list: a stored 7 shows as row 4 and a stored -1
    // as row 0. The next Store writes the clamped code back.
    mActionMax = std::clamp(*set.actionMax, 0, static_cast<int>(kRotHoldPosition));
    mActionMin = std::clamp(*set.actionMin, 0, static_cast<int>(kRotHoldPosition));
    mMaintainMax = *set.maintainMax ? 1 : 0;
    mMaintainMin = *set.maintainMin ? 1 : 0;
    for (int row = 0; row < kRows; ++row) {
        for (int axis = 0; axis < 3; ++axis) {
            mTexts[row][axis] = qvx::ui::StepValueText(FormatOf(static_cast<Row>(row), axis),
                                                       Component(*set.rows[row], axis), *mDoc);
            mShownTexts[row][axis] = mTexts[row][axis];
        }
    }
    UpdateData(FALSE);
    // Clears the selection and picks the stored phase only for the change-phase action. With no
    // row selected, Store keeps the record's phase name, so it reappears if the user returns to
    // that action.
    const auto selectPhase = [this](int id, int action, const CString& phase) {
        SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (action == kRotChangePhase)
            SendDlgItemMessage(id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(phase.GetString()));
    };
    selectPhase(kRotNextMaxList, mActionMax, *set.nextMax);
    selectPhase(kRotNextMinList, mActionMin, *set.nextMin);
    SetDlgItemText(kRotMotionLabel, IsMove() ? "Motion object" : "Measurement object");
    SetDlgItemText(kRotInitialLabel, CarStart() ? "Starting" : "Initial delta");
    SetDlgItemText(kColumnLabels[0], IsMove() ? "X" : "Angle");
    SetDlgItemText(kColumnLabels[2], CarStart() ? "Height" : "Z");
    for (int id : {kRotReferenceLabel, kRotReferenceList, kRotMotionLabel, kRotMotionList})
        GetDlgItem(id)->EnableWindow(!CarStart());
    mLoading = false;
    UpdateControls();
}

// Works from the action members and the record's initial values, not from the text on screen, so
// both must be current before the call.
void CAnimationRotatePage::UpdateControls()
{
    const SetFields set = Shown();
    // A turn shows its angle alone; a car's start has no sideways column and only a starting height.
    const auto shownAt = [this](int row, int axis) {
        if (!IsMove())
            return axis == 0;
        if (CarStart())
            return axis == 0 || (axis == 2 && row == kInitial);
        return true;
    };
    for (int axis = 0; axis < 3; ++axis) {
        // A column whose initial value is 0 has its limits and new deltas locked, whatever the
        // actions are. With a maximum action of 3 and initial values 5, 0, 0, the maximum limit is
        // open in the first column alone, and the maximum new delta is locked in all three.
        const bool counts = Component(*set.rows[kInitial], axis) != 0.0;
        const bool enabled[kRows] = {true, mActionMax != kRotNoLimit && counts, mActionMax == kRotSetNewDelta && counts,
                                     mActionMin != kRotNoLimit && counts, mActionMin == kRotSetNewDelta && counts};
        for (int row = 0; row < kRows; ++row) {
            CWnd* control = GetDlgItem(kEdits[row][axis]);
            control->ShowWindow(shownAt(row, axis) ? SW_SHOW : SW_HIDE);
            control->EnableWindow(enabled[row]);
        }
        // The heading follows the first row, the only one in which a car's height column is
        // visible.
        GetDlgItem(kColumnLabels[axis])->ShowWindow(shownAt(kInitial, axis) ? SW_SHOW : SW_HIDE);
    }
    GetDlgItem(kRotLimitMaxLabel)->EnableWindow(mActionMax != kRotNoLimit);
    GetDlgItem(kRotNewMaxLabel)->EnableWindow(mActionMax == kRotSetNewDelta);
    GetDlgItem(kRotLimitMinLabel)->EnableWindow(mActionMin != kRotNoLimit);
    GetDlgItem(kRotNewMinLabel)->EnableWindow(mActionMin == kRotSetNewDelta);
    GetDlgItem(kRotNextMaxList)->EnableWindow(mActionMax == kRotChangePhase);
    GetDlgItem(kRotMaintainMaxCheck)->EnableWindow(mActionMax == kRotChangePhase);
    GetDlgItem(kRotNextMinList)->EnableWindow(mActionMin == kRotChangePhase);
    GetDlgItem(kRotMaintainMinCheck)->EnableWindow(mActionMin == kRotChangePhase);
    GetDlgItem(kRotNextPhaseLabel)->EnableWindow(mActionMax == kRotChangePhase || mActionMin == kRotChangePhase);
}

// Expects texts fresh from UpdateData(TRUE). Each result starts as the record's own number and is
// replaced only where the text differs from the one shown, so rounding for display does not reach
// the record. After a failure the array is partly filled and the caller drops it.
bool CAnimationRotatePage::ReadValues(std::array<std::array<double, 3>, kRows>& values)
{
    const SetFields set = Shown();
    for (int row = 0; row < kRows; ++row) {
        for (int axis = 0; axis < 3; ++axis) {
            values[row][axis] = Component(*set.rows[row], axis);
            if (mTexts[row][axis] == mShownTexts[row][axis])
                continue;
            if (!qvx::ui::ParseStepValue(FormatOf(static_cast<Row>(row), axis), mTexts[row][axis], *mDoc,
                                         values[row][axis])) {
                mDoc->Services().MessageBoxOf(5364u, MB_OK);
                GotoDlgCtrl(GetDlgItem(kEdits[row][axis]));
                return false;
            }
        }
    }
    return true;
}

// Does everything that can be refused first and the assignments afterwards, so a false result
// leaves the record untouched.
bool CAnimationRotatePage::Store()
{
    // The set shown is the one the record remembers until the switch is stored.
    const int shownSet = mRecord->mStoredFlag ? 1 : 0;
    if (!UpdateData(TRUE))
        return false;
    const int chosenSet = mAccelerationSet;
    // UpdateData has just put the clicked radio button into this member, while the edits still
    // hold the previous set. Going back for a moment makes Shown address the fields the numbers
    // belong to. With speed shown and Acceleration clicked, shownSet is 0 and chosenSet 1: the
    // texts go to the speed fields, and the flag becomes true only at the end.
    mAccelerationSet = shownSet;
    std::array<std::array<double, 3>, kRows> values{};
    if (!ReadValues(values)) {
        mAccelerationSet = chosenSet;
        return false;
    }
    WZAnimationData& r = *mRecord;
    const SetFields set = Shown();
    for (int row = 0; row < kRows; ++row) {
        for (int axis = 0; axis < 3; ++axis)
            Component(*set.rows[row], axis) = values[row][axis];
    }
    *set.actionMax = mActionMax;
    *set.actionMin = mActionMin;
    *set.maintainMax = mMaintainMax != 0;
    *set.maintainMin = mMaintainMin != 0;
    const auto phaseOf = [this](int id, CString& phase) {
        const auto row = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
        if (row >= 0)
            static_cast<CComboBox*>(GetDlgItem(id))->GetLBText(row, phase);
    };
    phaseOf(kRotNextMaxList, *set.nextMax);
    phaseOf(kRotNextMinList, *set.nextMin);
    r.mPeriod = mPeriod;
    r.mHidden = mHidden != 0;
    r.mScaleByTurn = mTurn != 0;
    r.mScaleByGrade = mGrade != 0;
    r.mScaleByChange = mByChange != 0;
    const auto numberOf = [this](int id, int& number) {
        const auto row = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
        if (row < 0)
            return;
        auto* object = reinterpret_cast<WZObject*>(SendDlgItemMessage(id, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        if (object != nullptr)
            number = object->GetNumber();
    };
    numberOf(kRotReferenceList, r.mReferenceNumber);
    numberOf(kRotMotionList, r.mMotionNumber);
    mAccelerationSet = chosenSet;
    r.mStoredFlag = chosenSet != 0;
    return true;
}

// Runs when OK is pressed, as the sheet has no Apply button. Returning FALSE keeps the sheet open
// so that the user can correct the value.
BOOL CAnimationRotatePage::OnApply()
{
    if (!Store())
        return FALSE;
    return CPropertyPage::OnApply();
}

// Keeps the record's initial values in step with the typing, because UpdateControls locks or opens
// the limit edits by them. Typing 5 over a 0 stores 5 at once and opens that column's limits where
// an action uses them.
void CAnimationRotatePage::OnInitialDelta()
{
    if (mLoading)
        return;
    SetModified();
    const SetFields set = Shown();
    for (int axis = 0; axis < 3; ++axis) {
        CString text;
        GetDlgItemText(kEdits[kInitial][axis], text);
        if (text == mShownTexts[kInitial][axis])
            continue;
        double value = 0.0;
        // Half-typed numbers wait for the next key.
        if (!qvx::ui::ParseStepValue(FormatOf(kInitial, axis), text, *mDoc, value))
            continue;
        Component(*set.rows[kInitial], axis) = value;
        // From here on ReadValues regards this text as unchanged and takes the number already in
        // the record.
        mShownTexts[kInitial][axis] = text;
    }
    UpdateControls();
}

// Store writes to the set that was on screen and records the newly chosen one, which Load then
// shows. If Store refuses, Load is skipped and the rejected text stays for correction.
void CAnimationRotatePage::OnSetChosen()
{
    SetModified();
    if (Store())
        Load();
}

// Going through the record lets Load select the stored next phase when the action becomes change
// phase, and clear that list otherwise.
void CAnimationRotatePage::OnActionChanged()
{
    SetModified();
    if (Store())
        Load();
}

// Turn and Grade exclude each other, but both may be off. CheckDlgButton sends no click
// notification, so clearing one box does not run the other's handler. The members follow when
// Store reads the page.
void CAnimationRotatePage::OnTurn()
{
    if (IsDlgButtonChecked(kRotTurnCheck) == BST_CHECKED)
        CheckDlgButton(kRotGradeCheck, BST_UNCHECKED);
    SetModified();
}

void CAnimationRotatePage::OnGrade()
{
    if (IsDlgButtonChecked(kRotGradeCheck) == BST_CHECKED)
        CheckDlgButton(kRotTurnCheck, BST_UNCHECKED);
    SetModified();
}

// Serves both object lists, and its message map entry passes no id, so the control with the focus
// tells which list was used. With the focus elsewhere the page is marked modified and nothing is
// flashed.
void CAnimationRotatePage::OnEdited()
{
    SetModified();
    const int id = GetFocus() != nullptr ? GetFocus()->GetDlgCtrlID() : 0;
    if (id != kRotReferenceList && id != kRotMotionList)
        return;
    const auto row = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
    if (row < 0)
        return;
    auto* object = reinterpret_cast<WZObject*>(SendDlgItemMessage(id, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    if (object == nullptr)
        return;
    WZVector3 centre;
    object->GetCenter(centre);
    mDoc->Services().ShowShrinkingCircle(centre, kRotFlashColour);
}

bool ShowAnimationRotateSheet(WZAnimationData& record, WZGroup& group, CWnd* parent)
{
    auto* doc = dynamic_cast<CDocInfo*>(group.GetDocument());
    // The cast also gives null for a group without a document. The page needs one for its formats,
    // its messages and the flashing circle.
    if (doc == nullptr || (record.mKind != WZAnimationData::kRotate && record.mKind != WZAnimationData::kMove))
        return false;
    CString title;
    title.Format("Animation step in Phase \"%s\"", record.mPhase.GetString());
    CPropertySheet sheet(title, parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CAnimationRotatePage page(&record, &group, doc);
    sheet.AddPage(&page);
    // Handlers have written to the record while the sheet was open, so its contents may have
    // changed even when this returns false.
    return sheet.DoModal() == IDOK;
}
