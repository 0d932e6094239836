/*
 * Shows the program's preferences through tables of rows and stores them back. COptionPage keeps
 * one RowValue beside each row, fills the controls from the preferences as its window opens, and
 * reads and stores them when the sheet sends the apply message. Rows that need converting,
 * comparing or checking go through the hooks LoadSpecial, AfterLoad, AcceptApply and StoreSpecial,
 * which the page classes override. Edits stay in the page until Apply, so Cancel stores nothing.
 * The table at the end gives the dialog its pages in list order.
 */
#include "ui/options/OptionPages.h"

#include "document/CDocInfo.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/ColorsPage.h"
#include "platform/gl/DeviceLimits.h"
#include "platform/mfc/FileDialog.h"
#include "ui/dialogs/CFolderDlg.h"
#include "ui/options/OptionResources.h"

#include <cstdlib>

using namespace qvx::options;

// ---------------------------------------------------------------------------------------------- base

BEGIN_MESSAGE_MAP(COptionPage, CDialog)
    ON_MESSAGE(qvx::options::kPageApply, OnPageApply)
END_MESSAGE_MAP()

COptionPage::COptionPage(UINT templateId, std::span<const OptionRow> rows, COptionsDlg* parent)
    : CDialog(templateId, parent), mTemplateId(templateId), mRows(rows), mValues(rows.size()), mSheet(parent)
{
    // For these kinds 0 is the first button or item, so -1 stands for no choice until a value is
    // loaded.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == RowKind::Radio || rows[i].kind == RowKind::Combo)
            mValues[i].number = -1;
}

// Null when the page has no sheet or the sheet has no document; callers must allow for both.
CDocInfo* COptionPage::Document() const { return mSheet != nullptr ? mSheet->Document() : nullptr; }

const OptionRow* COptionPage::Row(int id) const
{
    for (const OptionRow& row : mRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Finds the value by its row's index, since mValues runs parallel to mRows. An unknown id gets the
// spare mNoValue, reset on each such call so that nothing written to it earlier shows up.
RowValue& COptionPage::Value(int id)
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id)
            return mValues[i];
    mNoValue = RowValue();
    return mNoValue;
}

// Tells whether Apply got a value from this row's control. The vector must be the one Apply built,
// because it is indexed like mRows; an unknown id counts as not taken.
bool COptionPage::Taken(const std::vector<bool>& taken, int id) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id)
            return taken[i];
    return false;
}

void COptionPage::ShowItem(int id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void COptionPage::EnableItem(int id, bool enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable ? TRUE : FALSE);
}

// Works in a fixed order: values come from the preferences, LoadSpecial corrects or adds to them,
// the controls are prepared and filled, and AfterLoad then adjusts controls that already show
// their values.
BOOL COptionPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without preferences the page still opens, showing the values set by the constructor.
    if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
        for (std::size_t i = 0; i < mRows.size(); ++i)
            LoadRow(mRows[i], *prefs, mValues[i]);
        LoadSpecial(*prefs);
    }
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        const OptionRow& row = mRows[i];
        // Set before ExchangeRow gives the position, because a trackbar keeps its position within
        // its current range.
        if (row.kind == RowKind::Slider)
            SendDlgItemMessage(row.id, TBM_SETRANGE, TRUE, MAKELPARAM(row.min, row.max));
        if (row.kind == RowKind::Combo && row.items != nullptr) {
            CString all(row.items);
            // Adds the texts between the bars one by one. "Normal|Easy|Liberal" starts items at 0,
            // 7 and 12; the last search finds no bar, so the end is the length, 19, and start
            // becomes 20, which ends the loop. The list must be full before ExchangeRow selects an
            // item by its index.
            for (int start = 0; start <= all.GetLength();) {
                int bar = all.Find('|', start);
                if (bar < 0)
                    bar = all.GetLength();
                SendDlgItemMessage(row.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(all.Mid(start, bar - start).GetString()));
                start = bar + 1;
            }
        }
        // The last argument gives the direction: false fills the control from the value, true in
        // Apply reads the control into the value.
        ExchangeRow(*this, row, mValues[i], false);
    }
    AfterLoad();
    return TRUE;
}

// Reads every row first, then lets AcceptApply refuse, and only then stores. A refusal therefore
// leaves the preferences of the page's ordinary rows untouched. Returns false without preferences
// or without a window.
bool COptionPage::Apply()
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr || m_hWnd == nullptr)
        return false;
    std::vector<bool> taken(mRows.size());
    for (std::size_t i = 0; i < mRows.size(); ++i)
        taken[i] = ExchangeRow(*this, mRows[i], mValues[i], true);
    if (!AcceptApply(*prefs))
        return false;
    // A row that gave no value is skipped, so its preference keeps what it had.
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (taken[i])
            StoreRow(mRows[i], *prefs, mValues[i]);
    // Runs after the ordinary rows are stored. A hook that compares with the old preference
    // therefore needs its row declared without a setter, or the two would already be equal.
    StoreSpecial(*prefs, taken);
    return true;
}

