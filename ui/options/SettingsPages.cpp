// The twelve pages of File Settings, each a table of its controls and the document values they show.

#include "document/CDocInfo.h"
#include "document/CustomColors.h"
#include "document/OwnerPasswords.h"
#include "objects/WZLayer.h"
#include "objects/WZSymbol.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "track/turnout/WZTurnoutData.h"
#include "ui/dialogs/CFolderDlg.h"
#include "ui/dialogs/DocumentValueDialogs.h"
#include "ui/dialogs/ValueEntryDialogs.h"
#include "ui/options/CSettingsDlg.h"
#include "ui/options/OptionResources.h"
#include "ui/options/SettingsPage.h"
#include "uikit/controls/WZWellButton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace qvx::options;

namespace {

// Cut and fill angles are stored in radians and shown in degrees; 0.7854 times this is 45.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Profile section for the values ticked as favorites and for the wood style last chosen.
constexpr const char* kFavorites = "Settings";

CString SettingText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Writes plain text with six decimals whatever the document's units, so 0.0123456789 is kept as
// 0.012346. The units page also sends the model scale, a ratio, and the drawing size through here.
void WriteFavoriteLength(const char* name, double metres)
{
    CString text;
    text.Format("%lf", metres);
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kFavorites, name, text);
}

void WriteFavoriteInt(const char* name, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kFavorites, name, value);
}

// Lengths some pages show at their real size whatever the scaled-entry switch says.
class UnscaledEntry {
public:
    // Changes the document itself for as long as the object lives, so the FormatLength and
    // ParseLength calls meant to be unscaled must stand inside its scope. The destructor puts the
    // old switch back on an early return too.
    explicit UnscaledEntry(CDocInfo& doc) : mDoc(doc), mWas(doc.mPrototypeUnits) { doc.mPrototypeUnits = false; }
    ~UnscaledEntry() { mDoc.mPrototypeUnits = mWas; }
    UnscaledEntry(const UnscaledEntry&) = delete;
    UnscaledEntry& operator=(const UnscaledEntry&) = delete;

private:
    CDocInfo& mDoc;
    bool mWas;
};

// A chosen textures folder as the document keeps it: relative to the plan's folder, since a folder
// elsewhere is not written to (a file must not steer where textures go). None when it lies outside.
std::optional<CString> TextureFolderOf(const std::filesystem::path& plan, CString chosen)
{
    chosen.Replace('\\', '/');
    // A plan path without a folder, such as an empty one, gives nothing to be relative to.
    if (!plan.has_parent_path())
        return std::nullopt;
    // Compares the paths as text without touching the disk, so links are not followed. With the
    // plan at /plans/yard.dat, /plans/tex/wood/ gives tex/wood/, /plans itself gives a single dot
    // and /other gives ../other.
    const std::filesystem::path relative =
        std::filesystem::path(std::string(chosen.GetString())).lexically_normal().lexically_relative(
            plan.parent_path().lexically_normal());
    // Empty means the two share no root, such as different drives; a leading .. means the folder
    // lies outside the plan's.
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    std::string text = relative.generic_string();
    // A folder chosen with a closing slash is stored like one without: tex/wood/ becomes tex/wood.
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return CString(text.c_str());
}

// The display styles of both display pages; the last is the strict form of the one before.
constexpr const char* kStyleItems = "Monochrome|Color by layer|Color by object type|Native line colors|Show rail "
                                    "color|Show Questionable Track|Show Questionable Track, strict";
// Index of Show Questionable Track in kStyleItems and also the stored style. Position 6 exists
// just on the page; before storing, the pages turn it into style 5 plus mQuestionableStrict.
constexpr int kQuestionable = 5;
constexpr int kStrictPosition = 6;

// The radio position of a stored style: style 5 with the strict switch is the last position.
int StylePosition(int style, bool strict) { return style == kQuestionable && strict ? kStrictPosition : style; }

// The strict switch a chosen position asks for; nothing chosen keeps the document's.
bool StrictOf(int position, const CDocInfo& doc)
{
    return position < 0 ? doc.mQuestionableStrict : position == kStrictPosition;
}

// When the style became questionable or the strict switch changes, the switch is stored and the
// marks are found anew; true when that happened.
bool StoreStrict(CSettingsDlg& sheet, CDocInfo& doc, int oldStyle, int newStyle, bool strict)
{
    // Goes on when the style turns questionable or the strict switch flips. From 2 to 5 it does;
    // staying at 5 with the same switch, or going from 5 to 2 with strict off, returns false.
    if ((newStyle != kQuestionable || oldStyle == kQuestionable) && strict == doc.mQuestionableStrict)
        return false;
    doc.mQuestionableStrict = strict;
    sheet.Effects().CheckClearances(doc);
    return true;
}

// ------------------------------------------------------------------------------------------ 2D display

constexpr int kHighlightEnds = 2545;
constexpr int kShowStartEnd = 2580;
constexpr int kCircleCentres = 2548;
constexpr int kShowDimensions = 2582;
constexpr int kStyle2D = 2558;
// A radio row's id is its first button and the list holds the rest, in the order of the captions.
// Ids may repeat between pages: 2578 stands on both display pages, so an id has meaning only
// together with its page.
constexpr OptionRow kDisplay2DRows[] = {
    Check(2551, "Native line widths"),
    Check(2556, "Sort objects by layer"),
    Check(kHighlightEnds, "Highlight end points"),
    Check(kShowStartEnd, "Show start/end when selected"),
    Check(2550, "Show ballast over roadbed"),
    Check(kCircleCentres, "Show circle centers"),
    Check(kShowDimensions, "Show dimensions of lines"),
    Radio(kStyle2D, "Display style", kStyleItems, {2559, 2561, 2563, 2576, 2577, 2578}),
    Number(2595, "Minimum line width (in pixels)", 0, 100),
};

// The style radio mixes two document values, mColorMode and mQuestionableStrict. Load merges them
// into one position, StoreSpecial splits the position again before the binding stores it, and
// AfterStore compares old and new. Two boxes belong to the preferences instead and are not bound.
class CFormSetDisplay2D : public CSettingsPage {
public:
    explicit CFormSetDisplay2D(CSettingsDlg* parent) : CSettingsPage(466, kDisplay2DRows, parent) {}

protected:
    void Load(CDocInfo& doc) override
    {
        Bind(2551, &doc.mNativeLineWidths2D);
        Bind(2556, &doc.mSortByLayer);
        // Inverted: the box is ticked while bit 3 of switch byte 2 is off.
        Bind(2550, SwitchBit{2, 3}, true);
        Bind(kCircleCentres, SwitchBit{1, 6});
        // Lengths of lines are dimensions of the document's dimension style, which can hide them all.
        if (auto* style = dynamic_cast<WZSymbol*>(doc.mDefaultSymbol.get()))
            Bind(kShowDimensions, &style->mHidden, true);
        Bind(kStyle2D, &doc.mColorMode);
        // Must follow Bind, which fills in the bare style; stored style 5 with strict on shows as
        // 6.
        Value(kStyle2D).number = StylePosition(doc.mColorMode, doc.mQuestionableStrict);
        Bind(2595, &doc.mMinLineWidth2D);
        // Without a preferences object the two boxes stay at 0, and StoreSpecial leaves them
        // unstored.
        if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
            Value(kHighlightEnds).number = prefs->mHighlightEndPoints;
            Value(kShowStartEnd).number = prefs->mShowStartEnd;
        }
    }
    bool StoreSpecial(CDocInfo& doc) override
    {
        // Kept now because the binding overwrites mColorMode before AfterStore runs.
        mOldStyle = doc.mColorMode;
        // Read before the next line folds 6 into 5. A -1 passes through std::min unchanged, so a
        // group without a choice still keeps the document's style.
        mStrict = StrictOf(Value(kStyle2D).number, doc);
        Value(kStyle2D).number = std::min(Value(kStyle2D).number, kQuestionable);
        CWZPreferences* prefs = CWZPreferences::Instance();
        if (prefs == nullptr)
            return true;
        if (Value(kHighlightEnds).number != prefs->mHighlightEndPoints)
            prefs->SetHighlightEndPoints(Value(kHighlightEnds).number);
        if (Value(kShowStartEnd).number != prefs->mShowStartEnd)
            prefs->SetShowStartEnd(Value(kShowStartEnd).number);
        return true;
    }
    void AfterStore(CDocInfo& doc, bool changed) override
    {
        // The document keeps a second copy of this switch, and the binding wrote just the switch.
        doc.mMarkArcCentres = doc.Switch(1, 6);
        // Slot 0 mirrors the 2D style; the 3D page writes slot 1.
        doc.mColorModeOfMode[0] = doc.mColorMode;
        if (const CWZPreferences* prefs = CWZPreferences::Instance())
            doc.mHighlightEndPoints = prefs->mHighlightEndPoints != 0;
        // StoreStrict stands first so it runs even when changed alone would decide the result.
        if (StoreStrict(*Sheet(), doc, mOldStyle, doc.mColorMode, mStrict) || changed)
            doc.RecomputeExtents(FALSE);
    }

private:
    int mOldStyle = 0;
    bool mStrict = false;
};

// ------------------------------------------------------------------------------------------ 3D display

