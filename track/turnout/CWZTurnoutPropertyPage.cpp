/*
 * Shows one turnout as a dialog page with a scaled preview and turns control messages into calls
 * on mLogic, which holds the entered values and the working copy that is drawn. UpdateData moves
 * most values between controls and logic; the texts of the edits in kEditIds instead reach the
 * logic change by change through OnEdit and wait for Apply. Handlers that reshape the working copy
 * finish by invalidating the page, so that OnPaint draws the new state. The logic is created in
 * OnInitDialog, and the handlers and the data exchange rely on it being there.
 */
#include "track/turnout/CWZTurnoutPropertyPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "objects/DrawContext.h"
#include "platform/mfc/DC.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDialogResources.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CWZTurnoutPropertyPage, CPropertyPage)

using qvx::turnout::TurnoutPage;

namespace {

// The message map uses two id ranges, so these values matter. Edit changes are taken from 3230 to
// 3238, which spans all the ids in kEditIds, and the two frog mode radios must stay neighbours at
// 3227 and 3228.
enum : int {
    kCustom = 3122, kName = 3174, kCost = 3222, kRightPart = 3224, kLeftPart = 3226, kAngle = 3227,
    kFrogNumber = 3228, kFrog = 3230, kNormal = 3232, kRouting = 3233, kClosure = 3234, kEntry = 3235,
    kApply = 3236, kRadiusR = 3237, kRadiusN = 3238, kRadiusNLabel = 3240, kRadiusRLabel = 3241, kHand = 3242,
    kEditingLeft = 3247, kEditingRight = 3249, kFrogLabel = 3251, kNormalLabel = 3253, kRoutingLabel = 3254,
    kEntryLabel = 3255, kClosureLabel = 3256, kType = 3298, kRouteOffset = 3300, kRightPartLabel = 3302,
    kSideN = 3415, kReverseTraffic = 3092, kFrogOutside = 3093, kFlexed = 3094, kFlex = 3743,
};

// The index in this array is the index into TurnoutPage::texts and is cast to TurnoutPage::Edit in
// OnEdit, so the order must follow that enum.
constexpr int kEditIds[TurnoutPage::kEdits] = {kFrog, kEntry, kNormal, kRouting, kClosure, kRadiusN, kRadiusR};
// The position in this list is used as the turnout type, both by the exchange and by
// OnTypeChanged. The names must keep the order of the type values, and the combo box must not sort
// them.
constexpr const char* kTurnoutTypeNames[] = {"Straight", "Snap",        "Curved",     "Offset",     "Wye",
                                      "3-way",    "Crossing",    "Single-slip", "Double-slip"};

} // namespace

BEGIN_MESSAGE_MAP(CWZTurnoutPropertyPage, CPropertyPage)
    ON_WM_PAINT()
    ON_CONTROL_RANGE(EN_CHANGE, kFrog, kRadiusN, OnEdit)
    ON_CBN_SELCHANGE(kType, OnTypeChanged)
    ON_BN_CLICKED(kApply, OnApplyEdits)
    ON_BN_CLICKED(kHand, OnHand)
    ON_CONTROL_RANGE(BN_CLICKED, kAngle, kFrogNumber, OnFrogMode)
    ON_BN_CLICKED(kFlex, OnFlex)
    ON_BN_CLICKED(kCustom, OnCustom)
    ON_BN_CLICKED(kFrogOutside, OnFrogOutside)
    ON_BN_CLICKED(kFlexed, OnFlexed)
END_MESSAGE_MAP()

CWZTurnoutPropertyPage::CWZTurnoutPropertyPage(WZTurnout& turnout, IDocumentModel& doc)
    : CPropertyPage(qvx::track::kTurnoutPageTemplate), mTurnout(turnout), mDoc(doc)
{
    // The template has to be available before the page's window is created from it.
    qvx::track::LoadTrackDialogResources();
}

CWZTurnoutPropertyPage::~CWZTurnoutPropertyPage() = default;

// Leaves mPlugIn null when the preference is off or absent. Otherwise it loads from the folder set
// by UsePlugInFolder, or from the program's own place when none was set. The reason text is
// dropped here; the user gets the explanation from CustomAvailable.
void CWZTurnoutPropertyPage::LoadPlugIn()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool allowed = prefs != nullptr && prefs->mAllowCustomTurnouts != 0;
    std::string reason;
    mPlugIn = !allowed ? nullptr
              : mPlugInFolder.empty() ? qvx::turnout::TurnoutPlugIn::Load(true, reason)
                                      : qvx::turnout::TurnoutPlugIn::LoadFrom(mPlugInFolder, reason);
}