LRESULT COptionPage::OnPageApply(WPARAM, LPARAM) { return Apply() ? 1 : 0; }

// Enter in a page arrives here. CDialog's own handler would end just the page, so the request goes
// to the sheet, which applies all opened pages and closes.
void COptionPage::OnOK()
{
    if (mSheet != nullptr)
        mSheet->OnOK();
}

// Escape in a page must likewise close the whole sheet and not just the page.
void COptionPage::OnCancel()
{
    if (mSheet != nullptr)
        mSheet->OnCancel();
}

// ---------------------------------------------------------------------------------------------- rows

namespace {

using P = CWZPreferences;

CString LoadedText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// 3D Settings
constexpr int kAggressive = 2802;
// Its row names no preference member; CFormOpenGL loads and stores it.
constexpr int kVSync = 2803;
constexpr int kLevelOfDetail = 3297;
constexpr int kAspectRatio = 3670;
constexpr int kDeviceInfoLine = 3099;
// Most rows name the preference member to read and the setter to store with. In a radio row the
// row's id is the first button and the braces list the others, in the order of the texts between
// the bars: "Idle priority" is 3720 and "Normal priority" is 3722.
constexpr OptionRow kOpenGLRows[] = {
    Check(2797, "Apply same &color to front and back sides of polygons", &P::mFrontAndBack, &P::SetFrontAndBack),
    Check(2804, "Smooth shade &polygons", &P::mSmoothShadePolygons, &P::SetSmoothShadePolygons),
    Check(2798, "Smooth shade &objects", &P::mSmoothShading, &P::SetSmoothShading),
    Check(2846, "Turn off train and animation se&quencer if none are active", &P::mStopSequencerWhenIdle,
          &P::SetStopSequencerWhenIdle),
    Check(2844, "&Allow animations while using other programs", &P::mAllowBackgroundOperation,
          &P::SetAllowBackgroundOperation),
    Radio(3720, "Priority in the background", "&Idle priority|&Normal priority", {3722}, &P::mHighPriorityInBackground,
          &P::SetHighPriorityInBackground),
    Check(2845, "Add a &Light if none is present in drawing", &P::mAutoLight, &P::SetAutoLight),
    Check(2806, "Show &textures", &P::mShowTextures, &P::SetShowTextures),
    Check(2809, "Show &ballast textures", &P::mBallastTexture, &P::SetBallastTexture),
    Check(kAggressive, "Agressive prioriti&zation", &P::mRunAggressive, &P::SetRunAggressive),
    Check(kVSync, "Use &VSync"),
    Check(2818, "&Green/Violet 3D", &P::mRedGreen3D, &P::SetRedGreen3D),
    Check(2814, "Light both si&des", &P::mLightBothSides, &P::SetLightBothSides),
    Check(2799, "Anti-alias &edges", &P::mAntiAliasing, &P::SetAntiAliasing),
    Check(2519, "Auto-&Hide Cursor", &P::mAutoHide3DCursor, &P::SetAutoHide3DCursor),
    Check(2520, "Auto-Hide Th&rottles", &P::mAutoHide3DThrottles, &P::SetAutoHide3DThrottles),
    Check(2521, "Sho&w Animation Bar", &P::mShowAnimationBar, &P::SetShowAnimationBar),
    Combo(kLevelOfDetail, "Level of Detail", "No detail|Low detail|Medium detail|High detail", &P::mVisibility,
          &P::SetVisibility),
    Combo(3298, "Truck Visibility", "Nearest|Typical|Farthest|Always", &P::mTruckVisibility, &P::SetTruckVisibility),
    Check(2800, "Tessellate rectangles", &P::mTessellateRectangles, &P::SetTessellateRectangles, true),
    Text(kAspectRatio, "Aspect ratio correction", &P::mAspectRatioCorrection, nullptr, true),
    Label(kDeviceInfoLine, ""),
};

// Controls
constexpr int kUseDockingWindow = 3475;
// Shown in Kb, while the preference holds bytes; CFormControls converts both ways.
constexpr int kUndoSize = 3086;
constexpr int kArrows = 3139;
constexpr int kRotation = 3143;
constexpr int kAutoSave = 2971;
constexpr int kAutoSaveMinutes = 2970;
// The docking window, undo size, arrows and rotation rows name no member or setter, because
// CFormControls loads and stores them itself.
constexpr OptionRow kControlsRows[] = {
    Check(2517, "Display the floating ToolKit for Right Mouse Button", &P::mDisplayFloatingToolkit,
          &P::SetDisplayFloatingToolkit),
    Check(2518, "Move ToolKit with window", &P::mMoveToolkit, &P::SetMoveToolkit),
    Check(2515, "Remove the floating ToolKit when Tool chosen", &P::mRemoveFloatingToolkit,
          &P::SetRemoveFloatingToolkit),
    Check(2523, "Spiral length labels", &P::mSpiralLengthLabels, &P::SetSpiralLengthLabels),
    Check(2613, "Use Metric dimensions for all default settings", &P::mMetricDefaults, &P::SetMetricDefaults),
    Check(2522, "Use Menu Bar Buttons", &P::mMenuBarButtons, &P::SetMenuBarButtons),
    Check(2609, "Present the Page Setup dialog before printing", &P::mPresentPageSetup, &P::SetPresentPageSetup),
    Check(kUseDockingWindow, "Tabbed Data/Library bar"),
    Check(2608, "Restrict the Object List to only those objects currenly in 2D view", &P::mRestrictObjectListToView,
          &P::SetRestrictObjectListToView),
    Check(2616, "In 3D, use the Caps Lock button in its Up/Down state to control Arrow Keys", &P::mCapsLockButton,
          &P::SetCapsLockButton),
    Check(2618, "Default to Flyover Mode in 3D, may be turned off using Insert Key", &P::mDefaultFlyover,
          &P::SetDefaultFlyover),
    Check(2619, "Resize line widths with objects", &P::mResizeLineWidths, &P::SetResizeLineWidths),
    Check(2620, "Resize objects as a group", &P::mResizeObectsAsGroup, &P::SetResizeObectsAsGroup),
    Combo(2966, "Precision to select objects", "Normal|Easy|Liberal", &P::mPrecisionToSelect,
          &P::SetPrecisionToSelect),
    Number(3085, "Number of actions in Undo buffer", 0, 1000, &P::mUndoLevels, &P::SetUndoLevels),
    Number(kUndoSize, "Amount of memory for Undo buffer (Kb)", 1000, 100000),
    Radio(kArrows, "Left/Right Arrows in 3D", "Rotate Camera L/R|Move Camera E/W", {3140}),
    Radio(kRotation, "Rotation direction", "Positive clockwise|Negative clockwise", {3144}),
    Radio(3141, "Align objects to", "All selected objects|First selected object", {3142},
          &P::mAlignToFirstSelectedObject, &P::SetAlignToFirstSelectedObject),
    Check(kAutoSave, "Enable Auto-Save", &P::mEnableAutoSave, &P::SetEnableAutoSave),
    Number(kAutoSaveMinutes, "Auto-Save every (minutes)", 1, 360, &P::mAutoSaveMinutes, &P::SetAutoSaveMinutes),
    Number(2702, "Number of times to present each message ", 0, 1000000, &P::mHintCount, &P::SetHintCount, true),
    Check(2519, "Scroll bars in full screen ", &P::mScrollBarsFullScreen, &P::SetScrollBarsFullScreen, true),
};

// Drawing style
constexpr int kStyleBoth = 2898;
// Names no member, since the slider runs opposite to the distance in the preferences; CFormDrawing
// turns it round.
constexpr int kSensitivity = 2901;
constexpr int kSensitivityLabel = 2904;
// Texts that no code looks up share the id -1. The sensitivity label has its own id because it is
// shown and hidden with its slider.
constexpr OptionRow kDrawingRows[] = {
    Label(-1, "Quorvantis offers two drawing styles, allowing users to work in their favorite style."),
    Label(-1, "Press, Move, Release: press the mouse button where an object starts, move with the button held "
              "down and release it where the object ends."),
    Label(-1, "Click, Move, Click: click where an object starts, move the mouse with the button up and click "
              "again where the object ends."),
    Radio(2892, "",
          "Use Press, Move, Release style only|Use Click, Move, Click style only|Allow both Press, Move, Release "
          "and Click, Move, Click styles",
          {2895, kStyleBoth}, &P::mCMCOption, &P::SetCMCOption),
    Label(kSensitivityLabel, "Sensitivity"),
    Slider(kSensitivity, "", 1, 10),
};

// Environment
constexpr int kObjectLibrary = 2792;
constexpr int kTextureLibrary = 2796;
constexpr int kBrowseObjectLibrary = 3778;
constexpr int kBrowseTextureLibrary = 3779;
// Ids need to be unique within one page only, since lookups search the page's own rows; the 3D
// Settings page uses 2845 for another check box.
constexpr int kShrinkText = 2845;
constexpr int kFrameRate = 3610;
// The first button of the pair; the second, "Save versioned files", is kVersioned + 1 in the code
// below, so the two ids must stay adjacent.
constexpr int kVersioned = 3729;
constexpr int kVersionCount = 3732;
// The object library, text size and frame rate rows name a member but no setter. They load like
// the others, and StoreSpecial stores them after comparing with the old value.
constexpr OptionRow kEnvironmentRows[] = {
    Text(kObjectLibrary, "Location of object library", &P::mObjectLibraryPath),
    Button(kBrowseObjectLibrary, "..."),
    Text(kTextureLibrary, "Location of texture library", &P::mTextureLibraryPath, &P::SetTextureLibraryPath),
    Button(kBrowseTextureLibrary, "..."),
    Text(2793, "Location of data files", &P::mFilePath, &P::SetFilePath, true),
    Check(2840, "Switching sounds on", &P::mSoundsOn, &P::SetSoundsOn),
    Check(2842, "Locomotive sounds on", &P::mLocomotiveSoundsOn, &P::SetLocomotiveSoundsOn),
    Check(2843, "Show Odometers", &P::mShowOdometers, &P::SetShowOdometers),
    Check(kShrinkText, "Reduce size of text in display (select only if too large)", &P::mShrinkDisplayText),
    Number(kFrameRate, "Playback frame rate (FPS)", 1, 60, &P::mAVIFramesPerSecond),
    Radio(3614, "3D Movie Recording", "Write AVI file|Write JPG or BMP files", {3615}, &P::mRecord3DFrames,
          &P::SetRecord3DFrames),
    Radio(kVersioned, "File backup and versioning", "Save BAK file|Save versioned files", {3730},
          &P::mSaveBackupOrVersion, &P::SetSaveBackupOrVersion),
    Number(kVersionCount, "Maximum files", 1, 100000, &P::mSaveVersionCount, &P::SetSaveVersionCount),
};

// Mouse wheel
constexpr const char* kWheelItems = "Pan up-down|Pan left-right|Zoom in-out";
// The three choices share one item list, so an item's index means the same operation in each of
// them.
constexpr OptionRow kMouseWheelRows[] = {
    Label(-1, "Mouse wheel operation in 2D"),
    Combo(3089, "Operation when mouse wheel is rolled", kWheelItems, &P::mMouseWheelNormal, &P::SetMouseWheelNormal),
    Combo(3091, "... and Shift Key is held", kWheelItems, &P::mMouseWheelShift, &P::SetMouseWheelShift),
    Combo(3093, "... and Ctrl Key is held", kWheelItems, &P::mMouseWheelCtrl, &P::SetMouseWheelCtrl),
};

// Startup
constexpr int kMruCount = 3142;
// This button and kStartSectional have click handlers, which clear or set the Sectional Builder
// tick.
constexpr int kStartFlex = 2884;
constexpr int kStartSectional = 2887;
constexpr int kSectionalBuilder = 2615;
constexpr int kSectionalLibrary = 3023;
constexpr int kBrowseSectionalLibrary = 2779;
// The recently used count is a text row without a member, so that AcceptApply can check the typed
// number and refuse it. The startup radio has five buttons, 2881 to 2884 and 2887, matching its
// five texts in order.
constexpr OptionRow kStartupRows[] = {
    Check(2537, "Start with Select Tool active", &P::mStartWithSelect, &P::SetStartWithSelect),
    Check(2538, "Show floating toolkit at start", &P::mShowFloatingToolkitAtOpen, &P::SetShowFloatingToolkitAtOpen),
    Check(2540, "Show the Tip Of The Day", &P::mEnableTip, &P::SetEnableTip),
    Text(kMruCount, "Files in Most Recently Used list"),
    Check(2542, "Check for newer releases", &P::mRequestRelease, &P::SetRequestRelease),
    Check(2544, "Check for newer beta test releases", &P::mRequestBeta, &P::SetRequestBeta, true),
    Number(3141, "Days between checks", 0, 10000, &P::mDaysBetweenVersionChecks, &P::SetDaysBetweenVersionChecks),
    Check(2612, "Present the Startup Wizard when Quorvantis is started", &P::mStartupWizard, &P::SetStartupWizard),
    Radio(2881, "When Quorvantis starts",
          "Open the Tutorial (in your web browser)|Start the Layout Wizard to "
          "outline a Room or an N-Trak module|Open the most recently used drawing|Start a new Flex Track "
          "drawing|Start a new Sectional Track drawing",
          {2882, 2883, kStartFlex, kStartSectional}, &P::mStartupMode, &P::SetStartupMode),
    Check(kSectionalBuilder, "Present the Sectional Builder when a drawing is created or opened",
          &P::mSectionalBuilder, &P::SetSectionalBuilder),
    Text(kSectionalLibrary, "Library", &P::mSectionalLibraryPath, &P::SetSectionalLibraryPath),
    Button(kBrowseSectionalLibrary, "..."),
};

// Tools
constexpr int kParallelDistance = 2812;
constexpr int kMovingLimit = 2816;
// Two rows name no preference member: the parallel distance belongs to the open document, and the
// moving limit is one of two preferences, chosen by whether the document is in 3D mode.
constexpr OptionRow kToolsRows[] = {
    Check(2527, "Highlight objects under cursor when moving select tool", &P::mHighlightSelectObjects,
          &P::SetHighlightSelectObjects),
    Check(2964, "Inverse highlight", &P::mFastHighlight, &P::SetFastHighlight),
    Check(2524, "Automatically align all moved track objects", &P::mAutoAlign, &P::SetAutoAlign),
    Check(2531, "Select objects after they are drawn", &P::mSelectAfterDraw, &P::SetSelectAfterDraw),
    Check(2530, "Show rail and tie details while drawing and connecting", &P::mDrawAndConnectDetail,
          &P::SetDrawAndConnectDetail),
    Check(2526, "When setting elevations, set same elevation for all coincident endpoints", &P::mAutoElevation,
          &P::SetAutoElevation),
    Check(2528, "When drawing rectangles, group all lines at end of operation", &P::mGroupRectangles,
          &P::SetGroupRectangles),
    Check(2539, "All closed Polygons default to Contour Planes  when drawn", &P::mDefaultContourPlanes,
          &P::SetDefaultContourPlanes),
    Check(2534, "Highlight zero length lines as long 45-degree lines", &P::mHighlightZeroLengthLines,
          &P::SetHighlightZeroLengthLines),
    Check(3138, "Allow objects within groups to be pasted into their original layers", &P::mMultiLayerGroups,
          &P::SetMultiLayerGroups),
    Check(2538, "Release the current Path after an attempt fails", &P::mReleasePath, &P::SetReleasePath),
    Check(2540, "Center the cursor and view after zooming at cursor location", &P::mCenterAfterZoom,
          &P::SetCenterAfterZoom),
    Radio(2706, "When converting objects to lines", "Create few lines|Create typical lines|Create many lines",
          {2708, 2710}, &P::mLineConversion, &P::SetLineConversion),
    Text(kParallelDistance, "Distance between parallel objects"),
    Number(kMovingLimit, "Maximum objects drawn during move", 0, 99999999),
    Slider(2979, "Mouse sensitivity   (distance to start move)", 0, 100, &P::mMouseSensitivity,
           &P::SetMouseSensitivity),
};

} // namespace

