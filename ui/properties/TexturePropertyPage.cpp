/*
 * Edits a working copy of a texture reference on a property page and writes the result to the
 * caller's slot when the page is accepted. The choice of texture, the slider and the automatic
 * scales act on the working copy, while the dialog fields hold the check boxes and size limits.
 * OnInitDialog fills both from the slot, and OnOK creates, updates or deletes the reference there.
 * Scale is the length of the texture planes' (a, b, c) part, and mPlanesEdited tells OnOK whether
 * the stored planes may be overwritten.
 */
#include "ui/properties/TexturePropertyPage.h"

#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/WZVector3.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/CommonControls.h"
#include "preferences/CWZPreferences.h"
#include "render3d/TexturePlanes.h"
#include "render3d/WZTexture.h"
#include "ui/properties/PropertyResources.h"
#include "ui/textures/CTextureLibraryDlg.h"
#include "ui/textures/TextureThumbnail.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CWZTexturePropertyPage, CPropertyPage)

namespace qvx::ui {

namespace {

constexpr int kSliderHighest = 400;
constexpr double kFlat = 1e-7;

} // namespace

double PlaneLength(const double plane[4])
{
    return std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
}

// Only the first three numbers are scaled; plane[3] stays as it is. For example, (3, 0, 4) has
// length 5, so asking for 10 gives (6, 0, 8).
void SetPlaneLength(double plane[4], double length)
{
    const double now = PlaneLength(plane);
    // A zero plane has no direction to keep, so it is left alone. Written as !(now > 0.0), the
    // test catches NaN too.
    if (!(now > 0.0) || !std::isfinite(now) || !std::isfinite(length))
        return;
    for (int i = 0; i < 3; ++i)
        plane[i] = plane[i] / now * length;
}

int TextureSliderPosition(const double plane[4])
{
    return qvx::view3d::ScaleSliderOfLength(PlaneLength(plane));
}

// The scale is logarithmic and falls as the position rises, 100 steps for each factor of ten:
// position 0 gives 1000, 300 gives 1, and 400, the slider's top, gives 0.1. A shorter plane makes
// the picture larger on the surface.
double TextureScaleOfSlider(int position)
{
    return std::pow(10.0, (500 - position) / 100.0) / 100.0;
}

bool AutoScaleTexture(AutoScale axis, double ex, double ey, const WZTexture& texture, WZTextureRef& ref)
{
    const bool needsX = axis != AutoScale::kY;
    const bool needsY = axis != AutoScale::kX;
    // The comparisons are negated so that a NaN extent is refused along with flat ones. An extent
    // the axis doesn't need may be flat.
    if ((needsX && !(ex >= kFlat)) || (needsY && !(ey >= kFlat)))
        return false;
    const double sx = texture.mScaleX;
    const double sy = texture.mScaleY;
    // The image's own size is preferred for the proportions; the texture's size stands in when the
    // image size isn't set.
    const double iw = texture.mImageWidth > 0 ? texture.mImageWidth : texture.mWidth;
    const double ih = texture.mImageHeight > 0 ? texture.mImageHeight : texture.mHeight;
    if (!(sx > 0.0) || !(sy > 0.0) || !(iw > 0.0) || !(ih > 0.0))
        return false;
    // Each divisor is the reciprocal of a plane length. With kXY the two directions are fitted
    // independently, so the picture may be stretched.
    double divisorS = ex / sx;
    double divisorT = ey / sy;
    // With one axis the other direction follows the image's proportions. For kX with ex = 0.5, sx
    // = 2 and a 200 by 100 image, divisorS is 0.25 and divisorT is 0.125, giving lengths 4 and 8:
    // T is iw / ih times S.
    if (axis == AutoScale::kX)
        divisorT = ih * ex / iw / sx;
    else if (axis == AutoScale::kY)
        divisorS = iw * ey / ih / sy;
    SetPlaneLength(ref.mPlaneS, 1.0 / divisorS);
    SetPlaneLength(ref.mPlaneT, 1.0 / divisorT);
    return true;
}

} // namespace qvx::ui

namespace {

using qvx::ui::AutoScale;

// The preview's place on the page and the square it is fitted into.
constexpr int kPreviewLeft = 90;
constexpr int kPreviewTop = 32;
constexpr int kPreviewSize = 128;
constexpr int kNameLabel = 3062;
constexpr int kScaleLabel = 3063;

bool TextureExportAllowed()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mAllowTextureExport;
}

} // namespace