constexpr int kStyle3D = 2565;
constexpr int kAmbientWell = 3662;
constexpr int kBackgroundWell = 3663;
constexpr int kNear = 2828;
constexpr int kFar = 2830;
constexpr OptionRow kDisplay3DRows[] = {
    Check(2553, "Native line widths"),
    Radio(2820, "Track",
        "Track as lines|Track as two lines|Include ties as lines|Include ties as rectangles|Include "
        "full detail",
        {2821, 2823, 2827, 2831}),
    Radio(kStyle3D, "Display style", kStyleItems, {2567, 2569, 2572, 2578, 2579, 2580}),
    Well(kAmbientWell, "Ambient light"),
    Well(kBackgroundWell, "Background"),
    Text(kNear, "Do not display objects closer to the Camera than"),
    Text(kFar, "Do not display objects farther from the Camera than"),
    Check(3494, "Save all smooth shading information in file"),
};

// Follows the 2D page for the style radio, but the clip distances and the two colors are handled
// by hand: each distance goes to two document fields, and the colors live in the well buttons.
class CFormSetDisplay3D : public CSettingsPage {
public:
    explicit CFormSetDisplay3D(CSettingsDlg* parent) : CSettingsPage(7165, kDisplay3DRows, parent) {}

protected:
    void Load(CDocInfo& doc) override
    {
        Bind(2553, &doc.mNativeLineWidths3D);
        Bind(2820, &doc.mTieMode);
        Bind(kStyle3D, &doc.mRenderMode);
        Value(kStyle3D).number = StylePosition(doc.mRenderMode, doc.mQuestionableStrict);
        Bind(3494, FlagBit{&doc.mBlockBits, 0x40});
        // Shown from the saved fields; StoreClip later writes the saved and the used field
        // together.
        Value(kNear).text = doc.FormatLength(doc.mNearClipSaved);
        Value(kFar).text = doc.FormatLength(doc.mFarClipSaved);
    }
    void AfterLoad() override
    {
        CDocInfo& doc = Doc();
        // Attaches the button object to the existing dialog control; the member then holds the
        // color until StoreSpecial reads it.
        mAmbient.SubclassDlgItem(kAmbientWell, this);
        mAmbient.SetColor(doc.mAmbientLightColor);
        mAmbient.SetOwnerColors(DocumentCustomColors(&doc));
        mBackground.SubclassDlgItem(kBackgroundWell, this);
        mBackground.SetColor(doc.mBackground3D);
        mBackground.SetOwnerColors(DocumentCustomColors(&doc));
    }
    // A clip distance below a millimetre is refused and nothing more of the page is stored.
    bool StoreClip(int id, double& saved, double& used, UINT refusal)
    {
        double metres = 0.0;
        // True here means carry on, not stored: a field left alone or text that does not parse
        // keeps the old distance.
        if (!ParsedLength(id, metres))
            return true;
        // Metres, so entries in other units are compared after conversion; 0.5 mm arrives as
        // 0.0005 and is refused.
        if (metres < 0.001) {
            Refuse(id, SettingText(refusal));
            return false;
        }
        saved = used = metres;
        return true;
    }
    bool StoreSpecial(CDocInfo& doc) override
    {
        // The first refusal ends the page. If near is accepted and far refused, near stays stored
        // while style, colors and bindings are not.
        if (!StoreClip(kNear, doc.mNearClipSaved, doc.mNearClip, kNearTooClose) ||
            !StoreClip(kFar, doc.mFarClipSaved, doc.mFarClip, kFarTooClose))
            return false;
        mOldStyle = doc.mRenderMode;
        mStrict = StrictOf(Value(kStyle3D).number, doc);
        Value(kStyle3D).number = std::min(Value(kStyle3D).number, kQuestionable);
        doc.mAmbientLightColor = mAmbient.GetColor();
        doc.mBackground3D = mBackground.GetColor();
        return true;
    }
    void AfterStore(CDocInfo& doc, bool) override
    {
        doc.mColorModeOfMode[1] = doc.mRenderMode;
        StoreStrict(*Sheet(), doc, mOldStyle, doc.mRenderMode, mStrict);
    }

private:
    int mOldStyle = 0;
    bool mStrict = false;
    // Members rather than locals, since a subclassed control sends its messages to these objects
    // as long as the page's window lives.
    WZWellButton mAmbient;
    WZWellButton mBackground;
};

// ------------------------------------------------------------------------------------------ comments

constexpr OptionRow kCommentsRows[] = {
    Memo(3096, ""),
    Check(3097, "Show comments when opened"),
};

// Needs nothing beyond its two bindings: the text goes to mComments and the box to bit 2 of switch
// byte 2.
class CFormSetComments : public CSettingsPage {
public:
    explicit CFormSetComments(CSettingsDlg* parent) : CSettingsPage(425, kCommentsRows, parent) {}

protected:
    void Load(CDocInfo& doc) override
    {
        Bind(3096, &doc.mComments);
        Bind(3097, SwitchBit{2, 2});
    }
};

// ------------------------------------------------------------------------------------------ cut and fill

constexpr int kRecordList = 3029;
constexpr int kNewRecord = 3026;
constexpr int kDeleteRecord = 3030;
constexpr int kRecordName = 3174;
constexpr int kLevelWidth = 2989;
constexpr int kCutAngle = 2991;
constexpr int kCutWidth = 2993;
constexpr int kFillAngle = 2995;
constexpr int kFillWidth = 2996;
constexpr int kTunnelHeight = 3005;
constexpr int kNoFillBeyondEnds = 3042;
constexpr OptionRow kCutAndFillRows[] = {
    ListBox(kRecordList, ""),
    Button(kNewRecord, "New Cut And Fill"),
    Button(kDeleteRecord, "Delete Cut And Fill"),
    Text(kRecordName, "Name"),
    Text(kLevelWidth, "Width of level surface"),
    Text(kCutAngle, "Angle of cut"),
    Text(kCutWidth, "Maximum width of cut"),
    Text(kFillAngle, "Angle of fill"),
    Text(kFillWidth, "Maximum width of fill"),
    Text(kTunnelHeight, "Minimum height of tunnel"),
    Check(kNoFillBeyondEnds, "Do not fill beyond ends"),
};

// Edits one record of the document's cut and fill list at a time. The fields are not bound,
// because the record behind them changes while the page is open; mShownText tells which of them
// the user touched. New and Delete change the document at once, without waiting for OK.
class CFormSetCutAndFill : public CSettingsPage {
public:
    explicit CFormSetCutAndFill(CSettingsDlg* parent) : CSettingsPage(3396, kCutAndFillRows, parent) {}

protected:
    afx_msg void OnListChange();
    afx_msg void OnNewRecord();
    afx_msg void OnDeleteRecord();
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        // May still be null when the document has no record; ShowRecord then disables the fields
        // and StoreRecord does nothing.
        mRecord = doc.CurrentCutAndFill() != nullptr ? doc.CurrentCutAndFill() : doc.FirstCutAndFill();
    }
    void AfterLoad() override { Refill(); }
    bool StoreSpecial(CDocInfo& doc) override
    {
        StoreRecord(doc);
        return true;
    }

private:
    // The fields parsed as lengths. The two angles and the name are stored separately.
    static constexpr int kLengthFields[] = {kLevelWidth, kCutWidth, kFillWidth, kTunnelHeight};

    // Needs a record, since it points into mRecord. Ids other than the first three fall to the
    // tunnel height, so a new length field needs its own case.
    double* LengthOf(int id)
    {
        switch (id) {
        case kLevelWidth: return &mRecord->mLevelWidth;
        case kCutWidth: return &mRecord->mCutWidth;
        case kFillWidth: return &mRecord->mFillWidth;
        default: return &mRecord->mTunnelHeight;
        }
    }
    // Rebuilds the list from the document, keeps mRecord selected and shows it. Needed after
    // records are added or removed, because the entries hold bare record pointers.
    void Refill()
    {
        CDocInfo& doc = Doc();
        SendDlgItemMessage(kRecordList, LB_RESETCONTENT, 0, 0);
        for (POSITION pos = doc.mCutAndFills.GetHeadPosition(); pos != nullptr;) {
            auto* record = static_cast<WZCutAndFill*>(doc.mCutAndFills.GetNext(pos));
            // The index comes from the list box, which may place the entry elsewhere than at the
            // end when it sorts.
            const auto at =
                SendDlgItemMessage(kRecordList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->mName.GetString()));
            SendDlgItemMessage(kRecordList, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(record));
            if (record == mRecord)
                SendDlgItemMessage(kRecordList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        }
        // The last record cannot be deleted; OnDeleteRecord checks the same count.
        EnableItem(kDeleteRecord, doc.mCutAndFills.GetCount() > 1);
        ShowRecord();
    }
    void ShowRecord()
    {
        CDocInfo& doc = Doc();
        const bool any = mRecord != nullptr;
        for (int id :
            {kRecordName, kLevelWidth, kCutAngle, kCutWidth, kFillAngle, kFillWidth, kTunnelHeight, kNoFillBeyondEnds})
            EnableItem(id, any);
        if (!any)
            return;
        SetField(kRecordName, mRecord->mName);
        for (int id : kLengthFields)
            SetField(id, doc.FormatLength(*LengthOf(id)));
        SetField(kCutAngle, doc.FormatAngle(mRecord->mCutAngle * kDegreesPerRadian));
        SetField(kFillAngle, doc.FormatAngle(mRecord->mFillAngle * kDegreesPerRadian));
        CheckDlgButton(kNoFillBeyondEnds, mRecord->mNoFillBeyondEnds != 0 ? BST_CHECKED : BST_UNCHECKED);
        // Taken back from the controls rather than from the formatted strings, so a change the
        // control itself makes to the text does not count as an edit.
        for (int id : {kRecordName, kLevelWidth, kCutAngle, kCutWidth, kFillAngle, kFillWidth, kTunnelHeight})
            mShownText[static_cast<std::size_t>(Slot(id))] = Field(id);
    }
    static int Slot(int id)
    {
        // The order fixes which entry of mShownText belongs to which field. An id not listed here
        // would give 7, one past the array, so a new field must be added here and the array
        // enlarged.
        constexpr int ids[] = {kRecordName, kLevelWidth, kCutAngle, kCutWidth, kFillAngle, kFillWidth, kTunnelHeight};
        return static_cast<int>(std::find(std::begin(ids), std::end(ids), id) - std::begin(ids));
    }
    CString Field(int id)
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    void SetField(int id, const CString& text) { SetDlgItemText(id, text); }
    bool FieldChanged(int id) { return Field(id) != mShownText[static_cast<std::size_t>(Slot(id))]; }
    bool AnyFieldChanged()
    {
        for (int id : {kRecordName, kLevelWidth, kCutAngle, kCutWidth, kFillAngle, kFillWidth, kTunnelHeight})
            if (FieldChanged(id))
                return true;
        // The box has no remembered text and is compared with the record itself.
        return mRecord != nullptr && (IsDlgButtonChecked(kNoFillBeyondEnds) != 0) != (mRecord->mNoFillBeyondEnds != 0);
    }
    void StoreRecord(CDocInfo& doc)
    {
        if (mRecord == nullptr)
            return;
        if (FieldChanged(kRecordName))
            mRecord->mName = Field(kRecordName);
        // A length is replaced only if it was edited and parses; otherwise the record keeps its
        // exact old value.
        for (int id : kLengthFields) {
            double metres = 0.0;
            if (FieldChanged(id) && doc.ParseLength(Field(id), metres))
                *LengthOf(id) = metres;
        }
        // Edited angles are read as plain degrees: 45 is stored as about 0.7854. Unedited ones
        // skip the conversion and keep their exact radians.
        if (FieldChanged(kCutAngle))
            mRecord->mCutAngle = std::atof(Field(kCutAngle)) / kDegreesPerRadian;
        if (FieldChanged(kFillAngle))
            mRecord->mFillAngle = std::atof(Field(kFillAngle)) / kDegreesPerRadian;
        mRecord->mNoFillBeyondEnds = IsDlgButtonChecked(kNoFillBeyondEnds) != 0 ? 1 : 0;
        doc.MarkModified();
    }

    // Points into the document's list. The page does not delete it and must choose another one
    // after a removal.
    WZCutAndFill* mRecord = nullptr;
    std::array<CString, 7> mShownText;
};

