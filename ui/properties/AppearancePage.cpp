/*
 * Lets the user view and edit one document object's colours, fill, layer, track flags and
 * cut-and-fill record. OnInitDialog copies the object's state into members, DoDataExchange carries
 * the checkboxes, fill style and transparency between members and controls, and OnPaint draws the
 * colours as swatches straight from members. Handlers work on those members, and OnOK writes them
 * to the object, sending some changes to a saved mesh copy too. Code that tests a checkbox or
 * style member needs UpdateData(TRUE) to have run first.
 */
#include "ui/properties/AppearancePage.h"

#include "document/CDocInfo.h"
#include "document/CustomColors.h"
#include "objects/FillPatterns.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/WZMesh.h"
#include "ui/layers/LayerPropertyPage.h"
#include "ui/properties/CutAndFillPage.h"
#include "ui/properties/FillPatternDlg.h"
#include "ui/properties/PropertyResources.h"
#include "ui/properties/TexturePropertyPage.h"
#include "ui/textures/CPaintColorsDlg.h"

#include <memory>
#include <optional>

IMPLEMENT_DYNAMIC(CWZObjectPropertyPage, CPropertyPage)

namespace {

enum : int {
    kLayer = 3463, kNewLayer = 3177, kModifyLayer = 3179, kCutAndFill = 3025, kNewCutAndFill = 3026, kModifyCutAndFill = 3027, kCutAndFillLabel = 3028,
    kHideLines = 3294, kConform = 3313, kTrack = 3311, kTunnel = 3315, kConverging = 3318, kThirdRail = 3195,
    kLineColour = 3201, kFillColour = 3202, kBackColour = 3203, kFillLabel = 3744, kBackLabel = 3733,
    kLinePaint = 3205, kFillPaint = 3209, kBackPaint = 3211,
    kFillStyle = 3275, kPatternButton = 3277, kTransparency = 3109, kOpaqueLabel = 3217, kClearLabel = 3110,
    kStartConnectionLabel = 3118, kEndConnectionLabel = 3119, kEndConnection = 3206, kStartConnection = 3207,
};

// The polish and shininess rows: groups, meshes and math bodies only.
constexpr int kShadingRows[] = {3655, 3658, 3660, 3661, 3654, 3656, 3659, 3657};
// The position in this list is the value DDX_CBIndex puts in mFillStyle, so the order has to match
// the kFill constants that value is compared with.
constexpr const char* kFillStyles[] = {"None", "Solid", "Hatch", "Bitmap", "Transparent"};
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Sent to the main window after a new layer is added, with the document pointer as LPARAM.
constexpr UINT kDocumentChanged = 0x8834;

// Swatches in client pixels, each framed in black.
constexpr RECT kLineSwatch{40, 124, 70, 144};
constexpr RECT kFillSwatch{40, 154, 70, 174};
constexpr RECT kBackSwatch{40, 184, 70, 204};

bool IsShaded(int kind)
{
    return kind == qvx::kKindGroup || kind == qvx::kKindMesh || kind == qvx::kKindMath;
}

// FillRect leaves out the right and bottom edges, so the inner rectangle shrinks by one on each
// side to keep the frame. For the line swatch, 40 to 70 by 124 to 144, the brush covers x 41 to 68
// and y 125 to 142.
void PaintSwatch(CDC& dc, const RECT& r, CBrush& brush)
{
    CBrush frame(kBlack);
    dc.FrameRect(&r, &frame);
    RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc.FillRect(&inside, &brush);
}

} // namespace

