/*
 * Shows one WZAnimation step of the turn or move kind on a property page; a script step goes to a
 * text editor instead. Load moves the record into members, controls and drop-down lists, and Store
 * validates the page and writes it back. A change that alters what the lists offer runs Store and
 * then Load, so the page is redrawn from the record. The five step values are held as text, with
 * mShown keeping what was displayed so that only edited ones are parsed. Scale and virtual-move
 * clicks update members and enabled states without touching the record.
 */
#include "ui/animation/AnimationSetupPage.h"

#include "animation/GroupPhases.h"
#include "animation/GroupRecords.h"
#include "animation/WZAnimation.h"
#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/FileDialog.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/TextEditorDlg.h"
#include "ui/dialogs/ValueEntryDialogs.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CAnimationSetupPage, CPropertyPage)

namespace {

enum : int {
    kDescriptionEdit = 3174, kMotionList = 3470, kAxisList = 3328, kIndexList = 3324, kAlignList = 3326,
    kPrimaryCheck = 3419, kSubgroupsCheck = 3416, kHiddenCheck = 3114, kIndependentCheck = 3417,
    kVirtualCheck = 3418, kPeriodEdit = 3321, kPeriodLabel = 3371, kJointList = 3338, kDeltaEdit = 3467,
    kDeltaLabel = 3384, kAccelerationEdit = 3330, kDecelerationEdit = 3331, kTurnCheck = 3605,
    kGradeCheck = 3606, kSpeedCheck = 3607, kThrottleCheck = 3610, kValueRadio = 3609, kChangeRadio = 3608,
    kActionMinList = 3337, kActionMaxList = 3336, kLimitMinEdit = 2808, kLimitMaxEdit = 2811,
    kLimitLabel = 3343, kNewDeltaMinEdit = 3469, kNewDeltaMaxEdit = 3468, kNewDeltaLabel = 3348,
    kNextPhaseMinList = 3353, kNextPhaseMaxList = 3355, kNextPhaseLabel = 3367, kMaintainMinCheck = 3113,
    kMaintainMaxCheck = 3112, kScriptEdit = 3755, kCustomEditorButton = 3756, kSelectEditorButton = 3760,
    kIndexLabel = 3370, kMotionLabel = 3373,
};

// Each value is also the row of that action in both action lists, so these numbers and the order
// in which OnInitDialog adds the rows have to agree.
enum Action { kNoLimit = 0, kStopAnimation = 1, kSetNewDelta = 2, kChangePhase = 3, kHoldPosition = 4 };

// Indexed by Value, the index that Field, mTexts and mShown share. Maximum comes before minimum
// here, although the page has the minimum column on the left.
constexpr int kValueEdits[CAnimationSetupPage::kValues] = {kDeltaEdit, kLimitMaxEdit, kLimitMinEdit, kNewDeltaMaxEdit,
                                                           kNewDeltaMinEdit};
// The order is shared with the lists that FillMotionLists fills and with the number fields in
// StoreObjectLists. Changing it in one place would store, say, an axis object as the motion
// object.
constexpr int kObjectLists[qvx::MotionLists::kLists] = {kMotionList, kAxisList, kIndexList, kAlignList};
constexpr int kMaxTime = 50000;
// In COLORREF order the blue and green bytes are full and the red one is zero, which gives cyan.
constexpr COLORREF kFlashColour = 0xFFFF00;

void RegisterSetupTemplate()
{
    // The static drives a one-time initialisation: the first page constructed registers the
    // template and later ones find it done.
    static const bool registered = [] {
        constexpr DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        constexpr DWORD edit = ES_AUTOHSCROLL | WS_TABSTOP;
        uikit::DialogTemplateBuilder page(CAnimationSetupPage::kTemplate, "Motion", 330, 290);
        // Value carries WS_GROUP to open the radio group that DDX_Radio counts, so Value is 0 and
        // Change is 1. ES_WANTRETURN on the script edit lets Enter start a new line instead of
        // pressing the sheet's default button.
        page.Page()
            .Font(8, "MS Sans Serif")
            .LText("Name (opt)", -1, {5, 7, 60, 8})
            .EditText(kDescriptionEdit, {70, 5, 115, 12}, edit)
            .LText("Motion object", kMotionLabel, {5, 23, 60, 8})
            .ComboBox(kMotionList, {70, 21, 115, 100}, list)
            .LText("Axis object", -1, {5, 39, 60, 8})
            .ComboBox(kAxisList, {70, 37, 115, 100}, list)
            .LText("Index object", kIndexLabel, {5, 55, 60, 8})
            .ComboBox(kIndexList, {70, 53, 115, 100}, list)
            .LText("Align-to object", -1, {5, 71, 60, 8})
            .ComboBox(kAlignList, {70, 69, 115, 100}, list)
            .AutoCheckBox("Primary animation of this phase", kPrimaryCheck, {195, 5, 130, 10})
            .AutoCheckBox("Include subgroups in drop-downs", kSubgroupsCheck, {195, 18, 130, 10})
            .AutoCheckBox("Do not show in Animation Bar", kHiddenCheck, {195, 31, 130, 10})
            .AutoCheckBox("Independent motion", kIndependentCheck, {195, 44, 130, 10})
            .AutoCheckBox("Reset leaving 3D (virtual move)", kVirtualCheck, {195, 57, 130, 10})
            .LText("MS per frame", kPeriodLabel, {5, 89, 60, 8})
            .EditText(kPeriodEdit, {70, 87, 45, 12}, edit)
            .LText("Joint", -1, {195, 89, 25, 8})
            .ComboBox(kJointList, {225, 87, 100, 60}, list | WS_DISABLED)
            .LText("Initial delta", kDeltaLabel, {5, 106, 60, 8})
            .EditText(kDeltaEdit, {70, 104, 60, 12}, edit)
            .LText("Acceleration", -1, {140, 106, 45, 8})
            .EditText(kAccelerationEdit, {185, 104, 40, 12}, edit)
            .LText("Deceleration", -1, {235, 106, 45, 8})
            .EditText(kDecelerationEdit, {280, 104, 40, 12}, edit)
            .AutoCheckBox("Turn", kTurnCheck, {12, 130, 40, 10}, WS_GROUP | WS_TABSTOP)
            .AutoCheckBox("Grade", kGradeCheck, {55, 130, 40, 10})
            .AutoCheckBox("Speed", kSpeedCheck, {98, 130, 40, 10})
            .AutoCheckBox("Throttle", kThrottleCheck, {141, 130, 45, 10})
            .AutoRadioButton("Value", kValueRadio, {210, 130, 40, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("Change", kChangeRadio, {255, 130, 45, 10})
            .LText("Limit", -1, {90, 150, 60, 8})
            .LText("Maximum", -1, {200, 150, 60, 8})
            .LText("Action at limit", -1, {5, 163, 80, 8})
            .ComboBox(kActionMinList, {90, 161, 100, 80}, list | WS_GROUP)
            .ComboBox(kActionMaxList, {200, 161, 100, 80}, list)
            .LText("Limit distance", kLimitLabel, {5, 179, 80, 8})
            .EditText(kLimitMinEdit, {90, 177, 100, 12}, edit)
            .EditText(kLimitMaxEdit, {200, 177, 100, 12}, edit)
            .LText("New delta", kNewDeltaLabel, {5, 195, 80, 8})
            .EditText(kNewDeltaMinEdit, {90, 193, 100, 12}, edit)
            .EditText(kNewDeltaMaxEdit, {200, 193, 100, 12}, edit)
            .LText("Next phase", kNextPhaseLabel, {5, 211, 80, 8})
            .ComboBox(kNextPhaseMinList, {90, 209, 100, 80}, list)
            .ComboBox(kNextPhaseMaxList, {200, 209, 100, 80}, list)
            .AutoCheckBox("Maintain speed", kMaintainMinCheck, {90, 225, 100, 10})
            .AutoCheckBox("Maintain speed", kMaintainMaxCheck, {200, 225, 100, 10})
            .LText("Script", -1, {5, 240, 60, 8})
            .EditText(kScriptEdit, {5, 250, 255, 36},
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP)
            .PushButton("Custom\n Editor...", kCustomEditorButton, {265, 250, 60, 20}, BS_MULTILINE | WS_TABSTOP)
            .PushButton("Select...", kSelectEditorButton, {265, 273, 60, 13}, WS_TABSTOP)
            // Last, so that it is drawn behind the switches it frames.
            .GroupBox("Scale by", -1, {5, 120, 320, 24})
            .Register();
        return true;
    }();
    (void)registered;
}

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3. The clamp comes first because lround
// gives no dependable result for a value beyond the range of long; 1e9 also fits a 32-bit int,
// which ends at 2147483647.
int Rounded(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9)));
}

} // namespace