// ---------------------------------------------------------------------------------------------- pages

class CFormOpenGL : public COptionPage {
public:
    // The template id and the rows are repeated in this page's entry of kPages and must be changed
    // in both places.
    explicit CFormOpenGL(COptionsDlg* parent) : COptionPage(153, kOpenGLRows, parent) {}

protected:
    // Turns any non-zero preference into 1, the value of a ticked box.
    void LoadSpecial(const CWZPreferences& prefs) override { Value(kVSync).number = prefs.mIsVSyncEnabled != 0; }
    void AfterLoad() override
    {
        const CDocInfo* doc = Document();
        // The level of detail can be changed when there is no document or the document is not in
        // 3D mode.
        EnableItem(kLevelOfDetail, doc == nullptr || !doc->mIn3DMode);
        const GLDeviceLimits limits = RecordedGLDeviceLimits();
        // A size of zero or less means no device limits have been recorded, so the line shows a
        // fixed text instead of numbers.
        if (limits.maxTextureSize <= 0) {
            SetDlgItemText(kDeviceInfoLine, LoadedText(kNo3DYet));
            return;
        }
        CString line;
        // The loaded text is the format, so it must take the texture size first and the depth bits
        // second.
        line.Format(LoadedText(kDeviceLimits).GetString(), limits.maxTextureSize, limits.depthBits);
        SetDlgItemText(kDeviceInfoLine, line);
    }
    void StoreSpecial(CWZPreferences& prefs, const std::vector<bool>& taken) override
    {
        // The row's own setter has already stored this value; the same choice is passed on to the
        // display synchronisation here.
        if (Taken(taken, kAggressive))
            prefs.SetSynchronizeToDisplay(Value(kAggressive).number);
        // Compares on and off rather than the raw numbers, so a preference of 2 and a ticked box
        // count as equal and the setter is not called.
        if (Taken(taken, kVSync) && (prefs.mIsVSyncEnabled != 0) != (Value(kVSync).number != 0))
            prefs.SetIsVSyncEnabled(Value(kVSync).number);
        if (Taken(taken, kAspectRatio) && Value(kAspectRatio).text != prefs.mAspectRatioCorrection) {
            const double ratio = std::atof(Value(kAspectRatio).text);
            // Text that is not a number gives 0 from atof and falls below the range, so "abc" and
            // "12" both leave the old correction in place.
            if (ratio >= 0.1 && ratio <= 10.0)
                prefs.SetAspectRatioCorrection(ratio);
        }
    }
};