BEGIN_MESSAGE_MAP(CWZObjectPropertyPage, CPropertyPage)
    ON_WM_PAINT()
    ON_BN_CLICKED(kTrack, OnTrackClicked)
    ON_BN_CLICKED(kConform, OnConformClicked)
    ON_BN_CLICKED(kTunnel, OnTunnelClicked)
    ON_BN_CLICKED(kConverging, OnConvergingClicked)
    ON_BN_CLICKED(kThirdRail, OnThirdRailClicked)
    ON_BN_CLICKED(kLineColour, OnLineColour)
    ON_BN_CLICKED(kFillColour, OnFillColour)
    ON_BN_CLICKED(kBackColour, OnBackColour)
    ON_BN_CLICKED(kLinePaint, OnLinePaint)
    ON_BN_CLICKED(kFillPaint, OnFillPaint)
    ON_BN_CLICKED(kBackPaint, OnBackPaint)
    ON_BN_CLICKED(kNewLayer, OnNewLayer)
    ON_BN_CLICKED(kModifyLayer, OnModifyLayer)
    ON_BN_CLICKED(kNewCutAndFill, OnNewCutAndFill)
    ON_BN_CLICKED(kModifyCutAndFill, OnModifyCutAndFill)
    ON_CBN_SELCHANGE(kLayer, OnLayerChanged)
    ON_CBN_SELCHANGE(kFillStyle, OnFillStyleChanged)
    ON_BN_CLICKED(kPatternButton, OnPatternStyle)
END_MESSAGE_MAP()

CWZObjectPropertyPage::CWZObjectPropertyPage(CDocInfo* doc, WZObject* object)
    : CPropertyPage(qvx::ui::kAppearancePageTemplate), mDoc(doc), mObject(object)
{
    qvx::ui::LoadPropertyResources();
}

BOOL CWZObjectPropertyPage::DestroyWindow()
{
    if (mDoc != nullptr)
        mDoc->ForgetPropertyObject();
    return CPropertyPage::DestroyWindow();
}

// Runs in both directions: UpdateData(FALSE) fills the controls and UpdateData(TRUE) reads them
// back. Colours, the fill pattern and the two list selections are not exchanged here, so their
// handlers and OnOK deal with them directly.
void CWZObjectPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kFillStyle, mFillStyle);
    DDX_Slider(pDX, kTransparency, mTransparency);
    DDX_Check(pDX, kHideLines, mHideLines);
    DDX_Check(pDX, kTrack, mTrack);
    DDX_Check(pDX, kConform, mConform);
    DDX_Check(pDX, kTunnel, mTunnel);
    DDX_Check(pDX, kConverging, mConverging);
    DDX_Check(pDX, kThirdRail, mThirdRail);
}

