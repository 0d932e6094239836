/*
 * Edits an object's line style, width and end markers, with live samples drawn on the page.
 * OnInitDialog copies the object's values into fields and controls, OnCommand reads the controls
 * again after a change and invalidates the page, and OnPaint draws temporary lines from the
 * fields, so the object itself stays unchanged until OnOK. mReady keeps OnCommand from treating
 * the page's own filling as typing. Width and marker scaling are written back only if they were
 * touched.
 */
#include "ui/properties/LineStylePage.h"

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"
#include "platform/mfc/DC.h"
#include "track/line/WZLine.h"
#include "ui/properties/PropertyResources.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CLineStylePage, CPropertyPage)

namespace {

enum : int {
    kStartAutoScale = 3265, kEndAutoScale = 3271, kStyleList = 2712, kLinesList = 2722,
    kWidthEdit = 2725, kHeightEdit = 2848, kSampleLabel = 3274, kMultiLineGroup = 3273,
};

// The radio of each end style, top down, at the start and at the end.
constexpr int kStartRadios[CLineStylePage::kEndStyles] = {3260, 3261, 3262, 3281, 3263, 3264, 3272, 3276};
// Both columns share one order, and the position is the marker value: style 3 is button 3281 at
// the start and 3283 at the end.
constexpr int kEndRadios[CLineStylePage::kEndStyles] = {3266, 3267, 3268, 3283, 3269, 3270, 3278, 3279};

constexpr const char* kStyleNames[] = {"Thin", "Light", "Medium", "Bold", "Heavy", "Dash", "Dot", "Dash Dot",
    "Dash Dot Dot", "Multi line", "1 x 1", "1 x 2", "1 x 3", "1 x 4", "1 x 6", "2 x 2", "2 x 4", "L-Girder 1",
    "L-Girder 2", "L-Girder 3", "L-Girder 4", "Round 1", "Round 2", "Round 3", "Wall 1", "Wall 2", "Wall 3",
    "Wall 4", "Cabinet 1", "Cabinet 2", "Cabinet 3", "Cabinet 4", "Plywood 1", "Plywood 2", "Plywood 3"};
// The list position is stored as the style index, so the names must match the styles 0 to
// kMaxStyle one for one.
static_assert(std::size(kStyleNames) == qvx::kMaxStyle + 1);

constexpr const char* kLineCounts[] = {"Single", "Double", "Triple"};

// The index of the checked radio of a column; 0 when none is.
int CheckedIn(const CWnd& page, const int (&radios)[CLineStylePage::kEndStyles])
{
    for (int i = 0; i < CLineStylePage::kEndStyles; ++i) {
        if (page.IsDlgButtonChecked(radios[i]) == BST_CHECKED)
            return i;
    }
    return 0;
}

int AutoScaleState(BOOL on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}

} // namespace

BEGIN_MESSAGE_MAP(CLineStylePage, CPropertyPage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CLineStylePage::CLineStylePage(CDocInfo* doc, WZObject* object)
    : CPropertyPage(qvx::ui::kLineStylePageTemplate), mDoc(doc), mObject(object)
{
    qvx::ui::LoadPropertyResources();
}

BOOL CLineStylePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mObject == nullptr || mDoc == nullptr)
        return TRUE;
    // Clamped because these values index the radio arrays below; a marker beyond the last style
    // shows as the last one.
    mStartStyle = std::clamp(mObject->GetStartMarker(), 0, kEndStyles - 1);
    mEndStyle = std::clamp(mObject->GetEndMarker(), 0, kEndStyles - 1);
    mStartAutoScale = AutoScaleState(mObject->HasStartMarkerZoom());
    mEndAutoScale = AutoScaleState(mObject->HasEndMarkerZoom());
    mStyle = std::clamp(mObject->GetStyleIndex(), 0, qvx::kMaxStyle);
    mWidth = mObject->GetWidth();

    CheckDlgButton(kStartRadios[mStartStyle], BST_CHECKED);
    CheckDlgButton(kEndRadios[mEndStyle], BST_CHECKED);
    CheckDlgButton(kStartAutoScale, static_cast<UINT>(mStartAutoScale));
    CheckDlgButton(kEndAutoScale, static_cast<UINT>(mEndAutoScale));
    for (const char* name : kStyleNames)
        SendDlgItemMessage(kStyleList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessage(kStyleList, CB_SETCURSEL, static_cast<WPARAM>(mStyle));
    for (const char* count : kLineCounts)
        SendDlgItemMessage(kLinesList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(count));
    SendDlgItemMessage(kLinesList, CB_SETCURSEL, static_cast<WPARAM>(mLineCount));
    SetDlgItemText(kWidthEdit, mDoc->FormatLength(mWidth));
    // No object holds a multi-line's height yet: it shows, greyed.
    SetDlgItemText(kHeightEdit, mDoc->FormatLength(0.0));
    GetDlgItem(kHeightEdit)->EnableWindow(FALSE);
    // From here on notices count as the user's. Had it been set earlier, the EN_CHANGE from
    // filling the width edit would have marked the width as edited and replaced its exact value
    // with the one parsed from the text.
    mReady = true;
    return TRUE;
}