class CFormControls : public COptionPage {
public:
    explicit CFormControls(COptionsDlg* parent) : COptionPage(465, kControlsRows, parent) {}

protected:
    // The minutes can be edited only while auto-save is ticked. AfterLoad calls this too, because
    // setting a check box from code sends no click.
    afx_msg void OnAutoSave() { EnableItem(kAutoSaveMinutes, IsDlgButtonChecked(kAutoSave) != 0); }
    DECLARE_MESSAGE_MAP()

    void LoadSpecial(const CWZPreferences& prefs) override
    {
        Value(kUseDockingWindow).number = prefs.mUseDockingWindow1;
        // Bytes become Kb, so 2048000 shows as 2000 and StoreSpecial multiplies it back.
        Value(kUndoSize).number = prefs.mUndoSize / 1024;
        // The button order is the reverse of the preference: the first button, index 0, means that
        // the arrows rotate the camera, which is stored as 1.
        Value(kArrows).number = prefs.mArrowsRotateCamera != 0 ? 0 : 1;
        // The preference is a signed factor. Above zero selects the second button, anything else
        // the first; storing writes 1.0 or -1.0.
        Value(kRotation).number = prefs.mRotationDirection > 0.0 ? 1 : 0;
    }
    void AfterLoad() override { OnAutoSave(); }
    void StoreSpecial(CWZPreferences& prefs, const std::vector<bool>& taken) override
    {
        if (Taken(taken, kUndoSize) && Value(kUndoSize).number * 1024 != prefs.mUndoSize)
            prefs.SetUndoSize(Value(kUndoSize).number * 1024);
        // A negative number means no button is chosen, and the preference then stays as it is.
        if (Taken(taken, kArrows) && Value(kArrows).number >= 0)
            prefs.SetArrowsRotateCamera(Value(kArrows).number == 0 ? 1 : 0);
        if (Taken(taken, kRotation) && Value(kRotation).number >= 0)
            prefs.SetRotationDirection(Value(kRotation).number == 1 ? 1.0 : -1.0);
        if (Taken(taken, kUseDockingWindow)) {
            // Must compare before the setter below runs, since afterwards both values would be
            // equal and the restart message would never appear.
            if (Value(kUseDockingWindow).number != prefs.mUseDockingWindow1)
                AfxMessageBox("You must restart Quorvantis for the tabbed window to change.", MB_OK);
            prefs.SetUseDockingWindow1(Value(kUseDockingWindow).number);
        }
    }
};