BEGIN_MESSAGE_MAP(CFormSetCutAndFill, CSettingsPage)
ON_LBN_SELCHANGE(kRecordList, OnListChange)
ON_BN_CLICKED(kNewRecord, OnNewRecord)
ON_BN_CLICKED(kDeleteRecord, OnDeleteRecord)
END_MESSAGE_MAP()

void CFormSetCutAndFill::OnListChange()
{
    const auto at = SendDlgItemMessage(kRecordList, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    auto* chosen =
        reinterpret_cast<WZCutAndFill*>(SendDlgItemMessage(kRecordList, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    // Clicking the shown record again returns here, so its pending edits stay in the fields.
    if (chosen == mRecord)
        return;
    // StoreRecord writes to mRecord, so it has to run before mRecord moves on. With No the edits
    // are lost when ShowRecord refills the fields.
    if (AnyFieldChanged() && AfxMessageBox(SettingText(kSaveChangedRecord), MB_YESNO | MB_ICONQUESTION) == IDYES)
        StoreRecord(Doc());
    mRecord = chosen;
    ShowRecord();
}

void CFormSetCutAndFill::OnNewRecord()
{
    CDocInfo& doc = Doc();
    // Handed to the document in AddCutAndFill; the page keeps just a pointer.
    auto* record = new WZCutAndFill(&doc);
    record->mName = SettingText(kNewCutAndFillName);
    doc.AddCutAndFill(record, true);
    doc.SetCurrentCutAndFill(record);
    doc.MarkModified();
    mRecord = record;
    Refill();
    GotoDlgCtrl(GetDlgItem(kRecordName));
}

void CFormSetCutAndFill::OnDeleteRecord()
{
    CDocInfo& doc = Doc();
    if (mRecord == nullptr || doc.mCutAndFills.GetCount() <= 1)
        return;
    CString question = SettingText(kDeleteRecordQuestion);
    question.Replace("%1", mRecord->mName);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    doc.RemoveCutAndFill(mRecord);
    doc.MarkModified();
    // The removed record must not be used again, so a remaining one is chosen before Refill and
    // ShowRecord read mRecord.
    mRecord = doc.CurrentCutAndFill() != nullptr ? doc.CurrentCutAndFill() : doc.FirstCutAndFill();
    Refill();
}

// ------------------------------------------------------------------------------------------ grid

constexpr int kGridMode = 2626;
constexpr int kMajorOn = 2621;
constexpr int kMajorX = 2611;
constexpr int kMajorY = 2617;
constexpr int kMajorColour = 2610;
constexpr int kMinorOn = 2623;
constexpr int kMinorColour = 2614;
constexpr int kMinorX = 2619;
constexpr int kMinorY = 2620;
constexpr int kBrennickRadius = 2628;
constexpr int kCentreToCentre = 2629;
constexpr int kBrennickMinor = 2631;
constexpr int kGridFavorite = 2700;
constexpr OptionRow kGridRows[] = {
    Check(2625, "Enable grid"),
    Check(2630, "Enable grid in 3D"),
    Radio(2650, "Line style", "Solid|Dash|Dot", {2652, 2654}),
    Radio(kGridMode, "", "Use specific measurements|Use Brennick squares", {2627}),
    Radio(kMajorOn, "Major grid", "On|Off", {2622}),
    Text(kMajorX, "Major spacing X"),
    Text(kMajorY, "Major spacing Y"),
    Well(kMajorColour, "Major color"),
    Radio(kMinorOn, "Minor grid", "On|Off", {2624}),
    Text(kMinorX, "Minor spacing X"),
    Text(kMinorY, "Minor spacing Y"),
    Well(kMinorColour, "Minor color"),
    Text(kBrennickRadius, "Minimum radius"),
    Text(kCentreToCentre, "Center-to-center"),
    Radio(kBrennickMinor, "Brennick minor grid", "Off|1/4 square|1/2 square", {2632, 2633}),
    Check(kGridFavorite, "Set as favorite"),
};

// Both sets of fields are loaded and stored whichever mode is chosen; ShowMode just disables the
// set that does not apply. The favorites are copied from the document after the bindings have
// updated it.
class CFormSetGrid : public CSettingsPage {
public:
    explicit CFormSetGrid(CSettingsDlg* parent) : CSettingsPage(467, kGridRows, parent) {}

protected:
    afx_msg void OnModeClick(UINT) { ShowMode(); }
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        Bind(2625, &doc.mShowGrid);
        Bind(2630, &doc.mGrid3D);
        Bind(2650, &doc.mGridLineStyle);
        Bind(kGridMode, &doc.mGridMode);
        // Inverted because On is the first button: a document value of 1 shows as index 0, and
        // Off, index 1, stores 0.
        Bind(kMajorOn, &doc.mShowGridMajor, true);
        Bind(kMinorOn, &doc.mShowGridMinor, true);
        Bind(kBrennickMinor, &doc.mTessaryMinorMode);
        BindLength(kMajorX, &doc.mGridMajorX);
        BindLength(kMajorY, &doc.mGridMajorY);
        BindLength(kMinorX, &doc.mGridMinorX);
        BindLength(kMinorY, &doc.mGridMinorY);
        BindLength(kBrennickRadius, &doc.mFavoriteMinimumRadius);
        BindLength(kCentreToCentre, &doc.mCenterToCenter);
    }
    void AfterLoad() override
    {
        CDocInfo& doc = Doc();
        mMajorColour.SubclassDlgItem(kMajorColour, this);
        mMajorColour.SetColor(doc.mGridMajorColor);
        mMajorColour.SetOwnerColors(DocumentCustomColors(&doc));
        mMinorColour.SubclassDlgItem(kMinorColour, this);
        mMinorColour.SetColor(doc.mGridMinorColor);
        mMinorColour.SetOwnerColors(DocumentCustomColors(&doc));
        ShowMode();
    }
    bool StoreSpecial(CDocInfo& doc) override
    {
        // Colors have no binding, so they are taken from the wells on each Apply, changed or not.
        doc.mGridMajorColor = mMajorColour.GetColor();
        doc.mGridMinorColor = mMinorColour.GetColor();
        return true;
    }
    void AfterStore(CDocInfo& doc, bool) override
    {
        if (Value(kGridFavorite).number == 0)
            return;
        // A minor spacing has to stay below the major one in the favorites: minor 0.5 with major
        // 0.3 is written as 0.15, and equal spacings are halved too. The document keeps the values
        // as entered.
        const auto minor = [](double minorSpacing, double major) {
            return minorSpacing < major ? minorSpacing : major / 2.0;
        };
        WriteFavoriteLength("FavoriteGridMajorXUnits", doc.mGridMajorX);
        WriteFavoriteLength("FavoriteGridMajorYUnits", doc.mGridMajorY);
        WriteFavoriteLength("FavoriteGridMinorXUnits", minor(doc.mGridMinorX, doc.mGridMajorX));
        WriteFavoriteLength("FavoriteGridMinorYUnits", minor(doc.mGridMinorY, doc.mGridMajorY));
        WriteFavoriteLength("FavoriteCenterToCenter", doc.mCenterToCenter);
        WriteFavoriteLength("FavoriteMinimumRadius", doc.mFavoriteMinimumRadius);
        WriteFavoriteInt("FavoriteGridMajorColor", static_cast<int>(doc.mGridMajorColor));
        WriteFavoriteInt("FavoriteGridMinorColor", static_cast<int>(doc.mGridMinorColor));
        WriteFavoriteInt("FavoriteDisplayGridMode", doc.mGridMode);
        WriteFavoriteInt(CDocInfo::kFavoriteMinorModeEntry, doc.mTessaryMinorMode);
        WriteFavoriteInt("FavoriteDisplayGrid", doc.mShowGrid);
        WriteFavoriteInt("FavoriteDisplayGridMajor", doc.mShowGridMajor);
        WriteFavoriteInt("FavoriteDisplayGridMinor", doc.mShowGridMinor);
        WriteFavoriteInt("FavoriteGridLineStyle", doc.mGridLineStyle);
    }

private:
    void ShowMode()
    {
        // The second button of the group, 2627, stands for index 1, Use Brennick squares.
        const bool brennick = IsDlgButtonChecked(kGridMode + 1) != 0;
        // Each radio button is a control of its own, so the second buttons 2622 and 2624 must be
        // listed beside the group ids.
        for (int id : {kMajorOn, 2622, kMajorX, kMajorY, kMinorOn, 2624, kMinorX, kMinorY})
            EnableItem(id, !brennick);
        for (int id : {kBrennickRadius, kCentreToCentre, kBrennickMinor, 2632, 2633})
            EnableItem(id, brennick);
    }

    WZWellButton mMajorColour;
    WZWellButton mMinorColour;
};

BEGIN_MESSAGE_MAP(CFormSetGrid, CSettingsPage)
ON_CONTROL_RANGE(BN_CLICKED, kGridMode, kGridMode + 1, OnModeClick)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------------ layout

constexpr int kRailhead = 2747;
constexpr int kInterpolationSlider = 2819;
constexpr int kUseTextures = 3475;
constexpr int kTextureFolder = 3674;
constexpr int kChooseTextureFolder = 3781;
constexpr OptionRow kLayoutRows[] = {
    Text(kRailhead, "Height of 0 elevation railhead above floor"),
    Check(2764, "Invisible contour lines in 2D"),
    Check(2766, "Invisible lines around contour planes in 2D"),
    Check(2768, "Contour lines invisible in 3D"),
    Check(2770, "Contour planes invisible in 3D"),
    Text(2815, "Fixed interpolation distance, applied to all terrain connections"),
    Slider(kInterpolationSlider, "Automatic interpolation factor, applied when connections fail (Shorter ... Longer)",
        0, 300),
    Check(2775, "Save \"Original Meshes\" for each Mesh in the file"),
    Check(kUseTextures, "Use texture files"),
    Text(kTextureFolder, "Folder"),
    Button(kChooseTextureFolder, "..."),
};

// The railhead height is shown and parsed at real size, while the interpolation distance follows
// the document's scaled-entry switch. The slider shows the interpolation factor through a
// reciprocal scale.
class CFormSetLayout : public CSettingsPage {
public:
    explicit CFormSetLayout(CSettingsDlg* parent) : CSettingsPage(187, kLayoutRows, parent) {}

protected:
    void Load(CDocInfo& doc) override
    {
        Bind(2764, SwitchBit{1, 0});
        Bind(2766, SwitchBit{2, 0});
        Bind(2768, SwitchBit{3, 0});
        Bind(2770, SwitchBit{4, 0});
        Bind(2775, SwitchBit{2, 1}, true);
        Bind(kUseTextures, SwitchBit{1, 4});
        Bind(kTextureFolder, &doc.mExportFolder);
        BindLength(2815, &doc.mInterpolationDistance);
        // The clamp keeps the division valid and the slider in range: factor 0.25 gives 400 - 400
        // = 0, 0.5 gives 200 and 1.0 gives 300.
        doc.mInterpolationFactor = std::clamp(doc.mInterpolationFactor, 0.25, 1.0);
        Value(kInterpolationSlider).number = 400 - static_cast<int>(std::lround(100.0 / doc.mInterpolationFactor));
        // Comes after the BindLength above, since from here to the end of Load lengths are
        // formatted unscaled.
        UnscaledEntry unscaled(doc);
        Value(kRailhead).text = doc.FormatLength(doc.mRailheadHeight);
    }
    bool StoreSpecial(CDocInfo& doc) override
    {
        {
            // Parsing must match the way Load formatted the field, so the same switch is turned
            // off again; the block ends that before the rest runs.
            UnscaledEntry unscaled(doc);
            double metres = 0.0;
            if (ParsedLength(kRailhead, metres))
                doc.mRailheadHeight = metres;
        }
        const int position = std::clamp(Value(kInterpolationSlider).number, 0, 300);
        // Reverses the formula in Load: 200 gives 100 / 200 = 0.5. Whole slider steps make 0.3
        // come back as 100 / 333, about 0.3003. The divisor stays between 100 and 400.
        doc.mInterpolationFactor = 100.0 / (400 - position);
        return true;
    }
    void AfterLoad() override { OnUseTexturesClick(); }
    void AfterStore(CDocInfo& doc, bool) override { doc.MarkModified(); }

    afx_msg void OnUseTexturesClick()
    {
        // Also reached from AfterLoad, once the base has set the box, so the folder controls start
        // out matching it.
        const bool on = IsDlgButtonChecked(kUseTextures) != 0;
        EnableItem(kTextureFolder, on);
        EnableItem(kChooseTextureFolder, on);
    }
    afx_msg void OnChooseTextureFolder()
    {
        const std::filesystem::path plan = std::string(Doc().GetDocumentPath().GetString());
        // Passed in as the plan's folder, or empty when the plan path has none, and holds the
        // chosen folder afterwards.
        CString folder = plan.has_parent_path() ? CString(plan.parent_path().c_str()) : CString();
        if (!CFolderDlg::Choose(this, "Select a folder to hold the textures", folder))
            return;
        // Fills just the edit field; the document's folder changes when the binding is stored.
        if (const std::optional<CString> inside = TextureFolderOf(plan, folder))
            SetDlgItemText(kTextureFolder, *inside);
        else
            AfxMessageBox("The textures are written beside the plan: choose its folder or one inside it.", MB_OK);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormSetLayout, CSettingsPage)
ON_BN_CLICKED(kUseTextures, OnUseTexturesClick)
ON_BN_CLICKED(kChooseTextureFolder, OnChooseTextureFolder)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------------ owner

constexpr int kCreated = 2757;
constexpr int kModified = 2758;
constexpr int kFileVersion = 2762;
constexpr int kLocked = 2761;
constexpr int kFrozen = 2759;
constexpr int kAuthor = 2748;
constexpr int kAuthorCopyright = 2749;
constexpr int kDesigner = 2751;
constexpr int kDesignerCopyright = 2753;
constexpr OptionRow kOwnerRows[] = {
    Text(2755, "Title"),
    Text(2756, "Version"),
    Text(kAuthor, "Author"),
    Text(kAuthorCopyright, "Author copyright"),
    Text(kDesigner, "Layout designer"),
    Text(kDesignerCopyright, "Designer copyright"),
    Label(kCreated, ""),
    Label(kModified, ""),
    Label(kFileVersion, ""),
    Check(kLocked, "Lock file contents"),
    Check(kFrozen, "Freeze owner information"),
    Check(2760, "Warn users that this file may be updated in the future"),
};

CString StampText(const char* label, const qvx::QvxDateStamp& stamp)
{
    CString text;
    text.Format("%s %04u-%02u-%02u %02u:%02u:%02u", label, stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute,
        stamp.second);
    return text;
}

// One of the page's two password boxes: the stored form it holds until OK and whether it changed.
struct OwnerPasswordBox {
    int id;
    UINT enterPrompt;
    UINT repeatPrompt;
    const char* alreadySet;
    // Hashed form; empty means that no password is set. It is a copy, so the document's password
    // stays as it is until AfterStore.
    CString stored;
    // True once a password was set or removed here; AfterStore leaves the document's password
    // alone otherwise.
    bool changed = false;
};

// The fields that a frozen file disables; title and version stay editable.
constexpr int kOwnerEdits[] = {kAuthor, kAuthorCopyright, kDesigner, kDesignerCopyright};

// The text fields are bound, but the two password boxes work on copies in mLock and mFreeze. A
// click checks or replaces the copy at once, and AfterStore carries changed ones into the
// document.
class CFormSetOwner : public CSettingsPage {
public:
    explicit CFormSetOwner(CSettingsDlg* parent) : CSettingsPage(188, kOwnerRows, parent) {}

protected:
    afx_msg void OnLockClick() { OnPasswordClick(mLock); }
    afx_msg void OnFreezeClick();
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        Bind(2755, &doc.mInfoTexts[3]);
        Bind(2756, &doc.mInfoTexts[4]);
        Bind(kAuthor, &doc.mOwnerAuthor);
        Bind(kAuthorCopyright, &doc.mInfoTexts[0]);
        Bind(kDesigner, &doc.mInfoTexts[1]);
        Bind(kDesignerCopyright, &doc.mInfoTexts[2]);
        // mOwnerFlags is shared: 0x01 marks the file as frozen here, and the units page binds
        // 0x80, 0x40 and 0x04.
        Bind(2760, FlagBit{&doc.mOwnerFlags, 0x02});
        mLock.stored = doc.mLockPassword;
        mFreeze.stored = doc.mTextD12; // the file keeps the freeze password beside the lock password
        // The lock box has no flag of its own: it is ticked while a password is stored. Freezing
        // does have one, so it can be on without a password.
        Value(kLocked).number = mLock.stored.IsEmpty() ? 0 : 1;
        Value(kFrozen).number = (doc.mOwnerFlags & 0x01) != 0 ? 1 : 0;
    }
    void AfterLoad() override
    {
        CDocInfo& doc = Doc();
        SetDlgItemText(kCreated, StampText("Created", doc.mCreated));
        SetDlgItemText(kModified, StampText("Modified", doc.mModifiedTime));
        CString version;
        version.Format("File version %d", doc.mFileVersion);
        SetDlgItemText(kFileVersion, version);
        if ((doc.mOwnerFlags & 0x01) == 0)
            return;
        EnableOwnerEdits(false);
        // Frozen without a password (an older file): nothing could ever unfreeze it here.
        if (mFreeze.stored.IsEmpty())
            EnableItem(kFrozen, false);
    }
    void AfterStore(CDocInfo& doc, bool changed) override
    {
        const bool lockChanged = mLock.changed;
        const bool freezeChanged = mFreeze.changed;
        if (lockChanged) {
            doc.mLockPassword = mLock.stored;
            // Removing the password leaves the document unlocked, while a new one clears mUnlocked
            // at once.
            doc.mUnlocked = mLock.stored.IsEmpty();
            // Cleared so that a second Apply of the same page does not store the password again.
            mLock.changed = false;
        }
        if (freezeChanged) {
            doc.mTextD12 = mFreeze.stored;
            // Replaces bit 0x01 alone; the binding has already stored bit 0x02 of the same byte.
            doc.mOwnerFlags = static_cast<BYTE>((doc.mOwnerFlags & ~0x01) | (IsDlgButtonChecked(kFrozen) != 0 ? 0x01 : 0));
            mFreeze.changed = false;
        }
        if (changed || lockChanged || freezeChanged)
            doc.MarkModified();
    }

private:
    // Ticking sets a password typed twice; unticking asks for the stored one. A box left ticked or
    // unticked always tells what OK will store.
    bool OnPasswordClick(OwnerPasswordBox& box);
    // A password typed into the prompt; none when the prompt was cancelled or left empty.
    std::optional<CString> AskPassword(UINT prompt)
    {
        CGetStringDataDlg entry(prompt, CString(), 0, this);
        if (entry.DoModal() != IDOK)
            return std::nullopt;
        // An empty text is refused because an empty stored form stands for no password.
        if (entry.mValue.IsEmpty()) {
            AfxMessageBox(SettingText(kEmptyPassword), MB_OK | MB_ICONEXCLAMATION);
            return std::nullopt;
        }
        return entry.mValue;
    }
    void SetBox(int id, bool ticked) { CheckDlgButton(id, ticked ? BST_CHECKED : BST_UNCHECKED); }
    void EnableOwnerEdits(bool enable)
    {
        for (int id : kOwnerEdits)
            EnableItem(id, enable);
    }

    OwnerPasswordBox mLock{kLocked, kEnterLockPassword, kRepeatLockPassword, "Already locked", {}, false};
    OwnerPasswordBox mFreeze{kFrozen, kEnterFreezePassword, kRepeatFreezePassword, "Already frozen", {}, false};
};

BEGIN_MESSAGE_MAP(CFormSetOwner, CSettingsPage)
    ON_BN_CLICKED(kLocked, OnLockClick)
    ON_BN_CLICKED(kFrozen, OnFreezeClick)
END_MESSAGE_MAP()

void CFormSetOwner::OnFreezeClick()
{
    // The order matters: OnPasswordClick may set the box back, so its state is read afterwards.
    // Freezing leaves the owner fields editable while this page stays open.
    const bool unfrozen = OnPasswordClick(mFreeze) && IsDlgButtonChecked(kFrozen) == 0;
    if (unfrozen)
        EnableOwnerEdits(true);
}

bool CFormSetOwner::OnPasswordClick(OwnerPasswordBox& box)
{
    // The click has already switched the box, so ticked here means the user asks for a new
    // password.
    if (IsDlgButtonChecked(box.id) != 0) {
        if (!box.stored.IsEmpty()) {
            AfxMessageBox(box.alreadySet, MB_OK);
            return false;
        }
        const auto first = AskPassword(box.enterPrompt);
        // The repeat is asked for only when the first entry was given, so one cancel ends both
        // prompts.
        const auto second = first ? AskPassword(box.repeatPrompt) : std::nullopt;
        if (first && second && *first != *second)
            AfxMessageBox(SettingText(kPasswordsDiffer), MB_OK | MB_ICONEXCLAMATION);
        // Cancelled, empty or differing entries take the tick back and keep stored as it was.
        if (!first || !second || *first != *second) {
            SetBox(box.id, false);
            return false;
        }
        box.stored = qvx::HashOwnerPassword(*first);
        // An empty hash counts as failure, and the box is unticked again.
        box.changed = !box.stored.IsEmpty();
        SetBox(box.id, box.changed);
        return box.changed;
    }
    // Nothing is stored to check an entry against, so the box cannot be unticked and goes back to
    // ticked.
    if (box.stored.IsEmpty()) {
        SetBox(box.id, true);
        return false;
    }
    const auto typed = AskPassword(box.enterPrompt);
    // A cancelled prompt puts the tick back silently; a wrong password is reported first.
    if (!typed || !qvx::OwnerPasswordMatches(box.stored, *typed)) {
        if (typed)
            AfxMessageBox(SettingText(kWrongPassword), MB_OK | MB_ICONEXCLAMATION);
        SetBox(box.id, true);
        return false;
    }
    // The emptied form with changed set makes AfterStore remove the password from the document.
    box.stored.Empty();
    box.changed = true;
    return true;
}

// ------------------------------------------------------------------------------------------ snapping

constexpr int kSnapFields[] = {2780, 2781, 2782};
constexpr int kSnapFavorite = 2700;
// Id -1 marks static text that no code here looks up, so the track and turnout pages can use it as
// well.
constexpr OptionRow kSnapRows[] = {
    Label(-1, "Enter the distance between points in the snap grid."),
    Text(2780, "Along X Axis"),
    Text(2781, "Along Y Axis"),
    Text(2782, "Along Z Axis"),
    Check(kSnapFavorite, "Set as favorite"),
};

class CFormSetSnap : public CSettingsPage {
public:
    explicit CFormSetSnap(CSettingsDlg* parent) : CSettingsPage(183, kSnapRows, parent) {}

protected:
    void Load(CDocInfo& doc) override
    {
        for (int axis = 0; axis < 3; ++axis)
            BindLength(kSnapFields[axis], &doc.mSnapDistance[axis]);
    }
    void AfterLoad() override { GotoDlgCtrl(GetDlgItem(kSnapFields[0])); }
    void AfterStore(CDocInfo& doc, bool) override
    {
        // Runs after the bindings, so a zero or negative entry is raised to 0.000001 in the
        // document. That is also the smallest step the six decimals of WriteFavoriteLength can
        // show.
        for (double& distance : doc.mSnapDistance)
            distance = std::max(distance, 0.000001);
        if (Value(kSnapFavorite).number == 0)
            return;
        WriteFavoriteLength("FavoriteSnapDistanceX", doc.mSnapDistance[0]);
        WriteFavoriteLength("FavoriteSnapDistanceY", doc.mSnapDistance[1]);
        WriteFavoriteLength("FavoriteSnapDistanceZ", doc.mSnapDistance[2]);
    }
};

// ------------------------------------------------------------------------------------------ track

constexpr int kStandard = 2786;
constexpr int kStandardNames = 2787;
// The fields in the page's order with the row of the track table each shows.
constexpr std::pair<int, int> kTrackFields[] = {
    {2711, IDocumentModel::kRailGauge},
    {2713, IDocumentModel::kTieSpacing},
    {2715, IDocumentModel::kTieLength},
    {2719, IDocumentModel::kRailWidth},
    {2721, IDocumentModel::kRailHeight},
    {2717, IDocumentModel::kTieWidth},
    {2723, IDocumentModel::kTieAboveBallast},
};
// Same order as mDetailThresholds. The ids also occur elsewhere: 2761 is the lock box on the owner
// page.
constexpr int kThresholds[] = {2761, 2763, 2765};
constexpr OptionRow kTrackRows[] = {
    Label(-1, "Track dimensions are always in prototype units."),
    Combo(kStandard, "Gauge", nullptr, nullptr, nullptr),
    Button(kStandardNames, "Names..."),
    Text(2711, "Rail Gauge (distance between rails)"),
    Text(2713, "Distance between tie centers"),
    Text(2715, "Length of ties"),
    Text(2719, "Width of rail"),
    Text(2721, "Height of rail"),
    Text(2717, "Width of ties"),
    Text(2723, "Tie above ballast"),
    Slider(2761, "Rails appear", 0, 100),
    Slider(2763, "Ties appear", 0, 100),
    Slider(2765, "Ties widen", 0, 100),
};

// The dimension fields show one column of the track table, that of the standard in mStandard.
// Since the column changes while the page is open they are not bound; switching standards or OK
// stores the edited fields. mShownText holds the text as formatted, to find the edits.
class CFormSetTrack : public CSettingsPage {
public:
    explicit CFormSetTrack(CSettingsDlg* parent) : CSettingsPage(171, kTrackRows, parent) {}

protected:
    afx_msg void OnStandardChange();
    afx_msg void OnNames();
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        for (int i = 0; i < 3; ++i)
            Bind(kThresholds[i], &doc.mDetailThresholds[i]);
        // Opens on the standard of the current layer. The clamp keeps the number usable as a
        // column index, and without a layer the first column is shown.
        const WZLayer* layer = doc.mCurrentLayer;
        mStandard = layer != nullptr
            ? std::clamp(static_cast<int>(layer->mTrackStandard), 0, CDocInfo::kTrackStandards - 1)
            : 0;
    }
    void AfterLoad() override
    {
        FillStandardCombo();
        ShowStandard();
    }
    bool StoreSpecial(CDocInfo& doc) override
    {
        StoreStandard(doc);
        return true;
    }

private:
    // Also run after the names were edited. Clearing the list drops its selection, so mStandard is
    // selected again at the end.
    void FillStandardCombo()
    {
        SendDlgItemMessage(kStandard, CB_RESETCONTENT, 0, 0);
        for (const CString& name : Doc().mTrackStandardNames)
            SendDlgItemMessage(kStandard, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        SendDlgItemMessage(kStandard, CB_SETCURSEL, static_cast<WPARAM>(mStandard), 0);
    }
    void ShowStandard()
    {
        CDocInfo& doc = Doc();
        UnscaledEntry unscaled(doc);
        for (std::size_t i = 0; i < std::size(kTrackFields); ++i) {
            // The first index is the dimension, the second the standard.
            const CString text = doc.FormatLength(doc.mTrackDimensions[kTrackFields[i].second][mStandard]);
            SetDlgItemText(kTrackFields[i].first, text);
            mShownText[i] = text;
        }
    }
    CString Field(int id)
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    // Compares texts, not lengths, so retyping the same value in another form counts as a change.
    bool AnyChanged()
    {
        for (std::size_t i = 0; i < std::size(kTrackFields); ++i)
            if (Field(kTrackFields[i].first) != mShownText[i])
                return true;
        return false;
    }
    bool StoreStandard(CDocInfo& doc)
    {
        // Must match ShowStandard, or the text would be parsed at another scale than it was shown
        // in.
        UnscaledEntry unscaled(doc);
        bool changed = false;
        for (std::size_t i = 0; i < std::size(kTrackFields); ++i) {
            double metres = 0.0;
            const CString text = Field(kTrackFields[i].first);
            if (text == mShownText[i] || !doc.ParseLength(text, metres))
                continue;
            doc.mTrackDimensions[kTrackFields[i].second][mStandard] = metres;
            changed = true;
        }
        // ApplyScale runs once after the loop, and not at all when nothing was stored.
        if (changed) {
            doc.ApplyScale();
            doc.MarkModified();
        }
        return changed;
    }

    int mStandard = 0;
    std::array<CString, std::size(kTrackFields)> mShownText;
};

BEGIN_MESSAGE_MAP(CFormSetTrack, CSettingsPage)
ON_CBN_SELCHANGE(kStandard, OnStandardChange)
ON_BN_CLICKED(kStandardNames, OnNames)
END_MESSAGE_MAP()

void CFormSetTrack::OnNames()
{
    CGageNamesDlg names(&Doc(), this);
    if (names.DoModal() == IDOK)
        FillStandardCombo();
}

void CFormSetTrack::OnStandardChange()
{
    const int chosen = static_cast<int>(SendDlgItemMessage(kStandard, CB_GETCURSEL, 0, 0));
    // Choosing the shown standard again must not discard pending edits.
    if (chosen < 0 || chosen == mStandard)
        return;
    if (AnyChanged()) {
        const int answer = AfxMessageBox(SettingText(kSaveChangedSettings), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            // The edits stay those of the standard shown before, and the list says so.
            SendDlgItemMessage(kStandard, CB_SETCURSEL, static_cast<WPARAM>(mStandard), 0);
            return;
        }
        // Stores into the column of mStandard, so it must come before mStandard takes the new
        // choice. No drops the edits, since ShowStandard refills the fields.
        if (answer == IDYES)
            StoreStandard(Doc());
    }
    mStandard = chosen;
    ShowStandard();
}

// ------------------------------------------------------------------------------------------ turnouts

constexpr int kRadiusMode = 2731;
constexpr int kCustomRadius = 2735;
constexpr int kGermanStyle = 2737;
// The remembered turnout of each kind, in kind order, with the row that names it.
constexpr std::pair<int, const char*> kRememberedTurnouts[] = {
    {2729, "Straight"}, {2741, "Snap"}, {2730, "Curved"}, {2739, "Offset"}, {2742, "Wye"},
    {2745, "3-way"}, {2750, "Crossing"}, {2752, "Slip"}, {2754, "Dbl slip"},
};
// The label rows take their ids and captions from kRememberedTurnouts; AfterLoad uses the same
// table to add the design names, so both stay in step.
constexpr OptionRow kTurnoutRows[] = {
    Label(-1, "Right-click turnouts in Library Bar to change"),
    Label(kRememberedTurnouts[0].first, kRememberedTurnouts[0].second),
    Label(kRememberedTurnouts[1].first, kRememberedTurnouts[1].second),
    Label(kRememberedTurnouts[2].first, kRememberedTurnouts[2].second),
    Label(kRememberedTurnouts[3].first, kRememberedTurnouts[3].second),
    Label(kRememberedTurnouts[4].first, kRememberedTurnouts[4].second),
    Label(kRememberedTurnouts[5].first, kRememberedTurnouts[5].second),
    Label(kRememberedTurnouts[6].first, kRememberedTurnouts[6].second),
    Label(kRememberedTurnouts[7].first, kRememberedTurnouts[7].second),
    Label(kRememberedTurnouts[8].first, kRememberedTurnouts[8].second),
    Radio(2744, "Connect tool", "Straight|Snap", {2746}),
    Radio(kRadiusMode, "Transition radius",
        "&Rail Closure Radius|&Substitution Radius|&Connection Radius|C&ustom Radius", {2732, 2733, 2734}),
    Text(kCustomRadius, "Custom radius"),
    Check(2736, "With &easement"),
    Radio(3627, "Easement", "Standard|Long", {3628}),
    Check(kGermanStyle, "&German-style turnouts"),
};

class CFormSetTurnout : public CSettingsPage {
public:
    explicit CFormSetTurnout(CSettingsDlg* parent) : CSettingsPage(182, kTurnoutRows, parent) {}

protected:
    afx_msg void OnModeClick(UINT) { ShowMode(); }
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        // A single switch behind two radio buttons: off is index 0, Straight, and on is index 1,
        // Snap.
        Bind(2744, SwitchBit{1, 7});
        Bind(kRadiusMode, &doc.mTransitionRadiusChoice);
        BindLength(kCustomRadius, &doc.mTransitionRadius);
        Bind(2736, &doc.mTransitionEasement);
        // Bit 0x01 chooses Long; bit 0x40 of the same byte belongs to the 3D page's shading box.
        Bind(3627, FlagBit{&doc.mBlockBits, 0x01});
        Bind(kGermanStyle, &doc.mGermanStyleTurnouts);
    }
    void AfterLoad() override
    {
        CDocInfo& doc = Doc();
        for (int kind = 0; kind < static_cast<int>(std::size(kRememberedTurnouts)); ++kind) {
            // A kind without a design, or with one that is no WZTurnoutData, gives null and shows
            // the caption followed by an empty name.
            const auto* design = dynamic_cast<const WZTurnoutData*>(doc.RememberedTurnoutDesign(kind));
            CString text = kRememberedTurnouts[kind].second;
            text += ":  ";
            text += design != nullptr ? design->name : CString();
            SetDlgItemText(kRememberedTurnouts[kind].first, text);
        }
        ShowMode();
        GotoDlgCtrl(GetDlgItem(kRadiusMode));
    }
    void AfterStore(CDocInfo& doc, bool changed) override
    {
        // The German-style choice is kept twice; the binding stores the member and this copies it
        // to the switch.
        doc.SetSwitch(1, 2, doc.mGermanStyleTurnouts);
        if (changed)
            doc.MarkModified();
    }

private:
    // 2734 is the fourth button, Custom Radius; the field is enabled for it alone.
    void ShowMode() { EnableItem(kCustomRadius, IsDlgButtonChecked(2734) != 0); }
};

BEGIN_MESSAGE_MAP(CFormSetTurnout, CSettingsPage)
ON_CONTROL_RANGE(BN_CLICKED, kRadiusMode, 2734, OnModeClick)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------------ units

constexpr int kUnitMode = 2532;
// Buttons after the first, in caption order, so entry i stands for unit mode i + 1: 2535 is entry
// 1 and mode 2, Decimal inches.
constexpr int kUnitIds[] = {2546, 2535, 2547, 2536, 2549, 2539, 2557, 2554, 2541, 2552};
constexpr int kFraction = 2543;
constexpr int kDecimals = 2962;
constexpr int kScale = 2607;
constexpr int kScaleCombo = 2606;
constexpr int kRescale = 2956;
constexpr int kWarnRescale = 2959;
constexpr int kWidth = 2705;
constexpr int kHeight = 2707;
constexpr int kScaledEntry = 2709;
constexpr int kUnitsFavorite = 2700;

struct StandardScale {
    const char* name;
    double divisor;
};
constexpr StandardScale kStandardScales[] = {
    {"TY scale", 900},
    {"T scale", 450},
    {"Z scale", 220},
    {"N scale", 160},
    {"TT scale", 120},
    {"HO scale", 87.08571428571},
    {"OO scale", 76.2},
    {"S scale", 64},
    {"O scale", 48},
    {"O scale (17/64\")", 45.2},
    {"#1 scale", 32},
    {"A scale", 29},
    {"H scale", 24},
    {"#3 scale", 22.6},
    {"G scale (LGB)", 22.5},
    {"F scale", 20.3},
    {"E scale", 19.2},
    {"#4 scale", 16},
    {"M scale", 13.71428571},
    {"#5 scale", 12},
    {"1.5\" scale", 8},
    {"1.6\" scale", 7.5},
    {"3\" scale", 4},
    {"Full scale", 1},
};

constexpr OptionRow kUnitsRows[] = {
    Radio(kUnitMode, "Units",
        "Decimal feet|Feet, decimal inches|Decimal inches|Feet, fractional inches|Fractional inches|Miles|Decimal "
        "meters|Decimal centimeters|Decimal millimeters|Meters, millimeters|Kilometers",
        {2546, 2535, 2547, 2536, 2549, 2539, 2557, 2554, 2541, 2552}),
    Number(kFraction, "Fraction resolution (per inch)", 1, 1024),
    Number(kDecimals, "Decimal places", 0, 10),
    Radio(2957, "Number style", "1000.00|1000,00", {2960}),
    Text(kScale, "Scale of drawing  1 :"),
    Combo(kScaleCombo, "Standard scale", nullptr, nullptr, nullptr),
    Check(kRescale, "Rescale copied objects"),
    Check(kWarnRescale, "Warn when rescaling"),
    Text(kWidth, "Width"),
    Text(kHeight, "Height"),
    Check(2889, "Extend grid to include negative X/Y positions"),
    Check(kScaledEntry, "Use model scale to see and enter prototype dimensions"),
    Check(kUnitsFavorite, "Set as favorite"),
};

// The standard scale within 0.01 of a divisor; -1 when none is.
int StandardScaleIndex(double divisor)
{
    // The tolerance lets a rounded divisor match: 87.09 finds HO, 0.004 away, while 22.5 and 22.6
    // stay apart.
    for (std::size_t i = 0; i < std::size(kStandardScales); ++i)
        if (std::fabs(kStandardScales[i].divisor - divisor) < 0.01)
            return static_cast<int>(i);
    return -1;
}

CString ScaleText(double divisor)
{
    CString text;
    // Ten significant digits, without trailing zeros: 160 stays 160 and 87.08571428571 becomes
    // 87.08571429.
    text.Format("%.10g", divisor);
    return text;
}

// Formats and parses lengths as the page's choices would, leaving the document as it was.
class PageUnits {
public:
    // The old values are saved in the initializer list, before the body overwrites them. The
    // document's own fields are changed, so the object should live just as long as the formatting
    // or parsing needs it.
    PageUnits(CDocInfo& doc, int unitMode, bool scaled, double scale)
        : mDoc(doc), mMode(doc.mUnitMode), mScaled(doc.mPrototypeUnits), mScale(doc.mModelScale)
    {
        doc.mUnitMode = unitMode;
        doc.mPrototypeUnits = scaled;
        doc.mModelScale = scale;
    }
    ~PageUnits()
    {
        mDoc.mUnitMode = mMode;
        mDoc.mPrototypeUnits = mScaled;
        mDoc.mModelScale = mScale;
    }
    PageUnits(const PageUnits&) = delete;
    PageUnits& operator=(const PageUnits&) = delete;

private:
    CDocInfo& mDoc;
    int mMode;
    bool mScaled;
    double mScale;
};

// mWidth and mHeight hold the drawing size in metres and are the values that count; the two fields
// are just a view of them. The mShown members record the units, scaled entry, scale and text of
// that view. A change of units reads edits in the old view, then formats the size anew in the new
// one.
class CFormSetUnits : public CSettingsPage {
public:
    explicit CFormSetUnits(CSettingsDlg* parent) : CSettingsPage(469, kUnitsRows, parent) {}

protected:
    afx_msg void OnUnitClick(UINT) { ReshowSize(); }
    afx_msg void OnSizeUnitsClick() { ReshowSize(); }
    afx_msg void OnScaleChosen()
    {
        const int chosen = static_cast<int>(SendDlgItemMessage(kScaleCombo, CB_GETCURSEL, 0, 0));
        if (chosen < 0 || chosen >= static_cast<int>(std::size(kStandardScales)))
            return;
        // Set first, because ReshowSize reads the scale from the field.
        SetDlgItemText(kScale, ScaleText(kStandardScales[chosen].divisor));
        ReshowSize();
    }
    afx_msg void OnRescaleClick() { EnableItem(kWarnRescale, IsDlgButtonChecked(kRescale) != 0); }
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        Bind(kUnitMode, &doc.mUnitMode);
        Bind(kFraction, &doc.mFractionDenominator);
        Bind(kDecimals, &doc.mPrecision);
        Bind(2957, &doc.mNumberFormat);
        // Inverted: bit 0x80 set means that copied objects are not rescaled.
        Bind(kRescale, FlagBit{&doc.mOwnerFlags, 0x80}, true);
        Bind(kWarnRescale, FlagBit{&doc.mOwnerFlags, 0x40});
        Bind(2889, FlagBit{&doc.mOwnerFlags, 0x04});
        Bind(kScaledEntry, &doc.mPrototypeUnits);
        Value(kScale).text = ScaleText(doc.mModelScale);
        // The list is still empty when the base passes this to the combo, so AfterLoad selects it
        // again.
        Value(kScaleCombo).number = StandardScaleIndex(doc.mModelScale);
        mWidth = doc.mDrawingSize.x;
        mHeight = doc.mDrawingSize.y;
        Value(kWidth).text = doc.FormatLength(mWidth);
        Value(kHeight).text = doc.FormatLength(mHeight);
        // The view starts out in the document's units, just as the two texts above were formatted.
        mShownMode = doc.mUnitMode;
        mShownScaled = doc.mPrototypeUnits;
        mShownScale = doc.mModelScale;
    }
    void AfterLoad() override
    {
        for (const StandardScale& scale : kStandardScales)
            SendDlgItemMessage(kScaleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(scale.name));
        // An index of -1, for a scale not in the table, clears the selection.
        SendDlgItemMessage(kScaleCombo, CB_SETCURSEL, static_cast<WPARAM>(Value(kScaleCombo).number), 0);
        mShownWidth = Field(kWidth);
        mShownHeight = Field(kHeight);
        OnRescaleClick();
    }
    bool StoreSpecial(CDocInfo& doc) override
    {
        // Runs before the bindings, so the document still has its old units; TakeSize uses those
        // of the view in any case.
        TakeSize();
        const double scale = std::max(std::atof(Value(kScale).text), 0.1);
        if (std::fabs(doc.mDrawingSize.x - mWidth) > 0.0 || std::fabs(doc.mDrawingSize.y - mHeight) > 0.0) {
            doc.mDrawingSize.x = std::fabs(mWidth);
            doc.mDrawingSize.y = std::fabs(mHeight);
            doc.MarkModified();
        }
        if (scale != doc.mModelScale) {
            // Needs the old scale, so it comes before the assignment. Going from 160 to 80 passes
            // a factor of 2.
            doc.ScaleLayers(doc.mModelScale / scale);
            doc.mModelScale = scale;
            doc.ApplyScale();
            doc.MarkModified();
        }
        return true;
    }
    void AfterStore(CDocInfo& doc, bool changed) override
    {
        if (changed)
            doc.MarkModified();
        if (Value(kUnitsFavorite).number == 0)
            return;
        WriteFavoriteLength("FavoriteModelScale", doc.mModelScale);
        WriteFavoriteLength("FavoriteDrawingHeight", doc.mDrawingSize.y);
        WriteFavoriteLength("FavoriteDrawingWidth", doc.mDrawingSize.x);
        WriteFavoriteInt("FavoriteFractionalResolution", doc.mFractionDenominator);
        WriteFavoriteInt("FavoriteDisplayMode", doc.mUnitMode);
        // Number style and decimals go to the preferences, not to the favorites section.
        if (CWZPreferences* prefs = CWZPreferences::Instance()) {
            prefs->SetNumberFormat(doc.mNumberFormat);
            prefs->SetDecimalDigits(doc.mPrecision);
        }
    }

private:
    CString Field(int id)
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    int ChosenUnit()
    {
        // kUnitIds leaves out the first button, so mode 0 is tested apart. With no button chosen
        // the view keeps its mode.
        if (IsDlgButtonChecked(kUnitMode) != 0)
            return 0;
        for (std::size_t i = 0; i < std::size(kUnitIds); ++i)
            if (IsDlgButtonChecked(kUnitIds[i]) != 0)
                return static_cast<int>(i) + 1;
        return mShownMode;
    }
    // The width and height the fields hold, read in the units they were shown in.
    void TakeSize()
    {
        CDocInfo& doc = Doc();
        // The texts were formatted in these units, so they must be parsed in them, even if the
        // page now shows other choices.
        PageUnits units(doc, mShownMode, mShownScaled, mShownScale);
        double metres = 0.0;
        // An untouched field leaves mWidth exact, so switching units back and forth adds no
        // rounding.
        if (Field(kWidth) != mShownWidth && doc.ParseLength(Field(kWidth), metres))
            mWidth = metres;
        if (Field(kHeight) != mShownHeight && doc.ParseLength(Field(kHeight), metres))
            mHeight = metres;
    }
    // Width and height again in the units, scaled entry and scale the page now shows.
    void ReshowSize()
    {
        // Edits are taken over first, while the mShown members still describe the fields.
        TakeSize();
        CDocInfo& doc = Doc();
        mShownMode = ChosenUnit();
        mShownScaled = IsDlgButtonChecked(kScaledEntry) != 0;
        mShownScale = std::max(std::atof(Field(kScale)), 0.1);
        PageUnits units(doc, mShownMode, mShownScaled, mShownScale);
        // With scaled entry off, 3.048 m stands for 10 decimal feet or 120 decimal inches; the
        // text changes with the units and mWidth does not.
        mShownWidth = doc.FormatLength(mWidth);
        mShownHeight = doc.FormatLength(mHeight);
        SetDlgItemText(kWidth, mShownWidth);
        SetDlgItemText(kHeight, mShownHeight);
    }

    double mWidth = 0.0;
    double mHeight = 0.0;
    CString mShownWidth;
    CString mShownHeight;
    int mShownMode = 0;
    bool mShownScaled = false;
    double mShownScale = 1.0;
};