// The check and radio helpers work on int, so the flags pass through local copies and are written
// back at the end, on saving only. The strings, the cost and the frog mode are exchanged in place.
void CWZTurnoutPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    TurnoutPage& p = *mLogic;
    int side = p.standSideN ? 0 : 1;
    int reverse = p.allowReverseTraffic;
    int outside = p.frogOnOutsideRail;
    int flexed = p.flexedStraight;
    // The type is shown from a copy that is never stored back. A new type has to go through
    // ChangeType, not through a plain assignment.
    int type = p.type;
    DDX_Text(pDX, kName, p.name);
    DDX_Text(pDX, kCost, p.cost);
    // The range check refers to the control exchanged last, so it must directly follow the cost. A
    // cost outside the range ends the saving exchange here, before the part names and flags below
    // are taken over.
    DDV_MinMaxDouble(pDX, p.cost, 0.0, 9999999.0);
    DDX_Text(pDX, kLeftPart, p.partLeft);
    DDX_Text(pDX, kRightPart, p.partRight);
    DDX_Radio(pDX, kAngle, p.frogIsNumber);
    DDX_Radio(pDX, kSideN, side);
    DDX_Check(pDX, kReverseTraffic, reverse);
    DDX_Check(pDX, kFrogOutside, outside);
    DDX_Check(pDX, kFlexed, flexed);
    DDX_CBIndex(pDX, kType, type);
    if (!pDX->m_bSaveAndValidate) {
        // The edit texts are only written to the controls. Saving needs no counterpart, since
        // OnEdit has already passed on what was typed.
        for (int e = 0; e < TurnoutPage::kEdits; ++e)
            SetDlgItemText(kEditIds[e], p.texts[e]);
        return;
    }
    p.standSideN = side == 0;
    p.allowReverseTraffic = reverse != 0;
    p.frogOnOutsideRail = outside != 0;
    p.flexedStraight = flexed != 0;
}

BOOL CWZTurnoutPropertyPage::OnInitDialog()
{
    mReady = false;
    LoadPlugIn();
    // The base class's OnInitDialog below runs the first data exchange, which uses mLogic, so the
    // logic must exist by then. It takes a bare pointer to the plug-in, hence the load one step
    // earlier.
    mLogic = std::make_unique<TurnoutPage>(mTurnout, mDoc, mPlugIn.get());
    CPropertyPage::OnInitDialog();
    mTypes.SubclassDlgItem(kType, this);
    for (const char* name : kTurnoutTypeNames)
        mTypes.AddString(name);
    mLogic->SetUp();
    // A second exchange is needed: the first ran before SetUp and before the type list had any
    // entries to select.
    UpdateData(FALSE);
    mTips.Create(this);
    // Without a usable plug-in "Custom..." stays in sight, disabled, and its tip says why; with the
    // preference off it is not offered at all.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool allowed = prefs != nullptr && prefs->mAllowCustomTurnouts != 0;
    if (CWnd* custom = GetDlgItem(kCustom)) {
        // CustomAvailable also fills mCustomTip, the text used for the tip below and returned by
        // CustomTip.
        const bool usable = mLogic->CustomAvailable(mCustomTip);
        custom->ShowWindow(allowed ? SW_SHOWNOACTIVATE : SW_HIDE);
        custom->EnableWindow(usable ? TRUE : FALSE);
        if (allowed && !usable)
            mTips.AddTool(custom, mCustomTip.GetString());
    }
    if (CWnd* apply = GetDlgItem(kApply)) {
        // Apply starts disabled and is enabled by OnEdit or OnFrogMode once there is something to
        // lay out.
        apply->EnableWindow(FALSE);
        mTips.AddTool(apply, "Lay out turnout using new data");
    }
    if (CWnd* hand = GetDlgItem(kHand))
        mTips.AddTool(hand, mLogic->HandTip());
    mTips.Activate(TRUE);
    UpdateControls();
    // From here on changes in the edits count as the user's own; until now OnEdit ignored them.
    mReady = true;
    return TRUE;
}