// ON_CONTROL_RANGE hands the control's id to the handler, which ON_CBN_SELCHANGE does not. Each
// object list therefore has a range of a single id, and all four share OnObjectChosen.
BEGIN_MESSAGE_MAP(CAnimationSetupPage, CPropertyPage)
    ON_BN_CLICKED(kVirtualCheck, OnVirtualMove)
    ON_BN_CLICKED(kTurnCheck, OnScaleBy)
    ON_BN_CLICKED(kGradeCheck, OnScaleBy)
    ON_BN_CLICKED(kSpeedCheck, OnScaleBy)
    ON_BN_CLICKED(kThrottleCheck, OnScaleBy)
    ON_BN_CLICKED(kSubgroupsCheck, OnReloadingChange)
    ON_CBN_SELCHANGE(kActionMinList, OnReloadingChange)
    ON_CBN_SELCHANGE(kActionMaxList, OnReloadingChange)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kIndexList, kIndexList, OnObjectChosen)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kAlignList, kAlignList, OnObjectChosen)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kAxisList, kAxisList, OnObjectChosen)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kMotionList, kMotionList, OnObjectChosen)
    ON_BN_CLICKED(kCustomEditorButton, OnCustomEditor)
    ON_BN_CLICKED(kSelectEditorButton, OnSelectEditor)
    ON_EN_CHANGE(kDeltaEdit, OnEdited)