// The range covers the ten ids in kUnitIds; kUnitMode, 2532, lies below it and needs its own
// entry. The fraction field 2543 falls inside, but an edit field sends no BN_CLICKED.
BEGIN_MESSAGE_MAP(CFormSetUnits, CSettingsPage)
ON_BN_CLICKED(kUnitMode, OnSizeUnitsClick)
ON_CONTROL_RANGE(BN_CLICKED, 2535, 2557, OnUnitClick)
ON_BN_CLICKED(kScaledEntry, OnSizeUnitsClick)
ON_CBN_SELCHANGE(kScaleCombo, OnScaleChosen)
ON_BN_CLICKED(kRescale, OnRescaleClick)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------------ wood

constexpr int kWoodStyle = 2847;
constexpr int kFirstWoodStyle = 10; // line style of "1 x 1"
constexpr int kGirderStyles = 7; // the L-Girder entries of the list start here
constexpr int kWoodFields[] = {2725, 2848, 2852, 2853};
constexpr int kGirderStyle = 2841;
constexpr OptionRow kWoodRows[] = {
    Combo(kWoodStyle, "Wood style",
        "1 x 1|1 x 2|1 x 3|1 x 4|1 x 6|2 x 2|2 x 4|L-Girder, 1 x 2|L-Girder, 1 x 3|L-Girder, 1 x 4|L-Girder, 1 x "
        "6|Round, small|Round, medium|Round, large|Wall 1|Wall 2|Wall 3|Wall 4|Cabinet 1|Cabinet 2|Cabinet 3|Cabinet "
        "4|Plywood 1|Plywood 2|Plywood 3",
        nullptr, nullptr),
    Text(2725, "Width"),
    Text(2848, "Height"),
    Text(2852, "Girder Width"),
    Text(2853, "Girder Height"),
    Text(2727, "Clearance from the top of the riser to the bottom of roadbed, ballast and track"),
    Radio(kGirderStyle, "Girder style", "L-Girder|T-Girder|C-Girder|I-Girder", {2843, 2846, 2851}),
};