BEGIN_MESSAGE_MAP(CFormControls, COptionPage)
    ON_BN_CLICKED(kAutoSave, OnAutoSave)
END_MESSAGE_MAP()

class CFormDrawing : public COptionPage {
public:
    explicit CFormDrawing(COptionsDlg* parent) : COptionPage(3366, kDrawingRows, parent) {}

protected:
    afx_msg void OnStyleClick(UINT) { OnStyle(); }
    // The sensitivity slider and its label are visible only while the choice that allows both
    // styles is selected. It runs after loading and on each click in the radio group.
    void OnStyle()
    {
        const bool both = IsDlgButtonChecked(kStyleBoth) != 0;
        ShowItem(kSensitivity, both);
        ShowItem(kSensitivityLabel, both);
    }
    DECLARE_MESSAGE_MAP()

    void LoadSpecial(const CWZPreferences& prefs) override
    {
        // Turns the distance round so that a smaller distance means a higher sensitivity: 3 shows
        // as 8, and storing 8 gives 3 again. A distance of 15 would give -4 and is held at 1, the
        // lowest slider position.
        Value(kSensitivity).number = std::clamp(11 - prefs.mCMCDistance, 1, 10);
    }
    void AfterLoad() override { OnStyle(); }
    void StoreSpecial(CWZPreferences& prefs, const std::vector<bool>& taken) override
    {
        if (Taken(taken, kSensitivity))
            prefs.SetCMCDistance(11 - std::clamp(Value(kSensitivity).number, 1, 10));
    }
};