BEGIN_MESSAGE_MAP(CWZTexturePropertyPage, CPropertyPage)
    ON_WM_PAINT()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CWZTexturePropertyPage::CWZTexturePropertyPage(CDocInfo* doc, WZObject* object, std::unique_ptr<WZTextureRef>* slot)
    : CPropertyPage(qvx::ui::kTexturePageTemplate), mDoc(doc), mObject(object), mSlot(slot)
{
    qvx::ui::LoadPropertyResources();
}

BOOL CWZTexturePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The slider must be attached to its dialog control before the range or position can be set
    // through mSlider.
    mSlider.SubclassDlgItem(kScale, this);
    mSlider.SetRange(0, qvx::ui::kSliderHighest);
    // The maximum sizes are kept, not edited; Export shows only where the preferences allow it.
    for (int id : {kMaxWidth, kMaxHeight, kExport}) {
        const bool shown = id == kExport && TextureExportAllowed();
        if (CWnd* control = GetDlgItem(id)) {
            control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
            control->EnableWindow(shown ? TRUE : FALSE);
        }
    }
    const WZTextureRef* ref = mSlot != nullptr ? mSlot->get() : nullptr;
    mUseTexture = ref != nullptr && ref->mTexture != nullptr ? 1 : 0;
    if (mUseTexture != 0) {
        // Working on a copy leaves the object's reference untouched if the sheet is cancelled.
        mWorking.CopyFrom(*ref);
        mChosen = dynamic_cast<WZTexture*>(ref->mTexture);
        mReplaceColour = ref->mReplaceColor;
        mRepeat = ref->mRepeat;
        mCylindrical = ref->mCylindrical;
        mUseAlpha = ref->mUseAlpha;
        mMaxWidth = ref->mMappingWord1;
        mMaxHeight = ref->mMappingWord2;
        if (mChosen != nullptr) {
            mName = mChosen->GetName();
            mHeightText.Format("%d", mChosen->mHeight);
            mWidthText.Format("%d", mChosen->mWidth);
        }
    }
    // The base class call above ran before the fields were loaded, so they have to be sent to the
    // controls here.
    UpdateData(FALSE);
    ShowSliderFromPlanes();
    UpdateEnabling();
    return TRUE;
}

void CWZTexturePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kUseTexture, mUseTexture);
    DDX_Text(pDX, kName, mName);
    DDX_Check(pDX, kReplaceColour, mReplaceColour);
    DDX_Check(pDX, kRepeat, mRepeat);
    DDX_Check(pDX, kUseAlpha, mUseAlpha);
    DDX_Check(pDX, kCylindrical, mCylindrical);
    DDX_Text(pDX, kMaxHeight, mMaxHeight);
    // The upper limit keeps the value within a WORD, which is what OnOK stores it in.
    DDV_MinMaxInt(pDX, mMaxHeight, 0, 60000);
    DDX_Text(pDX, kMaxWidth, mMaxWidth);
    DDV_MinMaxInt(pDX, mMaxWidth, 0, 60000);
    DDX_Text(pDX, kHeightText, mHeightText);
    DDX_Text(pDX, kWidthText, mWidthText);
}

// The check box that turns texturing on is not in these lists, so it stays usable when the rest is
// greyed. Automatic scaling also needs an object to measure, which the layer sheets don't give.
void CWZTexturePropertyPage::UpdateEnabling()
{
    const BOOL on = mUseTexture != 0 ? TRUE : FALSE;
    for (int id : {kChange, kName, kNameLabel, kScale, kScaleLabel, kReplaceColour, kRepeat, kUseAlpha})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
    const BOOL scaling = on && mObject != nullptr ? TRUE : FALSE;
    for (int id : {kAutoScaleX, kAutoScaleY, kAutoScaleXY})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(scaling);
}

void CWZTexturePropertyPage::ShowSliderFromPlanes()
{
    mSlider.SetPos(qvx::ui::TextureSliderPosition(mWorking.mPlaneS));
}

BOOL CWZTexturePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other notifications, such as edits in a text box, go to the base class; the switch below
    // handles button clicks only.
    if (HIWORD(wParam) != BN_CLICKED)
        return CPropertyPage::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    // Falls through to the texture list, so ticking the box offers a choice at once. PickTexture
    // reads the box first, and unticking it therefore opens no list.
    case kUseTexture:
    case kChange: PickTexture(); return TRUE;
    case kRepeat:
        UpdateData(TRUE);
        UpdateEnabling();
        return TRUE;
    case kAutoScaleX: RunAutoScale(AutoScale::kX); return TRUE;
    case kAutoScaleY: RunAutoScale(AutoScale::kY); return TRUE;
    case kAutoScaleXY: RunAutoScale(AutoScale::kXY); return TRUE;
    case kExport: ExportTexture(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
    }
}