// Asks the tip control itself, naming the tool by its window handle in the same way as AddTool
// registered it. The result is empty when the control or the tip window does not exist.
CString CWZTurnoutPropertyPage::TipOf(int id)
{
    CWnd* item = GetDlgItem(id);
    if (item == nullptr || mTips.m_hWnd == nullptr)
        return CString();
    // Zeroed, so a control without a tip yields an empty string.
    char text[256] = {};
    TOOLINFO ask{};
    ask.cbSize = sizeof ask;
    ask.uFlags = TTF_IDISHWND;
    ask.hwnd = m_hWnd;
    ask.uId = reinterpret_cast<UINT_PTR>(item->m_hWnd);
    ask.lpszText = text;
    mTips.SendMessage(TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&ask));
    return CString(text);
}

// Measures the free space from the controls around it, so the preview follows the dialog's layout.
// The side margins are a twentieth of the width: a client 400 wide leaves 20 on either side.
CRect CWZTurnoutPropertyPage::PreviewArea() const
{
    CRect client;
    GetClientRect(&client);
    CRect cost(0, 0, 0, 0);
    CRect frog(client);
    if (CWnd* item = GetDlgItem(kCost)) {
        item->GetWindowRect(&cost);
        ScreenToClient(&cost);
    }
    if (CWnd* item = GetDlgItem(kFrog)) {
        item->GetWindowRect(&frog);
        ScreenToClient(&frog);
    }
    // Below the values at the top, clear of the labels there.
    int top = cost.bottom + 6;
    if (CWnd* item = GetDlgItem(kRouteOffset)) {
        CRect row;
        item->GetWindowRect(&row);
        ScreenToClient(&row);
        top = std::max(top, static_cast<int>(row.bottom) + 6);
    }
    const int margin = client.Width() / 20;
    // The bottom never rises above the top. When the controls leave no room the height is 0, and
    // OnPaint then draws nothing.
    return CRect(client.left + margin, top, client.right - margin, std::max(top, static_cast<int>(frog.top) - 7));
}

void CWZTurnoutPropertyPage::OnPaint()
{
    // Constructed before any return, because it is what marks the page as painted; without it
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (mLogic == nullptr)
        return;
    WZTurnout& copy = mLogic->WorkingCopy();
    const WZTurnoutData& d = copy.GetData();
    const CRect area = PreviewArea();
    ShowRouteOffset();
    if (d.normalLength < 1e-9 || area.Width() <= 0 || area.Height() <= 0)
        return;
    // For a snap turnout routingLength is an angle and not a length, so it must not take part in
    // the fit.
    const double fitted =
        d.type != WZTurnoutData::Snap && d.routingLength > d.normalLength ? d.routingLength : d.normalLength;
    WZVector3 high;
    WZVector3 low;
    copy.GetCorners(high, low);
    // Fit the width first, then shrink if the height is too small. An area of 400 by 100 and a
    // copy 100 long and 40 high give 4 from the width; 160 is too high, so the zoom drops to 4 *
    // 100 / 160 = 2.5.
    double zoom = std::max(1.0, area.Width() / std::max(fitted, high.x - low.x));
    if ((high.y - low.y) * zoom > area.Height())
        zoom *= area.Height() / ((high.y - low.y) * zoom);
    // The zoom does not go below 1, so a very large turnout may exceed the area; the clip
    // rectangle below cuts it off.
    zoom = std::max(1.0, zoom);
    CDrawContext view;
    view.mZoom = zoom;
    copy.GetBounds(view);
    // Model y runs up the page; the copy's middle sits in the middle of the area.
    const CPoint centre = area.CenterPoint();
    const double cx = (high.x + low.x) / 2.0 * zoom;
    const double cy = (high.y + low.y) / 2.0 * zoom;
    const int savedDC = dc.SaveDC();
    // The clip rectangle is given in logical units, so it is set while these still equal client
    // pixels, before the mapping mode changes.
    dc.IntersectClipRect(area);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, -1);
    // With y flipped, a model height cy lands cy pixels above the origin, so the origin goes that
    // far below the centre. In x, a centre at 200 and a cx of 150 put the origin at 50.
    dc.SetViewportOrg(centre.x - static_cast<int>(std::lround(cx)), centre.y + static_cast<int>(std::lround(cy)));
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* previous = dc.SelectObject(&pen);
    copy.Draw2D(view, &pen, &dc);
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc.SelectObject(previous);
    dc.RestoreDC(savedDC);
}