// An id that the dialog does not contain is ignored.
void CWZObjectPropertyPage::Show(int id, bool shown)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// The order matters. The base call already exchanges data once, with members not yet read from the
// object, so a second UpdateData(FALSE) follows ReadValues. The style strings must be in place
// before that exchange can select one, and ShowFillControls and UpdateDependentControls depend on
// the members ReadValues sets.
BOOL CWZObjectPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mObject == nullptr || mDoc == nullptr)
        return TRUE;
    for (const char* style : kFillStyles)
        SendDlgItemMessage(kFillStyle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    // Must come before the slider position is set, because a trackbar clips positions to its range
    // and starts with 0 to 100. A transparency of 200 would otherwise end up at 100.
    SendDlgItemMessage(kTransparency, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    mLayers.SubclassDlgItem(kLayer, this);
    mRecords.SubclassDlgItem(kCutAndFill, this);
    FillCutAndFills();
    ShowConnections();
    ReadValues();
    ShowFillControls();
    FillLayers();
    UpdateData(FALSE);
    UpdateDependentControls();
    GotoDlgCtrl(GetDlgItem(kLayer));
    // FALSE tells the dialog manager that focus was already set, here to the layer list.
    return FALSE;
}

void CWZObjectPropertyPage::ReadValues()
{
    const int kind = mObject->GetKind();
    // The slider runs opposite to the stored opacity: opacity 200 shows as 55, and WriteColours
    // turns 55 back into 200.
    mTransparency = 255 - mObject->GetOpacity();
    mHideLines = mObject->HasInvisibleLines() ? 1 : 0;
    // A line counts as unfilled on this page even if HasFill is true, so its style is taken as
    // none, though its fill colour is still read.
    if (mObject->HasFill() && kind != qvx::kKindLine) {
        mFillColour = mObject->GetFillColor();
        mFillStyle = mObject->GetFillStyle();
        mFillPattern = mObject->GetFillPattern();
    } else {
        mFillColour = mObject->GetFillColor();
        mFillStyle = kFillNone;
    }
    // A mesh reuses the track box for its conform-source switch, hence the new label and the
    // hidden track-only boxes. It also skips the CanBeTrack test, so the box stays enabled.
    if (kind == qvx::kKindMesh) {
        SetDlgItemText(kTrack, "Conform other meshes to this mesh");
        GetDlgItem(kHideLines)->EnableWindow(FALSE);
        for (int id : {kTunnel, kConverging, kThirdRail})
            Show(id, false);
    } else if (!mObject->CanBeTrack()) {
        // A piece that cannot be track loses the flag at once.
        mObject->SetTrack(FALSE, FALSE);
        GetDlgItem(kTrack)->EnableWindow(FALSE);
    }
    if (kind == qvx::kKindGroup)
        SetDlgItemText(kConform, "Conform meshes to this group");
    // Without a back colour mBackColour is not loaded, and OnPaint and WriteColours repeat this
    // test before they use it.
    if (mObject->HasBackColor())
        mBackColour = mObject->GetBackColor();
    else
        for (int id : {kBackColour, kBackPaint, kBackLabel})
            Show(id, false);
    if (!IsShaded(kind))
        for (int id : kShadingRows)
            Show(id, false);
    mLineColour = mObject->GetColor();
    // Read after the SetTrack call above, so a piece that cannot be track shows an unticked box.
    mTrack = mObject->IsTrack() ? 1 : 0;
    mTunnel = mObject->IsTunnel() ? 1 : 0;
    mConverging = (mObject->mFlags & qvx::kFlagConverging) != 0 ? 1 : 0;
    mThirdRail = mObject->HasThirdRail() ? 1 : 0;
    // For ordinary objects a tick means the object does not conform. For a group the value is
    // replaced below by one with the opposite sense, where a tick means meshes conform to it.
    mConform = mObject->IsNoConform() ? 1 : 0;
    // A mesh's track box and a group's conform box carry their own switches.
    if (const auto* mesh = dynamic_cast<const WZMesh*>(mObject))
        mTrack = mesh->IsConformSource() ? 1 : 0;
    if (const auto* group = dynamic_cast<const WZGroup*>(mObject))
        mConform = group->IsConformTarget() ? 1 : 0;
}

// Sets visibility once at opening, from mFillStyle. A line loses the style list and pattern button
// but keeps its fill colour controls, while other objects without a fill lose both sets.
void CWZObjectPropertyPage::ShowFillControls()
{
    const bool fill = mObject->HasFill() && mObject->GetKind() != qvx::kKindLine;
    if (!fill) {
        if (mObject->GetKind() != qvx::kKindLine)
            for (int id : {kFillColour, kFillPaint, kFillLabel})
                Show(id, false);
        for (int id : {kFillStyle, kPatternButton})
            Show(id, false);
        SetDlgItemText(kHideLines, "Hide in 3D");
        return;
    }
    // Hatch and bitmap are the two styles that use mFillPattern. OnFillStyleChanged applies the
    // same rules for this button and the slider, so the two places have to stay in step.
    Show(kPatternButton, mFillStyle == kFillHatch || mFillStyle == kFillBitmap);
    // A text never offers transparency.
    const bool transparent = mFillStyle == kFillTransparent && mObject->GetKind() != qvx::kKindText;
    for (int id : {kTransparency, kOpaqueLabel, kClearLabel})
        Show(id, transparent);
}

// Each item carries its layer pointer as item data, which OnOK and OnModifyLayer cast back to
// WZLayer. The list only borrows the pointers from the document. GetNext advances pos, which is
// why the loop header has no step.
void CWZObjectPropertyPage::FillLayers()
{
    CComboBox* list = &mLayers;
    for (POSITION pos = mDoc->mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(mDoc->mLayers.GetNext(pos));
        const int item = list->AddString(layer->mName);
        list->SetItemDataPtr(item, layer);
        if (layer == mObject->GetLayer())
            list->SetCurSel(item);
    }
}

// Selection waits for a second pass because AddString returns an index that later inserts can
// shift: if "B" goes in at 0 and "A" then lands before it, "B" is at 1. An object without a record
// matches no item, so nothing is selected and OnOK stores null.
void CWZObjectPropertyPage::FillCutAndFills()
{
    CComboBox* list = &mRecords;
    for (POSITION pos = mDoc->mCutAndFills.GetHeadPosition(); pos != nullptr;) {
        auto* record = static_cast<WZCutAndFill*>(mDoc->mCutAndFills.GetNext(pos));
        const int item = list->AddString(record->mName);
        list->SetItemDataPtr(item, record);
    }
    // The sorted list moved the items: find the object's record by its data.
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetItemDataPtr(i) == mObject->GetCutAndFill())
            list->SetCurSel(i);
    }
}