void CLineStylePage::ReadControls()
{
    mStartStyle = CheckedIn(*this, kStartRadios);
    mEndStyle = CheckedIn(*this, kEndRadios);
    mStartAutoScale = static_cast<int>(IsDlgButtonChecked(kStartAutoScale));
    mEndAutoScale = static_cast<int>(IsDlgButtonChecked(kEndAutoScale));
    // CB_GETCURSEL gives -1 when nothing is chosen; this makes it the first entry.
    mStyle = std::max(0, static_cast<int>(SendDlgItemMessage(kStyleList, CB_GETCURSEL)));
    mLineCount = std::max(0, static_cast<int>(SendDlgItemMessage(kLinesList, CB_GETCURSEL)));
}

// Lengths are read as they are typed: a width the page fills in keeps its exact value.
void CLineStylePage::ParseTyped(int id, double& metres)
{
    CString text;
    GetDlgItemText(id, text);
    mDoc->ParseLength(text, metres);
}

BOOL CLineStylePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CPropertyPage::OnCommand(wParam, lParam);
    // Controls send notices while the page is still being filled, and those get only the base
    // class's handling.
    if (!mReady)
        return handled;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const bool radio = std::find(std::begin(kStartRadios), std::end(kStartRadios), id) != std::end(kStartRadios) ||
                       std::find(std::begin(kEndRadios), std::end(kEndRadios), id) != std::end(kEndRadios);
    if (code == EN_CHANGE && id == kWidthEdit) {
        mWidthEdited = true;
        ParseTyped(kWidthEdit, mWidth);
    }
    else if (code == BN_CLICKED && id == kStartAutoScale)
        mStartClicked = true;
    else if (code == BN_CLICKED && id == kEndAutoScale)
        mEndClicked = true;
    else if (code == CBN_SELCHANGE && id == kLinesList)
        OnLinesChanged();
    else if (!(code == CBN_SELCHANGE && id == kStyleList) && !(code == BN_CLICKED && radio))
        return handled;
    // Reached only by the changes picked out above; other commands have already returned the base
    // class's answer.
    ReadControls();
    InvalidateRect(nullptr, TRUE);
    return TRUE;
}

// A double or triple line needs a width to show its lines apart.
void CLineStylePage::OnLinesChanged()
{
    // Asks the list directly, as OnCommand calls this before ReadControls and mLineCount is still
    // the previous choice. Below 1 covers both Single and the -1 for no choice; a width already
    // set is kept.
    const int count = static_cast<int>(SendDlgItemMessage(kLinesList, CB_GETCURSEL));
    if (count < 1 || mWidth != 0.0)
        return;
    // SetDlgItemText sends EN_CHANGE at once, and OnCommand would parse the formatted text back
    // into mWidth. With the notice ignored, the exact width and the edited mark are set by hand
    // below.
    mReady = false;
    SetDlgItemText(kWidthEdit, mDoc->FormatLength(kMultiLineWidth));
    mReady = true;
    mWidth = kMultiLineWidth;
    mWidthEdited = true;
}