// For a curved turnout the geometry stores the offset in routingLength2, which in two-route types
// is a length of the second route. OnPaint calls this too, so the figure follows each redraw.
void CWZTurnoutPropertyPage::ShowRouteOffset()
{
    const WZTurnout& copy = mLogic->WorkingCopy();
    const double offset =
        copy.GetType() == WZTurnoutData::Curved ? copy.GetData().routingLength2 : copy.GetRouteOffset();
    SetDlgItemText(kRouteOffset, mDoc.FormatLength(offset));
}

// Sets which controls are usable and what they are called for the current type. The tests with <
// and > depend on the order of the type values. Some ids are set twice, and the later call
// decides, so the order of the steps matters.
void CWZTurnoutPropertyPage::UpdateControls()
{
    const int t = mLogic->type;
    const WZTurnout& copy = mLogic->WorkingCopy();
    const bool left = copy.IsLeftRoute();
    const bool flexed = mLogic->flexedStraight;
    const auto enable = [&](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on ? TRUE : FALSE);
    };
    const auto show = [&](int id, bool on) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(on ? SW_SHOWNOACTIVATE : SW_HIDE);
    };
    const auto label = [&](int id, const char* text) { SetDlgItemText(id, text); };
    enable(kHand, t <= WZTurnoutData::ThreeWay);
    if (CWnd* hand = GetDlgItem(kHand); hand != nullptr && mTips.m_hWnd != nullptr)
        mTips.UpdateTipText(mLogic->HandTip(), hand);
    enable(kFrog, t < WZTurnoutData::Snap || t > WZTurnoutData::Offset);
    for (int id : {kFrogLabel, kAngle, kFrogNumber})
        enable(id, t != WZTurnoutData::Snap);
    enable(kRightPart, t < WZTurnoutData::Wye);
    enable(kRightPartLabel, t < WZTurnoutData::Wye);
    const bool arcType = t == WZTurnoutData::Curved || t == WZTurnoutData::Offset;
    show(kFrogOutside, arcType);
    show(kFlexed, arcType && flexed);
    enable(kFlexed, false);
    show(kFlex, mLogic->WorkingCopy().CanFlex());
    for (int id : {kClosure, kEntry, kRadiusR})
        enable(id, !flexed);
    // Crossings and slips reuse the same edits under other names: the closure edit, for example,
    // holds the distance to the intersection along the crossing track.
    if (t > WZTurnoutData::ThreeWay) {
        show(kEditingLeft, false);
        show(kEditingRight, false);
        for (int id : {kRadiusN, kRadiusR, kRadiusNLabel, kRadiusRLabel})
            enable(id, false);
        enable(kNormalLabel, true);
        enable(kNormal, true);
        label(kFrogLabel, "Frog");
        label(kRoutingLabel, "Crossing length");
        label(kEntryLabel, "Entry to intersection N");
        label(kClosureLabel, "Entry to intersection C");
        return;
    }
    for (int id : {kRadiusN, kRadiusNLabel, kRadiusRLabel})
        enable(id, arcType);
    enable(kRadiusR, arcType && !flexed);
    label(kRadiusRLabel, arcType ? "Radius R" : "Subst rad");
    // Wye and 3-way turnouts have two diverging routes but one set of edits. The route of the
    // working copy chooses which one is shown, and the L and R labels say so.
    const bool twoRoutes = t == WZTurnoutData::Wye || t == WZTurnoutData::ThreeWay;
    show(kEditingRight, twoRoutes && !left);
    show(kEditingLeft, twoRoutes && left);
    show(kEntry, t != WZTurnoutData::Snap);
    show(kEntryLabel, t != WZTurnoutData::Snap);
    show(kClosure, t != WZTurnoutData::Offset);
    show(kClosureLabel, t != WZTurnoutData::Offset);
    label(kNormalLabel, t == WZTurnoutData::Offset ? "Degrees in arc N" : "Normal length");
    if (twoRoutes) {
        // A wye's middle stub gets its length from the shorter leg when it is built, so the normal
        // length is not open to editing.
        enable(kNormalLabel, t != WZTurnoutData::Wye);
        enable(kNormal, t != WZTurnoutData::Wye);
        label(kFrogLabel, left ? "Frog L" : "Frog R");
        label(kRoutingLabel, left ? "Routing length L" : "Routing length R");
        label(kEntryLabel, left ? "Entry to intersection L" : "Entry to intersection R");
        label(kClosureLabel, left ? "Rail Closure Radius L" : "Rail Closure Radius R");
        return;
    }
    enable(kNormalLabel, true);
    enable(kNormal, true);
    label(kFrogLabel, "Frog");
    label(kRoutingLabel, t == WZTurnoutData::Snap     ? "Degrees in arc"
                         : t == WZTurnoutData::Offset ? "Degrees in arc R"
                                                      : "Routing length");
    label(kEntryLabel, "Entry to intersection");
    label(kClosureLabel, arcType ? "Entry to frog point"
                         : t == WZTurnoutData::Snap ? "Diverging radius"
                                                    : "Rail Closure Radius");
}