// The id range from 2892 to kStyleBoth covers all three style buttons, so a click on any of them
// updates the slider.
BEGIN_MESSAGE_MAP(CFormDrawing, COptionPage)
    ON_CONTROL_RANGE(BN_CLICKED, 2892, kStyleBoth, OnStyleClick)
END_MESSAGE_MAP()

class CFormEnvironment : public COptionPage {
public:
    explicit CFormEnvironment(COptionsDlg* parent) : COptionPage(205, kEnvironmentRows, parent) {}

protected:
    afx_msg void OnBackupClick(UINT) { OnBackup(); }
    // The maximum number of files matters only for versioned files, so its field follows the
    // second button of the pair.
    void OnBackup() { EnableItem(kVersionCount, IsDlgButtonChecked(kVersioned + 1) != 0); }
    afx_msg void OnBrowseObjects() { Browse(kObjectLibrary, "Select the top folder of the object library"); }
    afx_msg void OnBrowseTextures() { Browse(kTextureLibrary, "Select the top folder of the texture library"); }
    DECLARE_MESSAGE_MAP()

    void AfterLoad() override { OnBackup(); }
    void StoreSpecial(CWZPreferences& prefs, const std::vector<bool>& taken) override
    {
        // The library bar is refreshed only when the path really changed, and after the setter, so
        // the new path is already in the preferences when the bar reads them.
        if (Taken(taken, kObjectLibrary) && Value(kObjectLibrary).text != prefs.mObjectLibraryPath) {
            prefs.SetObjectLibraryPath(Value(kObjectLibrary).text);
            Sheet()->Effects().RefreshLibraryBar();
        }
        // The documents redraw only for a changed setting, again after it is stored.
        if (Taken(taken, kShrinkText) && Value(kShrinkText).number != prefs.mShrinkDisplayText) {
            prefs.SetShrinkDisplayText(Value(kShrinkText).number);
            Sheet()->Effects().UpdateAllDocuments();
        }
        if (Taken(taken, kFrameRate) && Value(kFrameRate).number != prefs.mAVIFramesPerSecond)
            prefs.SetAVIFramesPerSecond(Value(kFrameRate).number);
    }

private:
    // Hands the field's present text to the folder dialog and puts the chosen folder back into the
    // field. The preferences are not touched here; Apply reads the field later, so cancelling
    // either dialog keeps the old path.
    void Browse(int field, const char* prompt)
    {
        CString folder;
        GetDlgItemText(field, folder);
        if (CFolderDlg::Choose(this, prompt, folder))
            SetDlgItemText(field, folder);
    }
};