// Maps three document values to a radio index. Switch (3, 5) wins over (3, 4), and both win over
// mGirder1, which alone decides between L, 0, and T, 1.
int GirderStyleOf(const CDocInfo& doc)
{
    if (doc.Switch(3, 5))
        return 3;
    if (doc.Switch(3, 4))
        return 2;
    return doc.mGirder1 ? 0 : 1;
}

// The four size fields show the section of one wood style at a time and are stored by hand when
// the style changes or on OK. The style chosen last is kept in the profile, not in the document.
class CFormSetWood : public CSettingsPage {
public:
    explicit CFormSetWood(CSettingsDlg* parent) : CSettingsPage(360, kWoodRows, parent) {}

protected:
    afx_msg void OnStyleChange();
    DECLARE_MESSAGE_MAP()

    void Load(CDocInfo& doc) override
    {
        BindLength(2727, &doc.mRiserClearance);
        Value(kGirderStyle).number = GirderStyleOf(doc);
        CWinApp* app = AfxGetApp();
        // The list has 25 entries, so a number from the profile is limited to 0 to 24 before it is
        // used as an index.
        mStyle =
            std::clamp(app != nullptr ? static_cast<int>(app->GetProfileInt(kFavorites, "WoodStyle", 0)) : 0, 0, 24);
        Value(kWoodStyle).number = mStyle;
    }
    void AfterLoad() override { ShowStyle(); }
    bool StoreSpecial(CDocInfo& doc) override
    {
        StoreStyle(doc);
        const int girder = Value(kGirderStyle).number;
        if (girder >= 0) {
            doc.mGirder1 = girder == 0 || girder == 2;
            doc.SetSwitch(3, 4, girder == 2);
            doc.SetSwitch(3, 5, girder == 3);
        }
        return true;
    }
    void AfterStore(CDocInfo& doc, bool) override
    {
        doc.RecomputeExtents(FALSE);
        doc.MarkModified();
    }

private:
    CString Field(int id)
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    // A reference into the document's tables for the style in mStyle, used for reading and
    // writing. Entry 3 of the list, 1 x 4, is line style 13. Ids other than the first three give
    // the girder height.
    double& Dimension(CDocInfo& doc, int field)
    {
        const int style = kFirstWoodStyle + mStyle;
        switch (field) {
        case 2725: return doc.mStyleSection[style].y;
        case 2848: return doc.mStyleSection[style].z;
        case 2852: return doc.mStyleSectionExtra[style].y;
        default: return doc.mStyleSectionExtra[style].z;
        }
    }
    void ShowStyle()
    {
        CDocInfo& doc = Doc();
        for (std::size_t i = 0; i < std::size(kWoodFields); ++i) {
            mShownText[i] = doc.FormatLength(Dimension(doc, kWoodFields[i]));
            SetDlgItemText(kWoodFields[i], mShownText[i]);
        }
        // Entries 7 to 10 are the L-Girders; the other styles have the two girder fields disabled.
        const bool girder = mStyle >= kGirderStyles && mStyle < kGirderStyles + 4;
        EnableItem(2852, girder);
        EnableItem(2853, girder);
    }
    void StoreStyle(CDocInfo& doc)
    {
        for (std::size_t i = 0; i < std::size(kWoodFields); ++i) {
            double metres = 0.0;
            const CString text = Field(kWoodFields[i]);
            if (text != mShownText[i] && doc.ParseLength(text, metres))
                Dimension(doc, kWoodFields[i]) = metres;
        }
    }