// The names are filled in even when the controls are hidden; missing preferences count as hidden.
void CWZObjectPropertyPage::ShowConnections()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool shown = prefs != nullptr && prefs->mShowConnectedObjects != 0;
    for (int id : {kStartConnectionLabel, kEndConnectionLabel, kStartConnection, kEndConnection})
        Show(id, shown);
    SetDlgItemText(kStartConnection, ConnectedName(mObject->GetStartLink()));
    SetDlgItemText(kEndConnection, ConnectedName(mObject->GetEndLink()));
}

// A number no longer in the document names nothing.
CString CWZObjectPropertyPage::ConnectedName(int number) const
{
    CString name = "None";
    // Zero means no link, so the document is not searched.
    if (number == 0)
        return name;
    if (const WZObject* object = mDoc->FindObjectByNumber(qvx::kKindAny, number, true, nullptr, nullptr, nullptr))
        object->GetDisplayName(name);
    return name;
}

// Decides from the box members rather than the object's stored flags, so the answer follows
// unsaved clicks. A group needs its conform box ticked; anything else needs the track box ticked
// and an object that supports cut and fill.
bool CWZObjectPropertyPage::HasCutAndFillGroup() const
{
    if (mObject->GetKind() == qvx::kKindGroup)
        return mConform != 0;
    return mTrack != 0 && mObject->HasCutAndFill();
}

// Greys out controls to match mTrack and mConform. For a track piece that supports cut and fill,
// unticking the track box disables tunnel, converging, the record controls and the conform box
// together.
void CWZObjectPropertyPage::UpdateDependentControls()
{
    GetDlgItem(kTunnel)->EnableWindow(mTrack != 0);
    GetDlgItem(kConverging)->EnableWindow(mTrack != 0);
    const bool cutAndFill = HasCutAndFillGroup();
    for (int id : {kCutAndFillLabel, kCutAndFill, kNewCutAndFill, kModifyCutAndFill})
        GetDlgItem(id)->EnableWindow(cutAndFill);
    const int kind = mObject->GetKind();
    // A group must be exempt here: its cut-and-fill state comes from this very box, so unticking
    // it would otherwise disable it and leave no way to tick it again.
    GetDlgItem(kConform)->EnableWindow(kind == qvx::kKindGroup || kind == qvx::kKindMesh || cutAndFill);
}

void CWZObjectPropertyPage::OnTrackClicked()
{
    UpdateData(TRUE);
    UpdateDependentControls();
    // OnOK writes the track value only when this is set, so an untouched box leaves the object's
    // flag alone.
    mTrackClicked = true;
}

void CWZObjectPropertyPage::OnConformClicked()
{
    UpdateData(TRUE);
    UpdateDependentControls();
}

// Reads the new style first, since the rest depends on it. The switch from white to black changes
// mFillColour itself, so black remains if another style is picked afterwards.
void CWZObjectPropertyPage::OnFillStyleChanged()
{
    UpdateData(TRUE);
    Show(kPatternButton, mFillStyle == kFillHatch || mFillStyle == kFillBitmap);
    const bool transparent = mFillStyle == kFillTransparent && mObject->GetKind() != qvx::kKindText;
    for (int id : {kTransparency, kOpaqueLabel, kClearLabel})
        Show(id, transparent);
    // A hatch on white would not show.
    if (mFillStyle == kFillHatch && mFillColour == kWhite)
        mFillColour = kBlack;
    InvalidateRect(&kFillSwatch, FALSE);
}

// The bitmap picker opens on the current pattern, the hatch picker on its own first one.
void CWZObjectPropertyPage::OnPatternStyle()
{
    UpdateData(TRUE);
    // Stays at -1 when a picker is cancelled or the style has no pattern, and then the current
    // pattern is kept.
    int chosen = -1;
    if (mFillStyle == kFillBitmap) {
        CFillBitmapDlg dialog(this);
        dialog.mPattern = mFillPattern;
        if (dialog.DoModal() == IDOK)
            chosen = dialog.mPattern;
    } else if (mFillStyle == kFillHatch) {
        CFillHatchDlg dialog(this);
        if (dialog.DoModal() == IDOK)
            chosen = dialog.mPattern;
    }
    if (chosen < 0)
        return;
    mFillPattern = chosen;
    InvalidateRect(&kFillSwatch, FALSE);
}