BEGIN_MESSAGE_MAP(CFormEnvironment, COptionPage)
    ON_CONTROL_RANGE(BN_CLICKED, kVersioned, kVersioned + 1, OnBackupClick)
    ON_BN_CLICKED(kBrowseObjectLibrary, OnBrowseObjects)
    ON_BN_CLICKED(kBrowseTextureLibrary, OnBrowseTextures)
END_MESSAGE_MAP()

class CFormMouseWheel : public COptionPage {
public:
    // Overrides no hooks, since its rows name both a member and a setter for each value.
    explicit CFormMouseWheel(COptionsDlg* parent) : COptionPage(3420, kMouseWheelRows, parent) {}
};

class CFormStartup : public COptionPage {
public:
    explicit CFormStartup(COptionsDlg* parent) : COptionPage(3389, kStartupRows, parent) {}

protected:
    // Choosing a flex track start clears the builder tick and choosing a sectional start sets it.
    // The user can still change the tick afterwards, and Apply stores whatever it then shows.
    afx_msg void OnFlex() { CheckDlgButton(kSectionalBuilder, BST_UNCHECKED); }
    afx_msg void OnSectional() { CheckDlgButton(kSectionalBuilder, BST_CHECKED); }
    // A library of the object library folder for the sectional builder; Cancel changes nothing.
    afx_msg void OnBrowseLibrary()
    {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        const CString folder = prefs != nullptr ? prefs->mObjectLibraryPath : CString();
        // Kept in a local, like the folder, because the dialog structure stores only pointers to
        // the texts and they must stay valid until DoModal returns.
        const CString title = LoadedText(kSectionalLibraryTitle);
        CFileDialog dialog(TRUE, "qvx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Library files (*.qvx)|*.qvx||", this);
        // With no known library folder a null pointer leaves the starting folder to the system.
        dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
        dialog.m_ofn.lpstrTitle = title;
        if (dialog.DoModal() == IDOK)
            SetDlgItemText(kSectionalLibrary, dialog.GetPathName());
    }
    DECLARE_MESSAGE_MAP()

    void LoadSpecial(const CWZPreferences& prefs) override { Value(kMruCount).text.Format("%d", prefs.mFilesInMRU); }
    // Checks the recently used count before Apply stores the page's rows, so a refused count such
    // as 21 stores none of them. An unchanged count passes without a message; a new one from 0 to
    // 20 is stored here, because its row has no setter, and the user is told that it takes effect
    // at the next start.
    bool AcceptApply(CWZPreferences& prefs) override
    {
        const int count = std::atoi(Value(kMruCount).text);
        if (count == prefs.mFilesInMRU)
            return true;
        if (count < 0 || count > 20) {
            GotoDlgCtrl(GetDlgItem(kMruCount));
            AfxMessageBox(LoadedText(kBadMruCount), MB_OK);
            return false;
        }
        prefs.SetFilesInMRU(count);
        CString told;
        told.Format("The number of files in the Most Rececntly Used list\nwill be set to %d the next time you start "
                    "Quorvantis",
                    count);
        AfxMessageBox(told, MB_OK);
        return true;
    }
};