void CWZTexturePropertyPage::PickTexture()
{
    UpdateData(TRUE);
    if (mUseTexture != 0 && mDoc != nullptr) {
        CTextureLibraryDlg list(mDoc, mChosen, false, nullptr);
        if (list.DoModal() == IDOK && list.GetTexture() != nullptr)
            ChooseTexture(list.GetTexture());
    }
    UpdateEnabling();
}

void CWZTexturePropertyPage::ChooseTexture(WZTexture* texture)
{
    if (texture == nullptr)
        return;
    // Reads what the user has entered before UpdateData(FALSE) below overwrites the controls.
    if (m_hWnd != nullptr)
        UpdateData(TRUE);
    mChosen = texture;
    mWorking.mTexture = texture;
    mName = texture->GetName();
    mHeightText.Format("%d", texture->mHeight);
    mWidthText.Format("%d", texture->mWidth);
    mRepeat = mWorking.mRepeat;
    mUseAlpha = mWorking.mUseAlpha;
    mCylindrical = mWorking.mCylindrical;
    // Without a window the choice is still recorded in the fields and the working copy; there is
    // just nothing to refresh.
    if (m_hWnd == nullptr)
        return;
    UpdateData(FALSE);
    ShowSliderFromPlanes();
    Invalidate();
}

void CWZTexturePropertyPage::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    CPropertyPage::OnHScroll(code, position, bar);
    // Movements during a drag are skipped; the planes change once the slider reports something
    // other than tracking.
    if (code == TB_THUMBTRACK)
        return;
    mPlanesEdited = true;
    const double length = qvx::ui::TextureScaleOfSlider(mSlider.GetPos());
    qvx::ui::SetPlaneLength(mWorking.mPlaneS, length);
    // T gets the S length times width / height to keep the picture's proportions. A 200 by 100
    // texture with S length 1 gets T length 2, so it repeats every 1 unit along S and every 0.5
    // along T.
    const double aspect =
        mChosen != nullptr && mChosen->mHeight > 0 ? static_cast<double>(mChosen->mWidth) / mChosen->mHeight : 1.0;
    qvx::ui::SetPlaneLength(mWorking.mPlaneT, length * aspect);
}

void CWZTexturePropertyPage::RunAutoScale(AutoScale axis)
{
    if (mObject == nullptr || mChosen == nullptr)
        return;
    WZVector3 lower;
    WZVector3 upper;
    mObject->GetMinCorner(lower);
    mObject->GetMaxCorner(upper);
    // The extents are those of the object's bounding corners in x and y; z plays no part. A
    // refused scale leaves the planes and mPlanesEdited unchanged.
    if (!qvx::ui::AutoScaleTexture(axis, upper.x - lower.x, upper.y - lower.y, *mChosen, mWorking))
        return;
    mPlanesEdited = true;
    ShowSliderFromPlanes();
}