// A layer made here belongs to the document from its sheet's OK on, also when this sheet is
// cancelled. The list shows it chosen, so OK here puts the object on it.
void CWZObjectPropertyPage::OnNewLayer()
{
    GotoDlgCtrl(&mLayers);
    WZLayer* added = AddLayerThroughSheet(*mDoc, mObject->GetLayer(), this, nullptr, qvx::ui::LayerTextureSheet(mDoc));
    if (added == nullptr)
        return;
    const int item = mLayers.AddString(added->mName);
    mLayers.SetItemDataPtr(item, added);
    mLayers.SetCurSel(item);
    // Has to be set by hand, because SetCurSel sends no CBN_SELCHANGE and OnOK ignores the layer
    // list unless this flag is set.
    mLayerChanged = true;
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
        main->SendMessage(kDocumentChanged, 0, reinterpret_cast<LPARAM>(mDoc));
}

void CWZObjectPropertyPage::OnModifyLayer()
{
    GotoDlgCtrl(&mLayers);
    const int item = mLayers.GetCurSel();
    if (item >= 0)
        ModifyLayerThroughSheet(*static_cast<WZLayer*>(mLayers.GetItemDataPtr(item)), this, nullptr,
            qvx::ui::LayerTextureSheet(mDoc));
}

// A record made here belongs to the document from its sheet's OK on, also when this sheet is cancelled.
void CWZObjectPropertyPage::OnNewCutAndFill()
{
    CComboBox* list = &mRecords;
    GotoDlgCtrl(list);
    WZCutAndFill* added = qvx::ui::NewCutAndFill(*mDoc, this);
    if (added == nullptr)
        return;
    const int item = list->AddString(added->mName);
    list->SetItemDataPtr(item, added);
    // No changed flag is needed, since OnOK always stores the selected record.
    list->SetCurSel(item);
}

void CWZObjectPropertyPage::OnModifyCutAndFill()
{
    CComboBox* list = &mRecords;
    GotoDlgCtrl(list);
    const int item = list->GetCurSel();
    if (item >= 0)
        qvx::ui::ModifyCutAndFill(*mDoc, *static_cast<WZCutAndFill*>(list->GetItemDataPtr(item)), this);
}

// Edits the referenced colour in place, starting from its current value. Cancelling leaves it
// untouched, and after OK the page is repainted because the swatches are drawn from the members.
void CWZObjectPropertyPage::ChooseColour(COLORREF& colour)
{
    CColorDialog dialog(colour, CC_RGBINIT, this);
    UseDocumentCustomColors(dialog, mDoc);
    if (dialog.DoModal() != IDOK)
        return;
    colour = dialog.GetColor();
    Invalidate(FALSE);
}

// Keeps the same contract as ChooseColour, with the paint dialog in place of the standard colour
// picker.
void CWZObjectPropertyPage::ChoosePaint(COLORREF& colour)
{
    CPaintColorsDlg dialog(CWZPreferences::Instance(), colour);
    if (dialog.DoModal() != IDOK)
        return;
    colour = dialog.GetColour();
    Invalidate(FALSE);
}

// The paint DC is created before the null test because its constructor validates the update
// region. Returning without it would make Windows send WM_PAINT again and again.
void CWZObjectPropertyPage::OnPaint()
{
    CPaintDC dc(this);
    if (mObject == nullptr)
        return;
    CBrush line(mLineColour);
    PaintSwatch(dc, kLineSwatch, line);
    if (!mObject->HasFill())
        return;
    CBrush fill;
    // Declared outside the branches so that, once filled for a bitmap, it is still alive when the
    // swatch is painted, and is destroyed before the DC it was given.
    std::optional<qvx::FillBitmapColours> colours;
    if (mFillStyle == kFillHatch) {
        fill.CreateHatchBrush(mFillPattern, mFillColour);
    } else if (mFillStyle == kFillBitmap) {
        qvx::CreateFillBitmapBrush(fill, mFillPattern);
        colours.emplace(dc, kBlack);
    } else {
        // Also covers none and transparent, so the swatch shows the plain fill colour for those
        // styles.
        fill.CreateSolidBrush(mFillColour);
    }
    PaintSwatch(dc, kFillSwatch, fill);
    if (mObject->HasBackColor()) {
        CBrush back(mBackColour);
        PaintSwatch(dc, kBackSwatch, back);
    }
}