void CLineStylePage::OnOK()
{
    if (mObject != nullptr && mDoc != nullptr) {
        // Refreshes the markers, style and scaling from the controls; the width is not among them,
        // as it was taken while it was typed.
        ReadControls();
        mObject->SetStartMarker(mStartStyle);
        mObject->SetEndMarker(mEndStyle);
        mObject->SetStyleIndex(mStyle);
        // Ticked or undecided both turn scaling on, which keeps the zoom of the moment.
        if (mStartClicked)
            mObject->FixStartMarkerZoom(mStartAutoScale != BST_UNCHECKED);
        if (mEndClicked)
            mObject->FixEndMarkerZoom(mEndAutoScale != BST_UNCHECKED);
        // An untouched width is not written, so opening the page and pressing OK cannot alter it.
        if (mWidthEdited)
            mObject->SetWidth(static_cast<float>(mWidth));
    }
    CPropertyPage::OnOK();
}

CRect CLineStylePage::ItemRect(int id)
{
    CRect rect;
    if (CWnd* item = GetDlgItem(id)) {
        // Window rectangles come in screen coordinates; the samples are laid out in the page's
        // client pixels.
        item->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

// Draws a line given in client pixels at one pixel per metre, plan y pointing up.
void CLineStylePage::DrawSample(CDC& dc, WZLine& line, int penWidth)
{
    CDrawContext view;
    mDoc->PrepareDrawContext(view);
    view.mZoom = 1.0;
    view.mScrollOrigin = POINT{0, 0};
    view.mPreviewB = true;
    // Marker sizes are in tenths of a pixel in the plan; here they are pixels.
    view.mDevicePixels = true;
    // Saved so that the flipped mapping set here does not carry over to the next sample.
    const int saved = dc.SaveDC();
    // The extents below take effect only in a scalable mode such as this. One unit to one pixel
    // with a negative viewport height turns y upwards, so a plan y of -99 lands on client row 99.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, -1);
    dc.SetViewportOrg(0, 0);
    line.GetBounds(view);
    CPen pen(PS_SOLID, penWidth, RGB(0, 0, 0));
    line.Draw2D(view, &pen, &dc);
    dc.RestoreDC(saved);
}

void CLineStylePage::OnPaint()
{
    // Constructed before the test below because it validates the update region; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (mObject == nullptr || mDoc == nullptr)
        return;
    for (int i = 0; i < kEndStyles; ++i) {
        const CRect start = ItemRect(kStartRadios[i]);
        const CRect end = ItemRect(kEndRadios[i]);
        // Negated for DrawSample's upward y and raised a pixel: a radio centred on row 100 gives
        // -99. The row's line then runs between the two columns, 6 pixels clear of each.
        const double y = -(start.CenterPoint().y - 1.0);
        WZLine row(WZVector3(start.right + 6.0, y, 0.0), WZVector3(end.left - 6.0, y, 0.0), mDoc);
        row.SetStartMarker(i);
        row.SetEndMarker(i);
        // A pen width of 0 gives a one pixel line.
        DrawSample(dc, row, 0);
    }
    const CRect label = ItemRect(kSampleLabel);
    const CRect list = ItemRect(kStyleList);
    const CRect group = ItemRect(kMultiLineGroup);
    // Halfway between the label and the style list, less a pixel: a label ending at 200 and a list
    // starting at 220 give -209.
    const double y = -((label.bottom + list.top) / 2.0 - 1.0);
    // A multi-line shows its lines as far apart as its width is wide, in page pixels.
    const int lines = mLineCount + 1;
    // A width of 0.01 m shows 5 pixels apart; 0.001 m would give 0.5 and is raised to 2, and 0.1 m
    // would give 50 and is held at 12.
    const double apart = std::clamp(mWidth * 500.0, 2.0, 12.0);
    for (int i = 0; i < lines; ++i) {
        WZLine shown(WZVector3(group.left + 10.0, y, 0.0), WZVector3(group.right - 15.0, y, 0.0), mDoc);
        // Spreads the lines evenly about y: two lie at -0.5 and 0.5 times the spacing, three at
        // -1, 0 and 1, and a single line stays on y.
        shown.Translate2D(0.0, (i - (lines - 1) / 2.0) * apart);
        // Only the first line carries the chosen end markers; the others get marker 0.
        shown.SetStartMarker(i == 0 ? mStartStyle : 0);
        shown.SetEndMarker(i == 0 ? mEndStyle : 0);
        DrawSample(dc, shown, LineStyleEntry(mStyle).width);
    }
}