BEGIN_MESSAGE_MAP(CFormStartup, COptionPage)
    ON_BN_CLICKED(kStartFlex, OnFlex)
    ON_BN_CLICKED(kStartSectional, OnSectional)
    ON_BN_CLICKED(kBrowseSectionalLibrary, OnBrowseLibrary)
END_MESSAGE_MAP()

class CFormTools : public COptionPage {
public:
    explicit CFormTools(COptionsDlg* parent) : COptionPage(184, kToolsRows, parent) {}

protected:
    void LoadSpecial(const CWZPreferences& prefs) override
    {
        const CDocInfo* doc = Document();
        // Shows the limit for the mode the document is in; without a document it is the ordinary
        // one. StoreSpecial makes the same choice through the setter's second argument, and the
        // two must agree.
        Value(kMovingLimit).number =
            doc != nullptr && doc->mIn3DMode ? prefs.mMovingOrthoObjectLimit : prefs.mMovingObjectLimit;
        if (doc != nullptr) {
            // Locking changes the mutex, while the pointer here is to a const document, hence the
            // cast. The lock covers the read of the distance.
            CInScopeLock lock(&const_cast<CDocInfo*>(doc)->mDocumentMutex);
            Value(kParallelDistance).text = doc->FormatLength(doc->mParallelDistance);
        }
    }
    // Without a document there is no distance to edit, so the field stays empty and disabled.
    void AfterLoad() override { EnableItem(kParallelDistance, Document() != nullptr); }
    void StoreSpecial(CWZPreferences& prefs, const std::vector<bool>& taken) override
    {
        CDocInfo* doc = Document();
        if (Taken(taken, kMovingLimit))
            prefs.SetMovingObjectLimit(Value(kMovingLimit).number, doc != nullptr && doc->mIn3DMode ? 1 : 0);
        if (doc == nullptr || !Taken(taken, kParallelDistance))
            return;
        CInScopeLock lock(&doc->mDocumentMutex);
        // Compares the texts, not the numbers. An untouched field is never parsed back, so digits
        // that the formatting may have dropped are not lost from the stored distance.
        if (Value(kParallelDistance).text == doc->FormatLength(doc->mParallelDistance))
            return;
        double metres = 0.0;
        // Text that cannot be parsed leaves the document's distance unchanged.
        if (doc->ParseLength(Value(kParallelDistance).text, metres))
            doc->mParallelDistance = metres;
    }
};

// ---------------------------------------------------------------------------------------------- table

namespace {

// Wraps each page's constructor in a function of one common type, so kPages can hold a plain
// function pointer for every page.
template <class Page>
std::unique_ptr<COptionPage> MakePage(COptionsDlg* parent)
{
    return std::make_unique<Page>(parent);
}

// Gives row tables of different lengths one common function type. The table is a template
// argument, so each table gets its own function and the pointer needs no extra data.
template <const auto& Rows>
std::span<const OptionRow> RowsOf()
{
    return Rows;
}

// The order here is the order of the page list, and the chosen position is what the dialog
// remembers, so inserting a page shifts the meaning of remembered numbers. COptionsDlg compares
// these indexes with kEnvironmentPage, which must therefore stay the index of "Environment", 4 in
// this order counting from 0.
const PageInfo kPages[] = {
    {"3D Settings", 153, &RowsOf<kOpenGLRows>, &MakePage<CFormOpenGL>},
    {"Colors", CFormColors::kTemplate, &CFormColors::TemplateRows, &MakePage<CFormColors>},
    {"Controls", 465, &RowsOf<kControlsRows>, &MakePage<CFormControls>},
    {"Drawing style", 3366, &RowsOf<kDrawingRows>, &MakePage<CFormDrawing>},
    {"Environment", 205, &RowsOf<kEnvironmentRows>, &MakePage<CFormEnvironment>},
    {"Mouse wheel", 3420, &RowsOf<kMouseWheelRows>, &MakePage<CFormMouseWheel>},
    {"Startup", 3389, &RowsOf<kStartupRows>, &MakePage<CFormStartup>},
    {"Tools", 184, &RowsOf<kToolsRows>, &MakePage<CFormTools>},
};

} // namespace

namespace qvx::options {

// The span points at a static table, so callers may keep it for the whole run.
std::span<const PageInfo> OptionPageTable() { return kPages; }

} // namespace qvx::options