    // Index in the list, not a line style; Dimension adds kFirstWoodStyle.
    int mStyle = 0;
    std::array<CString, std::size(kWoodFields)> mShownText;
};

BEGIN_MESSAGE_MAP(CFormSetWood, CSettingsPage)
ON_CBN_SELCHANGE(kWoodStyle, OnStyleChange)
END_MESSAGE_MAP()

void CFormSetWood::OnStyleChange()
{
    const int chosen = static_cast<int>(SendDlgItemMessage(kWoodStyle, CB_GETCURSEL, 0, 0));
    if (chosen < 0 || chosen == mStyle)
        return;
    // Writes the edits to the style shown so far, so it must run before mStyle changes. Unlike the
    // track page this stores without asking, and before OK.
    StoreStyle(Doc());
    mStyle = chosen;
    ShowStyle();
    // Remembered at once, not on OK.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kFavorites, "WoodStyle", chosen);
}

// ------------------------------------------------------------------------------------------ table

template <class Page>
std::unique_ptr<CSettingsPage> MakeSettingsPage(CSettingsDlg* parent)
{
    return std::make_unique<Page>(parent);
}

// Turns a row table into a plain function for SettingsPageInfo. The reference parameter keeps the
// array's size, from which the span takes its length.
template <const auto& Rows>
std::span<const OptionRow> SettingRowsOf()
{
    return Rows;
}