END_MESSAGE_MAP()

CAnimationSetupPage::CAnimationSetupPage(WZAnimation* record, WZGroup* group, CDocInfo* doc)
    : CPropertyPage(kTemplate), mRecord(record), mGroup(group), mDoc(doc)
{
    RegisterSetupTemplate();
}

qvx::ui::StepValueFormat CAnimationSetupPage::FormatOf(Value value) const
{
    qvx::ui::StepValueFormat format;
    format.direction = qvx::ui::PreferredRotationDirection();
    // The other branch means a turn, because ShowAnimationSetupSheet opens the page for no further
    // kind.
    if (mRecord->mKind == WZAnimation::kMove)
        format.kind = qvx::ui::StepValueFormat::kLength;
    else
        format.kind = value == kDelta ? qvx::ui::StepValueFormat::kAngle : qvx::ui::StepValueFormat::kHeading;
    return format;
}

// Returns a reference into the record, so assigning to the result stores the value. kDelta has no
// case of its own and comes through default.
double& CAnimationSetupPage::Field(Value value) const
{
    switch (value) {
    case kLimitMax: return mRecord->mLimitMax;
    case kLimitMin: return mRecord->mLimitMin;
    case kNewDeltaMax: return mRecord->mNewDeltaMax;
    case kNewDeltaMin: return mRecord->mNewDeltaMin;
    default: return mRecord->mDelta;
    }
}

// The five step values pass through as plain text, since reading them takes the format and the
// document; Store does that after the exchange.
void CAnimationSetupPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kDescriptionEdit, mDescription);
    DDX_Text(pDX, kScriptEdit, mScript);
    DDX_Text(pDX, kPeriodEdit, mPeriod);
    DDX_Text(pDX, kAccelerationEdit, mAcceleration);
    // A figure outside 0 to 50000 makes UpdateData(TRUE) return FALSE once MFC has told the user.
    // Store stops there, and so does OnCustomEditor.
    DDV_MinMaxInt(pDX, mAcceleration, 0, kMaxTime);
    DDX_Text(pDX, kDecelerationEdit, mDeceleration);
    DDV_MinMaxInt(pDX, mDeceleration, 0, kMaxTime);
    DDX_CBIndex(pDX, kJointList, mJoint);
    DDX_CBIndex(pDX, kActionMaxList, mActionMax);
    DDX_CBIndex(pDX, kActionMinList, mActionMin);
    DDX_Check(pDX, kPrimaryCheck, mPrimary);
    DDX_Check(pDX, kSubgroupsCheck, mIncludeSubgroups);
    DDX_Check(pDX, kHiddenCheck, mHidden);
    DDX_Check(pDX, kIndependentCheck, mIndependent);
    DDX_Check(pDX, kVirtualCheck, mVirtualMove);
    DDX_Check(pDX, kTurnCheck, mTurn);
    DDX_Check(pDX, kGradeCheck, mGrade);
    DDX_Check(pDX, kSpeedCheck, mSpeed);
    DDX_Check(pDX, kThrottleCheck, mThrottle);
    DDX_Radio(pDX, kValueRadio, mByChange);
    DDX_Check(pDX, kMaintainMaxCheck, mMaintainMax);
    DDX_Check(pDX, kMaintainMinCheck, mMaintainMin);
    for (int value = 0; value < kValues; ++value)
        DDX_Text(pDX, kValueEdits[value], mTexts[value]);
}