// Gives a result only for meshes, and null when the document reports its saved meshes as not
// written. The lookup's result is tested for null before use.
WZObject* CWZObjectPropertyPage::SavedOriginal() const
{
    if (dynamic_cast<const WZMesh*>(mObject) == nullptr || mDoc->SavedMeshesNotWritten())
        return nullptr;
    return mDoc->FindSavedMesh(mObject);
}

// Compares before each write, so setters run only for values that differ. Only the line colour is
// repeated on the saved original.
void CWZObjectPropertyPage::WriteColours(WZObject* original)
{
    if (mLineColour != mObject->GetColor()) {
        mObject->SetColor(mLineColour);
        if (original != nullptr)
            original->SetColor(mLineColour);
    }
    if (mObject->HasFill()) {
        if (mFillColour != mObject->GetFillColor())
            mObject->SetFillColor(mFillColour);
        // Opacity is written only under the transparent style; with any other style the stored
        // opacity is kept, whatever the slider holds.
        if (mFillStyle == kFillTransparent && 255 - mTransparency != mObject->GetOpacity())
            mObject->SetOpacity(255 - mTransparency);
        if (mFillStyle != mObject->GetFillStyle())
            mObject->SetFillStyle(mFillStyle);
        if (mFillPattern != mObject->GetFillPattern())
            mObject->SetFillPattern(static_cast<BYTE>(mFillPattern));
    }
    // Both sides are reduced to true or false, so different nonzero values do not count as a
    // change.
    if ((mHideLines != 0) != (mObject->HasInvisibleLines() != 0))
        mObject->SetInvisibleLines(mHideLines);
    if (mObject->HasBackColor() && mBackColour != mObject->GetBackColor())
        mObject->SetBackColor(mBackColour);
}

// Pulls the controls into the members first, then writes the layer, flags, colours and record, and
// marks the document modified before the base class finishes. Without an object or document it
// returns without calling the base.
void CWZObjectPropertyPage::OnOK()
{
    if (mObject == nullptr || mDoc == nullptr)
        return;
    UpdateData(TRUE);
    WZObject* original = SavedOriginal();
    CComboBox* layers = &mLayers;
    if (mLayerChanged && layers->GetCurSel() >= 0) {
        auto* layer = static_cast<WZLayer*>(layers->GetItemDataPtr(layers->GetCurSel()));
        // The saved copy is moved to the same layer, so it stays in step with the mesh.
        mObject->SetLayer(layer, TRUE);
        if (original != nullptr)
            original->SetLayer(layer, TRUE);
    }
    auto* mesh = dynamic_cast<WZMesh*>(mObject);
    // Mirrors ReadValues: a mesh's track box goes to its conform-source switch, any other object's
    // to the track flag.
    if (mTrackClicked && mesh != nullptr)
        mesh->SetConformSource(mTrack);
    else if (mTrackClicked)
        mObject->SetTrack(mTrack, TRUE);
    if (mTunnelClicked)
        mObject->SetTunnel(mTunnel);
    if (mConvergingClicked)
        mObject->SetConverging(mConverging);
    if (mThirdRailClicked)
        mObject->SetThirdRail(mThirdRail);
    // Written on every OK, and the type picks the setter because the box has opposite meanings for
    // groups and other objects.
    if (auto* group = dynamic_cast<WZGroup*>(mObject))
        group->SetConformTarget(mConform);
    else
        mObject->SetNoConform(mConform);
    WriteColours(original);
    CComboBox* records = &mRecords;
    const int record = records->GetCurSel();
    // With nothing selected this clears the object's record.
    mObject->SetCutAndFill(record >= 0 ? static_cast<WZCutAndFill*>(records->GetItemDataPtr(record)) : nullptr);
    mDoc->MarkModified();
    CPropertyPage::OnOK();
}