void CWZTurnoutPropertyPage::Refresh()
{
    UpdateData(FALSE);
    UpdateControls();
    Invalidate();
}

// Passes the raw text on and enables Apply; the preview is not redrawn for half-typed numbers. An
// id that lies in the mapped range but not in kEditIds falls through without effect.
void CWZTurnoutPropertyPage::OnEdit(UINT id)
{
    if (!mReady)
        return;
    for (int e = 0; e < TurnoutPage::kEdits; ++e) {
        if (kEditIds[e] != static_cast<int>(id))
            continue;
        CString text;
        GetDlgItemText(kEditIds[e], text);
        mLogic->EditText(static_cast<TurnoutPage::Edit>(e), text);
        if (CWnd* apply = GetDlgItem(kApply))
            apply->EnableWindow(TRUE);
    }
}

void CWZTurnoutPropertyPage::OnTypeChanged()
{
    mLogic->ChangeType(mTypes.GetCurSel());
    Refresh();
}

// If a value fails validation or the logic refuses the edits, Apply stays enabled and the typed
// texts stay in place for correction.
void CWZTurnoutPropertyPage::OnApplyEdits()
{
    if (!UpdateData(TRUE) || !mLogic->ApplyEdits())
        return;
    if (CWnd* apply = GetDlgItem(kApply))
        apply->EnableWindow(FALSE);
    Refresh();
    // Apply has just been disabled and can no longer use the keyboard focus, so it moves to the
    // name.
    if (CWnd* name = GetDlgItem(kName))
        name->SetFocus();
}

void CWZTurnoutPropertyPage::OnHand()
{
    mLogic->FlipRoute();
    Refresh();
}

// Writes back just the frog text, in its new form. A full Refresh is not done, as the change still
// waits for Apply.
void CWZTurnoutPropertyPage::OnFrogMode(UINT id)
{
    mLogic->SetFrogMode(static_cast<int>(id) == kFrogNumber ? 1 : 0);
    SetDlgItemText(kFrog, mLogic->texts[TurnoutPage::kFrog]);
    if (CWnd* apply = GetDlgItem(kApply))
        apply->EnableWindow(TRUE);
}

void CWZTurnoutPropertyPage::OnFlex()
{
    if (!mLogic->WorkingCopy().CanFlex())
        return;
    mLogic->ChangeType(WZTurnoutData::Curved);
    Refresh();
}

void CWZTurnoutPropertyPage::OnCustom()
{
    if (mLogic->Custom(mDoc.Services()))
        Refresh();
}

// Takes effect at once, without Apply. The flag must be on the working copy before Rebuild, and no
// other control depends on it, so a redraw is enough.
void CWZTurnoutPropertyPage::OnFrogOutside()
{
    UpdateData(TRUE);
    mLogic->WorkingCopy().SetFrogOnOutsideRail(mLogic->frogOnOutsideRail);
    mLogic->WorkingCopy().Rebuild();
    Invalidate();
}

// A flexed straight is built with its frog on the inner rail, so the outside flag is cleared in
// the logic and in the working copy alike before the rebuild.
void CWZTurnoutPropertyPage::OnFlexed()
{
    UpdateData(TRUE);
    mLogic->frogOnOutsideRail = false;
    mLogic->WorkingCopy().SetFlexedStraight(mLogic->flexedStraight);
    mLogic->WorkingCopy().SetFrogOnOutsideRail(false);
    mLogic->WorkingCopy().Rebuild();
    Refresh();
}

// The base class is reached only after the values validate and the logic accepts them. Without
// logic the page was never initialised and has nothing to commit.
void CWZTurnoutPropertyPage::OnOK()
{
    if (mLogic == nullptr || !UpdateData(TRUE) || !mLogic->Ok())
        return;
    CPropertyPage::OnOK();
}