BOOL CAnimationSetupPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The row number is what the record stores as its joint, 0 to 2 in this order, and Load clamps
    // to the same range.
    for (const char* joint : {"None", "Ball and Socket", "Universal"})
        SendDlgItemMessage(kJointList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(joint));
    // Both lists have to be full before Load runs, as its data exchange selects their rows by
    // number.
    for (int list : {kActionMinList, kActionMaxList}) {
        for (int action = kNoLimit; action <= kHoldPosition; ++action)
            SendDlgItemMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(qvx::EndActionPageText(action)));
    }
    Load();
    return TRUE;
}

// The order matters: members first, then UpdateData(FALSE) to show them, and the list fillers
// last, since they read mIncludeSubgroups and the two action members. It can be repeated while the
// page is open because both fillers clear their lists before adding rows.
void CAnimationSetupPage::Load()
{
    const WZAnimation& r = *mRecord;
    mDescription = r.mName;
    mScript = r.mScript;
    mPeriod = r.mPeriod;
    // The edits show whole numbers, so a stored 12.4 appears as 12. Store compares against the
    // same rounding to tell whether the user changed the figure.
    mAcceleration = Rounded(r.mAcceleration);
    mDeceleration = Rounded(r.mDeceleration);
    mJoint = std::clamp<int>(r.mJoint, 0, 2);
    mActionMax = std::clamp(r.mEndActionMax, 0, static_cast<int>(kHoldPosition));
    mActionMin = std::clamp(r.mEndActionMin, 0, static_cast<int>(kHoldPosition));
    mPrimary = r.mPrimary ? 1 : 0;
    mIncludeSubgroups = r.mIncludeSubgroups ? 1 : 0;
    mHidden = r.mHidden ? 1 : 0;
    mIndependent = r.mIndependentMotion ? 1 : 0;
    mVirtualMove = r.mVirtualMove ? 1 : 0;
    mTurn = r.mScaleByTurn ? 1 : 0;
    mGrade = r.mScaleByGrade ? 1 : 0;
    mSpeed = r.mScaleBySpeed ? 1 : 0;
    mThrottle = r.mScaleByThrottle ? 1 : 0;
    mByChange = r.mScaleByChange ? 1 : 0;
    mMaintainMax = r.mMaintainSpeedMax ? 1 : 0;
    mMaintainMin = r.mMaintainSpeedMin ? 1 : 0;
    for (int value = 0; value < kValues; ++value) {
        mTexts[value] = qvx::ui::StepValueText(FormatOf(static_cast<Value>(value)), Field(static_cast<Value>(value)), *mDoc);
        mShown[value] = mTexts[value];
    }
    UpdateData(FALSE);
    // For a move of rolling stock the motion and index lists are locked, while the axis and
    // align-to lists stay open.
    const bool car = r.mKind == WZAnimation::kMove && mGroup->IsRollingStock();
    SetDlgItemText(kDeltaLabel, car ? "Starting" : "Initial delta");
    for (int id : {kIndexLabel, kIndexList, kMotionLabel, kMotionList})
        GetDlgItem(id)->EnableWindow(!car);
    UpdateControls();
    FillObjectLists();
    FillPhaseLists();
}

// FillMotionLists supplies both the entries and the row to select. The object pointers kept as
// item data are read again by StoreObjectLists and OnObjectChosen, so the objects have to live as
// long as the page shows them.
void CAnimationSetupPage::FillObjectLists()
{
    qvx::MotionLists lists;
    qvx::FillMotionLists(*mRecord, *mGroup, *mGroup, mIncludeSubgroups != 0, lists);
    for (int which = 0; which < qvx::MotionLists::kLists; ++which) {
        const int id = kObjectLists[which];
        SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
        for (const qvx::MotionEntry& entry : lists.lists[which]) {
            const auto row = SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.GetString()));
            SendDlgItemMessage(id, CB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(entry.object));
        }
        SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(lists.selected[which]), 0);
    }
}