BOOL CWZTexturePropertyPage::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    const WZTextureRef* ref = mSlot != nullptr ? mSlot->get() : nullptr;
    const auto* texture = ref != nullptr ? dynamic_cast<const WZTexture*>(ref->mTexture) : nullptr;
    if (texture != nullptr && mMaxWidth > texture->mWidth) {
        MessageBox("Max width is greater than texture width", "Texture", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (texture != nullptr && mMaxHeight > texture->mHeight) {
        MessageBox("Max height is greater than texture height", "Texture", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The base class calls OnOK from here, so returning FALSE earlier keeps the slot from being
    // written.
    return CPropertyPage::OnApply();
}

// A new reference starts at the object: its middle (or a group's one point) when cylindrical,
// else its lower corner.
void CWZTexturePropertyPage::PlaceOrigin(WZTextureRef& ref) const
{
    // Without an object the origin copied from the working reference stays.
    if (mObject == nullptr)
        return;
    WZVector3 origin;
    if (mCylindrical == 0) {
        mObject->GetMinCorner(origin);
    } else {
        mObject->GetMidPoint(origin);
        if (const auto* group = dynamic_cast<const WZGroup*>(mObject)) {
            const WZObject* point = nullptr;
            int points = 0;
            for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;) {
                const WZObject* member = group->GetNextMember(pos);
                if (member != nullptr && member->GetKind() == qvx::kKindPoint) {
                    point = member;
                    ++points;
                }
            }
            // Only the group's direct members are counted. With no point, or with two or more, the
            // middle found above is kept.
            if (points == 1)
                origin = point->GetStartPoint();
        }
    }
    ref.mOrigin[0] = origin.x;
    ref.mOrigin[1] = origin.y;
    ref.mOrigin[2] = origin.z;
}

void CWZTexturePropertyPage::OnOK()
{
    if (mSlot == nullptr)
        return;
    // The fields must be current before the decisions below; PlaceOrigin also depends on
    // mCylindrical.
    UpdateData(TRUE);
    // Turning texturing off, or having no chosen texture, deletes the reference the slot owns.
    if (mUseTexture == 0 || mChosen == nullptr) {
        mSlot->reset();
        return;
    }
    WZTextureRef* ref = mSlot->get();
    if (ref != nullptr) {
        // An existing reference keeps its origin, and its planes too unless they were edited, so a
        // change of texture alone doesn't move the mapping.
        ref->mTexture = mChosen;
    } else {
        *mSlot = std::make_unique<WZTextureRef>(mWorking);
        ref = mSlot->get();
        PlaceOrigin(*ref);
        // A new reference whose scale was never touched still needs T matched to the texture's
        // proportions. Edited planes already had their lengths set and are left to the copy below.
        if (!mPlanesEdited && mChosen->mHeight > 0)
            qvx::ui::SetPlaneLength(ref->mPlaneT, static_cast<double>(mChosen->mWidth) / mChosen->mHeight *
                                                      qvx::ui::PlaneLength(ref->mPlaneS));
    }
    if (mPlanesEdited) {
        std::copy(std::begin(mWorking.mPlaneS), std::end(mWorking.mPlaneS), std::begin(ref->mPlaneS));
        std::copy(std::begin(mWorking.mPlaneT), std::end(mWorking.mPlaneT), std::begin(ref->mPlaneT));
    }
    ref->mReplaceColor = static_cast<BYTE>(mReplaceColour != 0);
    ref->mRepeat = static_cast<BYTE>(mRepeat != 0);
    ref->mCylindrical = static_cast<BYTE>(mCylindrical != 0);
    ref->mUseAlpha = static_cast<BYTE>(mUseAlpha != 0);
    ref->mMappingWord1 = static_cast<WORD>(mMaxWidth);
    ref->mMappingWord2 = static_cast<WORD>(mMaxHeight);
}

void CWZTexturePropertyPage::OnPaint()
{
    // Constructed before the early return because it validates the window's update region;
    // otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    int width = 0;
    int height = 0;
    if (mUseTexture == 0 || mChosen == nullptr || !qvx::ui::TexturePictureSize(*mChosen, width, height))
        return;
    const int larger = std::max(width, height);
    // The larger side fills the square and the other shrinks in proportion, rounded to the nearest
    // pixel. A 256 by 64 picture becomes 128 by 32.
    const int other = static_cast<int>(static_cast<double>(kPreviewSize) / larger * std::min(width, height) + 0.5);
    const CSize size = width >= height ? CSize(kPreviewSize, other) : CSize(other, kPreviewSize);
    qvx::ui::DrawTexturePicture(dc.GetSafeHdc(), *mChosen, width, height,
                                CRect(kPreviewLeft, kPreviewTop, kPreviewLeft + size.cx, kPreviewTop + size.cy));
}

void CWZTexturePropertyPage::ExportTexture()
{
    if (mChosen == nullptr || mDoc == nullptr || mDoc->mIn3DMode || mDoc->mDocument == nullptr ||
        mDoc->mDocument->GetFirstViewPosition() == nullptr)
        return;
    CFileDialog ask(FALSE, "bmp", (mChosen->GetName() + ".bmp").GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "BMP files (*.bmp)|*.bmp||", this);
    // Cancelling is silent; the message appears only when the bitmap couldn't be saved.
    if (ask.DoModal() == IDOK && !mChosen->SaveAsBitmap(ask.GetPathName()))
        AfxMessageBox(5075);
}

qvx::ui::LayerTextureEditor qvx::ui::LayerTextureSheet(CDocInfo* doc)
{
    // The editor holds the bare document pointer, so the document must outlive it. The page writes
    // directly into the caller's slot, which must stay in place until DoModal returns. The null
    // object turns off automatic scaling.
    return [doc](const CString& caption, std::unique_ptr<WZTextureRef>& slot, CWnd* parent) {
        CPropertySheet sheet(caption.GetString(), parent);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        CWZTexturePropertyPage page(doc, nullptr, &slot);
        sheet.AddPage(&page);
        return sheet.DoModal();
    };
}