// The template id stands here and in the page's constructor and must be the same in both. A new
// page needs a row table, a class and an entry here.
const SettingsPageInfo kSettingsPages[] = {
    {"2D Display", 466, &SettingRowsOf<kDisplay2DRows>, &MakeSettingsPage<CFormSetDisplay2D>},
    {"3D Display", 7165, &SettingRowsOf<kDisplay3DRows>, &MakeSettingsPage<CFormSetDisplay3D>},
    {"Comments", 425, &SettingRowsOf<kCommentsRows>, &MakeSettingsPage<CFormSetComments>},
    {"Cut & Fill", 3396, &SettingRowsOf<kCutAndFillRows>, &MakeSettingsPage<CFormSetCutAndFill>},
    {"Grid", 467, &SettingRowsOf<kGridRows>, &MakeSettingsPage<CFormSetGrid>},
    {"Layout", 187, &SettingRowsOf<kLayoutRows>, &MakeSettingsPage<CFormSetLayout>},
    {"Owner", 188, &SettingRowsOf<kOwnerRows>, &MakeSettingsPage<CFormSetOwner>},
    {"Snapping", 183, &SettingRowsOf<kSnapRows>, &MakeSettingsPage<CFormSetSnap>},
    {"Track", 171, &SettingRowsOf<kTrackRows>, &MakeSettingsPage<CFormSetTrack>},
    {"Turnouts", 182, &SettingRowsOf<kTurnoutRows>, &MakeSettingsPage<CFormSetTurnout>},
    {"Units", 469, &SettingRowsOf<kUnitsRows>, &MakeSettingsPage<CFormSetUnits>},
    {"Wood", 360, &SettingRowsOf<kWoodRows>, &MakeSettingsPage<CFormSetWood>},
};

} // namespace

namespace qvx::options {

std::span<const SettingsPageInfo> SettingsPageTable() { return kSettingsPages; }

} // namespace qvx::options