// Offers each phase name found in the group's animations once, in the order met, and adds this
// record's own phase if the walk did not yield it.
void CAnimationSetupPage::FillPhaseLists()
{
    std::vector<CString> phases;
    qvx::ForEachAnimation(*mGroup, [&](const WZAnimation& record) {
        if (std::find(phases.begin(), phases.end(), record.mPhase) == phases.end())
            phases.push_back(record.mPhase);
    });
    if (std::find(phases.begin(), phases.end(), mRecord->mPhase) == phases.end())
        phases.push_back(mRecord->mPhase);
    const auto fill = [&](int id, int action, const CString& next, int maintainId, bool maintain) {
        SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
        for (const CString& phase : phases)
            SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(phase.GetString()));
        // With any other action the list has rows but no selection. Store then finds no current
        // row and leaves the record's next phase alone, ready for a later switch back.
        if (action != kChangePhase)
            return;
        SendDlgItemMessage(id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(next.GetString()));
        CheckDlgButton(maintainId, maintain ? BST_CHECKED : BST_UNCHECKED);
    };
    fill(kNextPhaseMaxList, mActionMax, mRecord->mNextPhaseMax, kMaintainMaxCheck, mRecord->mMaintainSpeedMax);
    fill(kNextPhaseMinList, mActionMin, mRecord->mNextPhaseMin, kMaintainMinCheck, mRecord->mMaintainSpeedMin);
}

// Returns false with the record unchanged when an edit fails validation or a step value cannot be
// read. Past those checks nothing is refused any more, so the record is updated as a whole.
bool CAnimationSetupPage::Store()
{
    if (!UpdateData(TRUE))
        return false;
    // Every changed value is read before any is stored: a refused one changes nothing.
    std::array<double, kValues> read{};
    for (int value = 0; value < kValues; ++value) {
        // An untouched value keeps its full stored precision, since the text on screen may be
        // rounded. Its slot in read stays 0, but the later loop skips by the same test and does
        // not store that 0.
        if (mTexts[value] == mShown[value])
            continue;
        if (!qvx::ui::ParseStepValue(FormatOf(static_cast<Value>(value)), mTexts[value], *mDoc, read[value])) {
            mDoc->Services().MessageBoxOf(5364u, MB_OK);
            GotoDlgCtrl(GetDlgItem(kValueEdits[value]));
            return false;
        }
    }
    WZAnimation& r = *mRecord;
    r.mPeriod = mPeriod;
    r.mPrimary = mPrimary != 0;
    r.mIncludeSubgroups = mIncludeSubgroups != 0;
    r.mHidden = mHidden != 0;
    r.mIndependentMotion = mIndependent != 0;
    r.mVirtualMove = mVirtualMove != 0;
    r.mScaleByTurn = mTurn != 0;
    r.mScaleByGrade = mGrade != 0;
    r.mScaleBySpeed = mSpeed != 0;
    r.mScaleByThrottle = mThrottle != 0;
    r.mScaleByChange = mByChange != 0;
    r.mMaintainSpeedMax = mMaintainMax != 0;
    r.mMaintainSpeedMin = mMaintainMin != 0;
    r.mEndActionMax = mActionMax;
    r.mEndActionMin = mActionMin;
    r.mJoint = static_cast<BYTE>(mJoint);
    r.mName = mDescription;
    r.mScript = mScript;
    // Writes only a real edit. With 12.4 stored and 12 on screen the test compares 12 with 12 and
    // the fraction survives; typing 13 replaces it with 13.
    if (mAcceleration != Rounded(r.mAcceleration))
        r.mAcceleration = std::max(mAcceleration, 0);
    if (mDeceleration != Rounded(r.mDeceleration))
        r.mDeceleration = std::max(mDeceleration, 0);
    StoreObjectLists();
    const auto storePhase = [this](int id, CString& phase) {
        const auto row = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
        if (row < 0)
            return;
        CString text;
        static_cast<CComboBox*>(GetDlgItem(id))->GetLBText(row, text);
        phase = text;
    };
    storePhase(kNextPhaseMaxList, r.mNextPhaseMax);
    storePhase(kNextPhaseMinList, r.mNextPhaseMin);
    for (int value = 0; value < kValues; ++value) {
        if (mTexts[value] != mShown[value])
            Field(static_cast<Value>(value)) = read[value];
    }
    // Limits and new deltas are kept as magnitudes, so a typed -30 is stored as 30; the initial
    // delta alone keeps its sign. This has to follow the loop that stores the values and come
    // before the texts are made from them.
    for (Value value : {kLimitMax, kLimitMin, kNewDeltaMax, kNewDeltaMin})
        Field(value) = std::fabs(Field(value));
    // Brings the reference texts up to date but not the controls, which show what was typed until
    // Load runs the exchange. Another Store without a Load would parse such a text again if it
    // differs from the formatted one.
    for (int value = 0; value < kValues; ++value) {
        mTexts[value] = qvx::ui::StepValueText(FormatOf(static_cast<Value>(value)), Field(static_cast<Value>(value)), *mDoc);
        mShown[value] = mTexts[value];
    }
    return true;
}

// Turns each selected row into an object number, with the group itself written as -1 instead of
// its own number. A list without a current row, or a row without an object, leaves its field as it
// was.
void CAnimationSetupPage::StoreObjectLists()
{
    int* numbers[qvx::MotionLists::kLists] = {&mRecord->mMotionNumber, &mRecord->mAxisNumber,
                                              &mRecord->mReferenceNumber, &mRecord->mAlignmentNumber};
    for (int which = 0; which < qvx::MotionLists::kLists; ++which) {
        const int id = kObjectLists[which];
        const auto row = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
        if (row < 0)
            continue;
        auto* object = reinterpret_cast<WZObject*>(SendDlgItemMessage(id, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        if (object != nullptr)
            *numbers[which] = object == mGroup ? -1 : object->GetNumber();
    }
}

// Sets enabled states from the members, the stored delta and the preferences without reading the
// controls, so click handlers bring the members they affect up to date before calling it.
void CAnimationSetupPage::UpdateControls()
{
    const auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
    };
    // Taken from the record, so a typed delta counts once Store has put it there.
    const bool moving = mRecord->mDelta != 0.0;
    // The Value and Change buttons are open only while at least one of the four scale boxes is
    // ticked.
    const bool scaled = mTurn != 0 || mGrade != 0 || mSpeed != 0 || mThrottle != 0;
    enable(kValueRadio, scaled);
    enable(kChangeRadio, scaled);
    enable(kPeriodEdit, mVirtualMove == 0);
    enable(kPeriodLabel, mVirtualMove == 0);
    // For the minimum side, with a delta of 5, action 2 opens the limit and the new delta; action
    // 3 opens the limit, the next phase and Maintain speed; action 0 opens none of them. A delta
    // of 0 locks the limit and new delta edits under each action.
    enable(kLimitMinEdit, mActionMin != kNoLimit && moving);
    enable(kLimitLabel, mActionMin != kNoLimit);
    enable(kLimitMaxEdit, mActionMax != kNoLimit && moving);
    enable(kNewDeltaMinEdit, mActionMin == kSetNewDelta && moving);
    enable(kNewDeltaLabel, mActionMin == kSetNewDelta);
    enable(kNewDeltaMaxEdit, mActionMax == kSetNewDelta && moving);
    enable(kNextPhaseMinList, mActionMin == kChangePhase);
    enable(kMaintainMinCheck, mActionMin == kChangePhase);
    enable(kNextPhaseMaxList, mActionMax == kChangePhase);
    enable(kMaintainMaxCheck, mActionMax == kChangePhase);
    enable(kNextPhaseLabel, mActionMin == kChangePhase || mActionMax == kChangePhase);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The button replaces an existing command, so it stays locked while there are no preferences
    // or the command is empty.
    enable(kSelectEditorButton, prefs != nullptr && !prefs->mEditCommand.IsEmpty());
}

BOOL CAnimationSetupPage::OnApply()
{
    if (!Store())
        return FALSE;
    return CPropertyPage::OnApply();
}

// Reads the one box directly. UpdateData would validate the whole page, and a half-typed number
// elsewhere would get in the way of a simple click.
void CAnimationSetupPage::OnVirtualMove()
{
    mVirtualMove = IsDlgButtonChecked(kVirtualCheck) == BST_CHECKED ? 1 : 0;
    // Ticking the box puts 10 into the period edit, which UpdateControls then locks; mPeriod
    // follows at the next UpdateData(TRUE). Clearing the box opens the edit again and leaves the
    // 10 in it.
    if (mVirtualMove != 0)
        SetDlgItemInt(kPeriodEdit, 10);
    SetModified();
    UpdateControls();
}

// Reads all four boxes because it is not told which one was clicked. Unlike Turn and Grade on the
// older step's page, they may be ticked together.
void CAnimationSetupPage::OnScaleBy()
{
    mTurn = IsDlgButtonChecked(kTurnCheck) == BST_CHECKED ? 1 : 0;
    mGrade = IsDlgButtonChecked(kGradeCheck) == BST_CHECKED ? 1 : 0;
    mSpeed = IsDlgButtonChecked(kSpeedCheck) == BST_CHECKED ? 1 : 0;
    mThrottle = IsDlgButtonChecked(kThrottleCheck) == BST_CHECKED ? 1 : 0;
    SetModified();
    UpdateControls();
}

// Storing first saves typed text that the reload would overwrite. When Store refuses, Load is
// skipped, and the new choice stays on screen beside the value to be corrected.
void CAnimationSetupPage::OnReloadingChange()
{
    SetModified();
    // What the actions enable, and what the lists offer, follow from the stored record.
    if (Store())
        Load();
}

// The choice itself reaches the record later, through Store. A row without an object still marks
// the page modified, but there is no centre to flash.
void CAnimationSetupPage::OnObjectChosen(UINT id)
{
    const auto row = static_cast<int>(SendDlgItemMessage(static_cast<int>(id), CB_GETCURSEL, 0, 0));
    if (row < 0)
        return;
    auto* object = reinterpret_cast<WZObject*>(SendDlgItemMessage(static_cast<int>(id), CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    SetModified();
    if (object == nullptr)
        return;
    WZVector3 centre;
    object->GetCenter(centre);
    mDoc->Services().ShowShrinkingCircle(centre, kFlashColour);
}

void CAnimationSetupPage::OnCustomEditor()
{
    // Fetches what was typed into the small script edit, so that the editor starts from the
    // current text.
    if (!UpdateData(TRUE))
        return;
    // The editor gets a copy. The member and the edit take it over only after OK, and the record
    // waits for Store.
    CString text = mScript;
    CTextEditorDlg editor(&text, this);
    if (editor.DoModal() != IDOK)
        return;
    mScript = text;
    SetDlgItemText(kScriptEdit, mScript);
    SetModified();
}

// Asks for confirmation, then for a program, then for the final command line; declining at one of
// these steps leaves the command as it is.
void CAnimationSetupPage::OnSelectEditor()
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    CString question;
    question.Format("Your current edit command is:\n\n    %s\n\nDo you wish to change it?", prefs->mEditCommand.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All files (*)|*||", this);
    chooser.m_ofn.lpstrTitle = "Select the program to use as your Custom Editor";
    if (chooser.DoModal() == IDOK) {
        // Adds %1 to the chosen path and offers the whole line for editing, so picking
        // C:\Tools\edit.exe proposes C:\Tools\edit.exe %1.
        CGetStringDataDlg entry("Edit the command to invoke the Custom Editor", chooser.GetPathName() + " %1",
                                "Edit Command", this);
        if (entry.DoModal() == IDOK)
            prefs->SetEditCommand(entry.mValue);
    }
    // The Select button depends on the edit command not being empty, so its state is worked out
    // again after a possible change.
    UpdateControls();
}

// The exchange in Load can trigger this too when it changes the delta text. It does no more than
// mark the page, so no loading flag is needed here.
void CAnimationSetupPage::OnEdited()
{
    SetModified();
}

bool ShowAnimationSetupSheet(WZAnimation& record, WZGroup& group, CWnd* parent)
{
    auto* doc = dynamic_cast<CDocInfo*>(group.GetDocument());
    // Handled before the document is tested, so a script can be edited in a group whose document
    // is not a CDocInfo; the page for the other kinds cannot do without one.
    if (record.mKind == WZAnimation::kScript) {
        // Set before the editor opens, so it holds whether or not the user confirms.
        record.mVirtualMove = true;
        CTextEditorDlg editor(&record.mScript, parent);
        return editor.DoModal() == IDOK;
    }
    if (doc == nullptr || (record.mKind != WZAnimation::kRotate && record.mKind != WZAnimation::kMove))
        return false;
    CString title;
    title.Format("Animation step in Phase \"%s\"", record.mPhase.GetString());
    CPropertySheet sheet(title, parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The page keeps bare pointers to the record, the group and the document, and the sheet keeps
    // one to the page. All of them have to last until DoModal returns.
    CAnimationSetupPage page(&record, &group, doc);
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}
