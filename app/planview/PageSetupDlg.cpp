/*
 * Edits how a plan is tiled over printed pages. OnInitDialog copies the layout of the current view
 * direction from the document into members, and the field, scroll bar and mouse handlers change
 * those members and typically finish in UpdatePreview, which refreshes the controls and
 * invalidates the preview. PageRect supplies the page geometry for both hit testing and painting.
 * Page toggles, line width and the paper picked in the printer set-up go straight into the
 * document, so a snapshot taken at opening lets OnCancel undo them; the other settings wait for
 * OnOK. Until mInitialised is set, notifications raised by filling the fields are ignored.
 */
#include "app/planview/PageSetupDlg.h"

#include "app/planview/QvxView.h"
#include "app/planview/PrintPages.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/Choosers.h"

#include <algorithm>
#include <cmath>

namespace {

namespace id {
constexpr int kTemplate = 460;
constexpr int kPrinterSetup = 199, kZoomIn = 201, kZoomOut = 203;
constexpr int kRows = 2581, kColumns = 2583;
constexpr int kVScroll = 2574, kHScroll = 2571;
constexpr int kOutputScale = 2585, kSetScale = 2586, kCommonScales = 2587;
constexpr int kPositionX = 2588, kSetPositionX = 2589, kPositionY = 2590, kSetPositionY = 2591;
constexpr int kByRows = 2594, kMinLineWidth = 2595;
constexpr int kRotateOpposite = 3044, kRoadbedOutline = 3047, kRegistrationMarks = 3050, kPageNumbers = 3052;
constexpr int kPrinterName = 3104, kHint = 3084, kCount = 3785, kPaperSize = 2577, kPrintable = 2575;
constexpr int kPrintString = 5069, kShiftClickHint = 5322, kShiftZoomHint = 5323;
} // namespace id

// The reciprocal of 0.3048. It turns mScale, in model metres per printed foot, into the plain
// ratio shown to the user: 30.48 metres per printed foot is a scale of 1 to 100.
constexpr double kFeetPerMetre = 3.2808398950131235;
constexpr double kMaxZoom = 128.0;
constexpr double kMinZoom = 0.1;
// Unit modes from this one on are metric.
constexpr int kFirstMetricUnitMode = 6;

CString LoadText(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    return text;
}

} // namespace

// EN_CHANGE also arrives when the program itself sets the text of the row and column fields, so
// those two handlers depend on the mInitialised test in ReadGridValue.
BEGIN_MESSAGE_MAP(CPageSetupDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_BN_CLICKED(id::kPrinterSetup, OnPrinterSetup)
    ON_BN_CLICKED(id::kZoomIn, OnZoomIn)
    ON_BN_CLICKED(id::kZoomOut, OnZoomOut)
    ON_BN_CLICKED(id::kSetScale, OnSetScale)
    ON_BN_CLICKED(id::kCommonScales, OnCommonScales)
    ON_BN_CLICKED(id::kSetPositionX, OnSetPositionX)
    ON_BN_CLICKED(id::kSetPositionY, OnSetPositionY)
    ON_EN_CHANGE(id::kRows, OnRowsChanged)
    ON_EN_CHANGE(id::kColumns, OnColumnsChanged)
    ON_EN_KILLFOCUS(id::kMinLineWidth, OnMinLineWidthKillFocus)
END_MESSAGE_MAP()

CPageSetupDlg::CPageSetupDlg(CDocInfo* doc, BOOL printMode, CWnd* parent)
    : CDialog(id::kTemplate, parent), mDoc(doc), mPrintMode(printMode != FALSE)
{
}

// The result indexes the per-direction arrays of the document, so a stored direction outside 0 to
// 5 is pulled to the nearest end: 7 becomes 5. Odd directions get a horizontal shift in PageRect
// and DrawPreview.
int CPageSetupDlg::Direction() const
{
    return std::clamp(mDoc->mViewDirection, 0, 5);
}

// The drawing's extents; a degenerate drawing counts as one metre so that no scale divides by zero.
double CPageSetupDlg::ExtentX() const
{
    // The sign of the size is dropped. A NaN fails the first comparison and infinity fails
    // isfinite, so both also end up as 1.0.
    const double x = std::abs(mDoc->mDrawingSize.x);
    return x > 1e-9 && std::isfinite(x) ? x : 1.0;
}

double CPageSetupDlg::ExtentY() const
{
    const double y = std::abs(mDoc->mDrawingSize.y);
    return y > 1e-9 && std::isfinite(y) ? y : 1.0;
}

BOOL CPageSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc == nullptr)
        return TRUE;
    // The snapshot is taken before anything below can alter the document; UpdatePreview, for one,
    // trims the list of disabled pages.
    mSaved.disabledPages = mDoc->mDisabledPages;
    mSaved.minLineWidth = mDoc->mPrintSetting;
    std::copy(std::begin(mDoc->mPrintMargins), std::end(mDoc->mPrintMargins), mSaved.margins);
    mSaved.landscape = mDoc->Switch(kLandscapeSwitch[0], kLandscapeSwitch[1]);
    std::copy(std::begin(mDoc->mPrintMargins), std::end(mDoc->mPrintMargins), mMargins);

    const int d = Direction();
    const double* layout = mDoc->mPrintLayout[d];
    // At least one row and one column keep the page loops and the division by mColumns in ToggleAt
    // valid.
    mRows = std::max(1, mDoc->mPrintPageRows[d]);
    mColumns = std::max(1, mDoc->mPrintPageColumns[d]);
    mPositionX = layout[kLayoutPositionX];
    mPositionY = layout[kLayoutPositionY];
    mScale = layout[kLayoutScale] > 0.0 ? layout[kLayoutScale] : 1.0;
    mZoom = std::clamp(std::isfinite(layout[kLayoutPreviewZoom]) ? layout[kLayoutPreviewZoom] : 1.0, kMinZoom, kMaxZoom);
    mPanX = std::isfinite(layout[kLayoutPanX]) ? layout[kLayoutPanX] : 0.0;
    // mPanX and mPanY are the model coordinates at the left and top edges of the preview. As y
    // points up, the top of the drawing is ExtentY(), which is the starting value when none is
    // usable.
    mPanY = std::isfinite(layout[kLayoutPanY]) ? layout[kLayoutPanY] : ExtentY();
    // At a zoom of about 1 or less the full height fits into the preview, so a stored vertical pan
    // is dropped and the top edge is shown.
    if (mPanY > ExtentY() || mZoom < 1.01)
        mPanY = ExtentY();
    // The radio group counts from 0: the first button is by rows, the second by columns.
    mPrintOrder = mDoc->mPrintByRows ? 0 : 1;
    mMinLineWidth = mDoc->mPrintSetting;
    mRegistrationMarks = mDoc->Switch(kRegistrationMarksSwitch[0], kRegistrationMarksSwitch[1]) ? 1 : 0;
    mPageNumbers = mDoc->Switch(kPageNumbersSwitch[0], kPageNumbersSwitch[1]) ? 1 : 0;
    if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
        mRotateOpposite = prefs->mRotateOppositeDirection;
        mRoadbedOutlineOnly = prefs->mRoadbedOutlineOnly;
    }
    // This may replace mMargins and mMetric with the printer's values, so it has to come before
    // the paper texts are written.
    ReadPrinterDefaults();
    UpdatePaperTexts();
    // Pixels per model metre at zoom 1. The preview is 339 pixels wide and high, and the smaller
    // quotient lets both extents fit: a drawing of 33.9 by 10 metres gives min(10, 33.9) = 10.
    mFitScale = std::min(339.0 / ExtentX(), 339.0 / ExtentY());
    // UpdateData(FALSE) writes this member into the scale field, so it must be derived from mScale
    // first.
    mOutputScale = mScale * kFeetPerMetre;
    UpdateData(FALSE);
    SetDlgItemInt(id::kRows, static_cast<UINT>(mRows));
    SetDlgItemInt(id::kColumns, static_cast<UINT>(mColumns));
    if (mPrintMode)
        SetDlgItemText(IDOK, LoadText(id::kPrintString));
    // Set after the fields are filled and before UpdatePreview, which returns at once while this
    // is false.
    mInitialised = true;
    UpdatePreview();
    // Taken after the printer's paper has been read, so mShown.margins may already differ from the
    // plan's own; that is why ChangesDocument compares margins with mSaved.
    mShown = ChosenSettings();
    return FALSE; // the focus is on OK
}

// Each range check directly follows the exchange of its field, because a failing check refers to
// the control exchanged last. A value out of range makes UpdateData(TRUE) return FALSE, and the
// callers then stop without storing anything.
void CPageSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, id::kOutputScale, mOutputScale);
    DDV_MinMaxDouble(pDX, mOutputScale, 0.01, 1000000.0);
    DDX_Radio(pDX, id::kByRows, mPrintOrder);
    DDX_Text(pDX, id::kMinLineWidth, mMinLineWidth);
    DDV_MinMaxDouble(pDX, mMinLineWidth, 0.0, 36.0);
    // The position fields are exchanged as text and not parsed here. A typed position takes effect
    // through its Set button, and the next UpdatePositionTexts overwrites text that was not set.
    DDX_Text(pDX, id::kPositionY, mPositionYText);
    DDX_Text(pDX, id::kPositionX, mPositionXText);
    DDX_Check(pDX, id::kRotateOpposite, mRotateOpposite);
    DDX_Check(pDX, id::kRoadbedOutline, mRoadbedOutlineOnly);
    DDX_Check(pDX, id::kPageNumbers, mPageNumbers);
    DDX_Check(pDX, id::kRegistrationMarks, mRegistrationMarks);
}

CPageSetupDlg::Settings CPageSetupDlg::ChosenSettings() const
{
    Settings chosen;
    chosen.rows = mRows;
    chosen.columns = mColumns;
    chosen.positionX = mPositionX;
    chosen.positionY = mPositionY;
    // Derived from the field's value and not from mScale, so a scale typed without pressing its
    // Set button still counts on OK. A typed 100 is stored as 30.48 metres per printed foot.
    chosen.scale = mOutputScale * 0.3048;
    chosen.panX = mPanX;
    chosen.panY = mPanY;
    chosen.zoom = mZoom;
    chosen.byRows = mPrintOrder == 0;
    chosen.minLineWidth = mMinLineWidth;
    chosen.registrationMarks = mRegistrationMarks != 0;
    chosen.pageNumbers = mPageNumbers != 0;
    std::copy(std::begin(mMargins), std::end(mMargins), chosen.margins);
    return chosen;
}

bool CPageSetupDlg::ChangesDocument(const Settings& chosen) const
{
    // The paper is compared with the plan's own: another paper chosen for the printer is a change.
    // The scale comes back through its text, which shows six digits.
    const auto differ = [](double a, double b) { return std::abs(a - b) > 1e-5 * std::max({std::abs(a), std::abs(b), 1e-9}); };
    // The tolerance is relative to the larger value: around a scale of 30 a difference up to
    // 0.0003 is ignored, which covers the loss from the six-digit text. The 1e-9 floor keeps the
    // tolerance above zero when both values are 0.
    const Settings& shown = mShown;
    // Settings held in the dialog are compared with mShown, while disabled pages and orientation
    // are read from the document, which already holds their new state, and compared with the
    // snapshot.
    return chosen.rows != shown.rows || chosen.columns != shown.columns || differ(chosen.positionX, shown.positionX) ||
           differ(chosen.positionY, shown.positionY) || differ(chosen.scale, shown.scale) ||
           differ(chosen.panX, shown.panX) || differ(chosen.panY, shown.panY) || differ(chosen.zoom, shown.zoom) ||
           chosen.byRows != shown.byRows || differ(chosen.minLineWidth, shown.minLineWidth) ||
           chosen.registrationMarks != shown.registrationMarks || chosen.pageNumbers != shown.pageNumbers ||
           !std::equal(std::begin(chosen.margins), std::end(chosen.margins), std::begin(mSaved.margins)) ||
           mDoc->mDisabledPages != mSaved.disabledPages ||
           mDoc->Switch(kLandscapeSwitch[0], kLandscapeSwitch[1]) != mSaved.landscape;
}

// Grid, position, scale, pan and zoom are kept separately for each view direction, so just the
// entry of the current one is overwritten. Margins, page order, line width and the two switches
// are shared by the directions.
void CPageSetupDlg::StoreSettings(const Settings& chosen)
{
    const int d = Direction();
    std::copy(std::begin(chosen.margins), std::end(chosen.margins), mDoc->mPrintMargins);
    mDoc->mPrintPageRows[d] = chosen.rows;
    mDoc->mPrintPageColumns[d] = chosen.columns;
    double* layout = mDoc->mPrintLayout[d];
    layout[kLayoutPositionX] = chosen.positionX;
    layout[kLayoutPositionY] = chosen.positionY;
    layout[kLayoutScale] = chosen.scale;
    layout[kLayoutPanX] = chosen.panX;
    layout[kLayoutPanY] = chosen.panY;
    layout[kLayoutPreviewZoom] = chosen.zoom;
    mDoc->mPrintByRows = chosen.byRows;
    mDoc->mPrintSetting = chosen.minLineWidth;
    mDoc->SetSwitch(kRegistrationMarksSwitch[0], kRegistrationMarksSwitch[1], chosen.registrationMarks);
    mDoc->SetSwitch(kPageNumbersSwitch[0], kPageNumbersSwitch[1], chosen.pageNumbers);
}

void CPageSetupDlg::OnOK()
{
    // Without a document, or with a field that fails its check, the dialog stays open and nothing
    // is stored.
    if (mDoc == nullptr || !UpdateData(TRUE))
        return;
    const Settings chosen = ChosenSettings();
    // Printing with the settings as they were is no change to the plan.
    const bool changed = ChangesDocument(chosen);
    StoreSettings(chosen);
    if (changed)
        mDoc->MarkModified();
    // These two options belong to the user's preferences, so they are saved even if the plan is
    // unchanged and do not mark it as modified.
    if (CWZPreferences* prefs = CWZPreferences::Instance()) {
        prefs->SetRotateOppositeDirection(mRotateOpposite);
        prefs->SetRoadbedOutlineOnly(mRoadbedOutlineOnly);
    }
    CDialog::OnOK();
}

void CPageSetupDlg::OnCancel()
{
    // The page toggles, the line width and the printer's paper change the document at once: put them back.
    if (mDoc != nullptr && mInitialised) {
        // The mInitialised test guards against writing back an empty snapshot if the dialog closes
        // before OnInitDialog has filled it.
        mDoc->mDisabledPages = mSaved.disabledPages;
        mDoc->mPrintSetting = mSaved.minLineWidth;
        std::copy(std::begin(mSaved.margins), std::end(mSaved.margins), mDoc->mPrintMargins);
        mDoc->SetSwitch(kLandscapeSwitch[0], kLandscapeSwitch[1], mSaved.landscape);
    }
    CDialog::OnCancel();
}

// ------------------------------------------------------------------------------------------ texts

void CPageSetupDlg::UpdatePaperTexts()
{
    // mMargins holds thousandths of an inch in both unit modes. Times 2.54 gives thousandths of a
    // centimetre, and the division by 1000 yields the shown unit: 11693 becomes 29.700 cm.
    double width = static_cast<double>(mMargins[kPaperWidth]);
    double height = static_cast<double>(mMargins[kPaperHeight]);
    double printableWidth = width - mMargins[kMarginRight] - mMargins[kMarginLeft];
    double printableHeight = height - mMargins[kMarginBottom] - mMargins[kMarginTop];
    const char* unit = "in";
    if (mMetric) {
        width *= 2.54;
        height *= 2.54;
        printableWidth = printableWidth * 2.54 + 0.49;
        printableHeight = printableHeight * 2.54 + 0.49;
        unit = "cm";
    }
    CString text;
    text.Format("%.3lf x %.3lf %s", width / 1000.0, height / 1000.0, unit);
    SetDlgItemText(id::kPaperSize, text);
    text.Format("%.3lf x %.3lf %s", printableWidth / 1000.0, printableHeight / 1000.0, unit);
    SetDlgItemText(id::kPrintable, text);
}

void CPageSetupDlg::UpdatePositionTexts()
{
    // Positions are shown relative to the user's display origin but stored without it;
    // OnSetPositionX and OnSetPositionY subtract the same offset again.
    const WZVector3& origin = mDoc->mDisplayOrigin;
    SetDlgItemText(id::kPositionX, mDoc->FormatLength(mPositionX + origin.x));
    SetDlgItemText(id::kPositionY, mDoc->FormatLength(mPositionY + origin.y));
}

void CPageSetupDlg::UpdateCountText()
{
    // Trimming comes before counting, since a smaller grid has fewer page numbers: going from 3 by
    // 4 to 2 by 4 leaves pages 1 to 8. It works on the document's own list, which Cancel restores
    // from the snapshot.
    mDoc->TrimDisabledPages(mRows * mColumns);
    int enabled = 0;
    for (int page = 1; page <= mRows * mColumns; ++page)
        enabled += mDoc->IsPageDisabled(page, true) ? 0 : 1;
    SetDlgItemText(id::kCount, EnabledPagesText(enabled));
}

void CPageSetupDlg::UpdatePreview()
{
    if (!mInitialised)
        return;
    // The scale field is rewritten from mScale, so a handler that accepts a new scale must set
    // mScale before calling this; a change to mOutputScale alone would be lost.
    mOutputScale = mScale * kFeetPerMetre;
    CString text;
    text.Format("%lg", mOutputScale);
    SetDlgItemText(id::kOutputScale, text);
    UpdatePositionTexts();
    if (CWnd* in = GetDlgItem(id::kZoomIn))
        in->EnableWindow(mZoom < kMaxZoom);
    if (CWnd* out = GetDlgItem(id::kZoomOut))
        out->EnableWindow(mZoom > kMinZoom);
    // Enter then confirms (or prints) whatever was changed.
    if (CWnd* ok = GetDlgItem(IDOK))
        GotoDlgCtrl(ok);
    UpdateScrollBars();
    UpdateCountText();
    // FALSE skips erasing the background, which avoids flicker; DrawPreview fills the rectangle
    // with white itself.
    InvalidateRect(mPreview, FALSE);
}

void CPageSetupDlg::UpdateScrollBars()
{
    // The bars work in hundredths of a metre, and the thumb is as long as the visible part. An
    // extent of 50 metres at zoom 4 gives a range of 0 to 5000 and a page of 1250.
    const auto set = [this](int control, double extent, double pos) {
        CWnd* bar = GetDlgItem(control);
        if (bar == nullptr)
            return;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = static_cast<int>(extent * 100.0);
        info.nPage = static_cast<UINT>(std::max(1.0, extent * 100.0 / mZoom));
        info.nPos = static_cast<int>(std::clamp(pos * 100.0, 0.0, extent * 100.0));
        ::SetScrollInfo(bar->m_hWnd, SB_CTL, &info, TRUE);
    };
    set(id::kHScroll, ExtentX(), mPanX);
    set(id::kVScroll, ExtentY(), ExtentY() - mPanY);
}

// ------------------------------------------------------------------------------------------ pages

CRect CPageSetupDlg::PageRect(int row, int column) const
{
    const double f = mMetric ? 30.48 : 12.0;
    const double printableWidth = static_cast<double>(mMargins[kPaperWidth]) - mMargins[kMarginRight] - mMargins[kMarginLeft];
    const double printableHeight = static_cast<double>(mMargins[kPaperHeight]) - mMargins[kMarginBottom] - mMargins[kMarginTop];
    // Paper size becomes model size. With inches, 8000 thousandths printable at 30.48 metres per
    // printed foot cover 8000 / 12000 * 30.48 = 20.32 metres. Margins wider than the paper give an
    // empty page instead of an inverted one.
    const double w = std::max(0.0, printableWidth) / (f * 1000.0) * mScale;
    const double h = std::max(0.0, printableHeight) / (f * 1000.0) * mScale;
    const double s = mFitScale * mZoom;
    const int mirrored = (Direction() % 2 == 1) ? mPreview.Width() : 0;
    // The pixel position of model point (0, 0). DrawPreview uses the same expressions for its
    // viewport origin, and both must change together or the outlines drift off the plan.
    const double ox = mPreview.left + 1 - s * mPanX + mirrored;
    const double oy = s * mPanY + mPreview.top + 1;
    // At high zoom a far-off page can exceed the range of int, where the conversion would be
    // undefined; the clamp keeps it representable.
    const auto px = [](double v) { return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8)); };
    const double x0 = mPositionX + column * w;
    const double x1 = mPositionX + (column + 1) * w;
    // Model y points up, so following rows lie at smaller y. mPositionX and mPositionY are thus
    // the top left corner of the first page.
    const double y0 = mPositionY - row * h;
    const double y1 = mPositionY - (row + 1) * h;
    // Edges are computed from the grid position and not by adding up rounded widths, so rounding
    // errors do not accumulate across pages. The right edge stops one pixel before the left edge
    // of the next column.
    return CRect(px(ox + std::trunc(x0 * s)), px(oy - std::trunc(y0 * s)), px(ox + std::trunc(x1 * s) - 1),
                 px(oy - std::trunc(y1 * s) + 1));
}

int CPageSetupDlg::PageAt(CPoint point) const
{
    // Pages may reach beyond the preview, where they are clipped and must not react to the mouse.
    if (!mPreview.PtInRect(point))
        return 0;
    // Numbers run along the rows: with 3 columns, row 1 and column 2 give 1 * 3 + 2 + 1 = 6. Where
    // neighbouring rows overlap by a pixel, the upper page wins.
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            if (PageRect(r, c).PtInRect(point))
                return r * mColumns + c + 1;
    return 0;
}

void CPageSetupDlg::ReadGridValue(int control, int& value)
{
    if (!mInitialised)
        return;
    BOOL ok = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(control, &ok, TRUE));
    // An empty or unreadable field counts as 1, as does 0, and 5000 becomes 1000. The typed text
    // itself is left alone; just the value in use is limited.
    value = std::clamp(ok ? typed : 1, 1, 1000);
    UpdatePreview();
}

void CPageSetupDlg::OnRowsChanged()
{
    ReadGridValue(id::kRows, mRows);
}

void CPageSetupDlg::OnColumnsChanged()
{
    ReadGridValue(id::kColumns, mColumns);
}

void CPageSetupDlg::OnMinLineWidthKillFocus()
{
    // UpdateData reads the whole dialog, so an invalid scale also keeps the line width from being
    // stored here.
    if (!mInitialised || !UpdateData(TRUE))
        return;
    mDoc->mPrintSetting = mMinLineWidth;
}

void CPageSetupDlg::OnSetScale()
{
    if (!mInitialised || !UpdateData(TRUE))
        return;
    mScale = mOutputScale * 0.3048;
    UpdatePreview();
}

void CPageSetupDlg::OnCommonScales()
{
    if (!mInitialised)
        return;
    // The chooser edits a local copy, so cancelling it leaves the scale in force untouched.
    double outputScale = mScale * kFeetPerMetre;
    CCommonScaleDlg chooser(&outputScale, mDoc->mUnitMode >= kFirstMetricUnitMode, this);
    if (chooser.DoModal() != IDOK)
        return;
    mOutputScale = outputScale;
    mScale = mOutputScale * 0.3048;
    UpdatePreview();
}

void CPageSetupDlg::OnSetPositionX()
{
    CString text;
    GetDlgItemText(id::kPositionX, text);
    double metres = 0.0;
    if (mDoc->ParseLength(text, metres) && std::isfinite(metres))
        mPositionX = metres - mDoc->mDisplayOrigin.x;
    // Called even if the text could not be parsed: mPositionX then keeps its value and the field
    // is reset to it.
    UpdatePreview();
}

void CPageSetupDlg::OnSetPositionY()
{
    CString text;
    GetDlgItemText(id::kPositionY, text);
    double metres = 0.0;
    if (mDoc->ParseLength(text, metres) && std::isfinite(metres))
        mPositionY = metres - mDoc->mDisplayOrigin.y;
    UpdatePreview();
}

// ------------------------------------------------------------------------------------------ zoom and scroll

void CPageSetupDlg::OnZoomIn()
{
    // The button just arms the zoom and shows a hint; the next click inside the preview performs
    // it in OnLButtonDown, centred on that point.
    SetDlgItemText(id::kHint, LoadText(id::kShiftZoomHint));
    mZoomInMode = true;
}

void CPageSetupDlg::OnZoomOut()
{
    if (mZoom <= kMinZoom)
        return;
    // Halving the zoom doubles the visible part, so its edges move out by half the old size to
    // keep the centre. With an extent of 40 at zoom 4 and a pan of 10, the view 10 to 20 becomes 5
    // to 25. This must use the zoom before it is halved.
    mPanX -= ExtentX() / (2.0 * mZoom);
    mPanY += ExtentY() / (2.0 * mZoom);
    mZoom /= 2.0;
    const double visibleWidth = ExtentX() / mZoom;
    const double visibleHeight = ExtentY() / mZoom;
    // The order of the limits matters: below zoom 1 the view is larger than the drawing and this
    // one gives a negative pan, which the next test sets to 0. Vertically, too, the limit at the
    // top of the drawing has the last word.
    if (mPanX + visibleWidth > ExtentX())
        mPanX = std::trunc(ExtentX() - visibleWidth);
    if (mPanX < 0.0)
        mPanX = 0.0;
    if (mPanY - visibleHeight < 0.0)
        mPanY = std::trunc(visibleHeight);
    if (mPanY > ExtentY())
        mPanY = ExtentY();
    UpdatePreview();
}

void CPageSetupDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const double visible = ExtentX() / mZoom;
    // The largest left edge that still fills the view: an extent of 40 at zoom 4 shows 10, so the
    // pan ends at 30. Below zoom 1 it is 0.
    const double last = std::max(0.0, ExtentX() - visible);
    switch (nSBCode) {
    case SB_LINELEFT: mPanX -= visible / 10.0; break;
    case SB_LINERIGHT: mPanX += visible / 10.0; break;
    case SB_PAGELEFT: mPanX -= visible; break;
    case SB_PAGERIGHT: mPanX += visible; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: mPanX = static_cast<int>(nPos) / 100.0; break;
    case SB_LEFT: mPanX = 0.0; break;
    case SB_RIGHT: mPanX = last; break;
    // Other codes, such as the end of a scroll, change nothing and need no refresh.
    default: return;
    }
    mPanX = std::clamp(mPanX, 0.0, std::max(last, 0.0));
    UpdatePreview();
}

void CPageSetupDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const double visible = ExtentY() / mZoom;
    switch (nSBCode) {
    case SB_LINEUP: mPanY += visible / 10.0; break;
    case SB_LINEDOWN: mPanY -= visible / 10.0; break;
    case SB_PAGEUP: mPanY += visible; break;
    case SB_PAGEDOWN: mPanY -= visible; break;
    case SB_THUMBTRACK:
    // Converts the thumb's distance from the top into a height from the bottom: with an extent of
    // 40, a position of 500 gives (4000 - 500) / 100 = 35.
    case SB_THUMBPOSITION: mPanY = (ExtentY() * 100.0 - static_cast<int>(nPos)) / 100.0; break;
    case SB_TOP: mPanY = ExtentY(); break;
    case SB_BOTTOM: mPanY = std::min(visible, ExtentY()); break;
    default: return;
    }
    // mPanY is the top edge, so it may not sink below the visible height. The std::min keeps the
    // lower bound from exceeding the upper one below zoom 1, as std::clamp requires.
    mPanY = std::clamp(mPanY, std::min(visible, ExtentY()), ExtentY());
    UpdatePreview();
}

// ------------------------------------------------------------------------------------------ mouse

void CPageSetupDlg::ToggleAt(CPoint point)
{
    const int page = PageAt(point);
    if (page == 0)
        return;
    mDoc->TogglePageDisabled(page);
    // The state after the toggle becomes the target for the whole drag, so pages passed over all
    // take the state of the first one instead of flipping individually.
    mToggleTarget = mDoc->IsPageDisabled(page, true);
    // The inverse of the numbering in PageAt: page 6 with 3 columns is row 1, column 2.
    mToggleRow = (page - 1) / mColumns;
    mToggleColumn = (page - 1) % mColumns;
    mHoverPage = page;
    mToggling = true;
    // Capture delivers moves and the button release even outside the dialog, so the drag cannot be
    // left hanging.
    SetCapture();
    UpdatePreview();
}

void CPageSetupDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!mInitialised)
        return;
    const bool shift = (nFlags & MK_SHIFT) != 0;
    if (mZoomInMode && mPreview.PtInRect(point)) {
        mZoomInMode = false;
        SetDlgItemText(id::kHint, LoadText(id::kShiftClickHint));
        if (mZoom < kMaxZoom) {
            const double oldScale = mFitScale * mZoom;
            const double ox = mPreview.left + 1 - oldScale * mPanX;
            const double oy = oldScale * mPanY + mPreview.top + 1;
            mZoom = std::min(kMaxZoom, mZoom * (shift ? 4.0 : 2.0));
            const double newScale = mFitScale * mZoom;
            // The clicked model point minus half the newly visible width puts that point in the
            // middle. At 10 pixels per metre with pan 0, a click at x = 179 is metre 16.9;
            // doubling the zoom shows 16.95 metres, so the pan becomes 8.425. The click must be
            // converted with the old scale.
            mPanX = (point.x - ox) / oldScale - mPreview.Width() / newScale / 2.0;
            mPanY = (oy - point.y) / oldScale + mPreview.Height() / newScale / 2.0;
            UpdatePreview();
        }
    }
    if (shift) {
        ToggleAt(point);
        return;
    }
    if (PageAt(point) != 0) {
        mDragStart = point;
        mDragging = true;
        SetCapture();
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CPageSetupDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (mToggling) {
        const int page = PageAt(point);
        // Acting just when the pointer reaches another page avoids repainting for each small
        // movement within one.
        if (page != 0 && page != mHoverPage) {
            mHoverPage = page;
            SetPageSpan(*mDoc, mRows, mColumns, mToggleRow, mToggleColumn, page, mToggleTarget);
            UpdatePreview();
        }
        return;
    }
    if (mDragging && mPreview.PtInRect(point)) {
        const double s = mFitScale * mZoom;
        // Pixels become metres, with y reversed: at 10 pixels per metre, 25 right and 10 down add
        // 2.5 to x and take 1.0 from y. As mDragStart follows the pointer, each move adds its own
        // step; after an excursion outside the preview the next move makes up the distance.
        mPositionX += (point.x - mDragStart.x) / s;
        mPositionY -= (point.y - mDragStart.y) / s;
        mDragStart = point;
        UpdatePreview();
        return;
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CPageSetupDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Released just when a toggle or drag of this dialog had taken the capture.
    if (mToggling || mDragging)
        ReleaseCapture();
    mToggling = false;
    mDragging = false;
    CDialog::OnLButtonUp(nFlags, point);
}

// ------------------------------------------------------------------------------------------ printer

void CPageSetupDlg::ReadPrinterDefaults()
{
    CWinApp* app = AfxGetApp();
    CPrintDialog printer(FALSE);
    // Without a default printer the paper and margins loaded from the document stay in use.
    if (app == nullptr || !app->GetPrinterDeviceDefaults(&printer.m_pd))
        return;
    SetDlgItemText(id::kPrinterName, printer.GetDeviceName());
    // The paper and orientation last chosen for the printer (Print Setup) are what the pages are laid
    // out on, so that the layout and the printed sheet agree.
    CPageSetupDialog setup(PSD_MARGINS | PSD_RETURNDEFAULT, this);
    // PSD_RETURNDEFAULT makes DoModal answer with the printer's defaults without showing a dialog.
    setup.m_psd.rtMargin = RECT{mMargins[kMarginLeft], mMargins[kMarginTop], mMargins[kMarginRight],
                                mMargins[kMarginBottom]};
    setup.m_psd.hDevMode = app->m_hDevMode;
    setup.m_psd.hDevNames = app->m_hDevNames;
    if (setup.DoModal() != IDOK)
        return;
    app->SelectPrinter(setup.m_psd.hDevNames, setup.m_psd.hDevMode, FALSE);
    ReadPageMetrics(setup);
}

void CPageSetupDlg::ReadPageMetrics(const CPageSetupDialog& setup)
{
    mMetric = (setup.m_psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    // A hundredth of a millimetre is 0.3937 thousandths of an inch, so a paper width of 21000
    // becomes 8268 after rounding. mMargins thereby keeps one unit whatever the dialog reports.
    const double factor = mMetric ? 0.3937 : 1.0;
    const auto thou = [factor](LONG v) { return static_cast<int>(std::lround(v * factor)); };
    CRect margins;
    CRect minimum;
    setup.GetMargins(&margins, &minimum);
    const CSize paper = setup.GetPaperSize();
    mMargins[kMarginLeft] = thou(margins.left);
    mMargins[kMarginTop] = thou(margins.top);
    mMargins[kMarginRight] = thou(margins.right);
    mMargins[kMarginBottom] = thou(margins.bottom);
    mMargins[kPaperWidth] = thou(paper.cx);
    mMargins[kPaperHeight] = thou(paper.cy);
}

void CPageSetupDlg::WritePageMetrics(const CPageSetupDialog& setup)
{
    ReadPageMetrics(setup);
    const LPDEVMODE mode = setup.GetDevMode();
    // Without device settings the page counts as portrait.
    const bool landscape = mode != nullptr && mode->dmOrientation == DMORIENT_LANDSCAPE;
    mDoc->SetSwitch(kLandscapeSwitch[0], kLandscapeSwitch[1], landscape);
    std::copy(std::begin(mMargins), std::end(mMargins), mDoc->mPrintMargins);
}

void CPageSetupDlg::OnPrinterSetup()
{
    CWinApp* app = AfxGetApp();
    CPageSetupDialog setup(PSD_MARGINS, this);
    setup.m_psd.rtMargin = RECT{mMargins[kMarginLeft], mMargins[kMarginTop], mMargins[kMarginRight],
                                mMargins[kMarginBottom]};
    setup.m_psd.ptPaperSize = POINT{mMargins[kPaperWidth], mMargins[kPaperHeight]};
    if (app != nullptr) {
        setup.m_psd.hDevMode = app->m_hDevMode;
        setup.m_psd.hDevNames = app->m_hDevNames;
    }
    if (setup.DoModal() == IDOK) {
        if (app != nullptr)
            app->SelectPrinter(setup.m_psd.hDevNames, setup.m_psd.hDevMode, FALSE);
        SetDlgItemText(id::kPrinterName, setup.GetDeviceName());
        WritePageMetrics(setup);
        // Both refreshes are needed: the paper texts are not part of UpdatePreview, and the new
        // paper changes the size of the page outlines.
        UpdatePaperTexts();
        UpdatePreview();
    }
    GotoDlgCtrl(GetDlgItem(IDOK));
}

// ------------------------------------------------------------------------------------------ painting

void CPageSetupDlg::DrawPreview(CDC& dc)
{
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&frame);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(mPreview.left - 1, mPreview.top - 1, mPreview.right, mPreview.bottom);
    // The pen is deselected before its object is destroyed at the end of the function. The white
    // box is drawn even without a document, so the area does not stay unpainted.
    dc.SelectObject(oldPen);
    if (!mInitialised || mDoc == nullptr)
        return;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(mPreview.left + 1, mPreview.top + 1, mPreview.right - 2, mPreview.bottom - 2);
    // The plan: y up, model point (0, 0) at the preview origin.
    const double s = mFitScale * mZoom;
    const int mirrored = (Direction() % 2 == 1) ? mPreview.Width() : 0;
    CDrawContext view;
    view.mZoom = std::max(1.0, s);
    view.mViewDirection = Direction();
    view.mPreviewA = true;
    mDoc->PrepareDrawContext(view);
    // The extents take effect just in a mapping mode that allows them, so the mode is set first.
    // One unit stays one pixel, and the negative viewport height turns y upwards.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, -1);
    dc.SetViewportOrg(static_cast<int>(std::clamp(mPreview.left + 1 - s * mPanX + mirrored, -1.0e8, 1.0e8)),
                      static_cast<int>(std::clamp(s * mPanY + mPreview.top + 1, -1.0e8, 1.0e8)));
    DrawPlan(&dc, *mDoc, view, nullptr, false, false);
    // Restores plain client pixels with y down, which PageRect's results are given in, and lifts
    // the clipping before the outlines are drawn.
    dc.RestoreDC(saved);

    const int clipSaved = dc.SaveDC();
    dc.IntersectClipRect(mPreview.left + 1, mPreview.top + 1, mPreview.right - 2, mPreview.bottom - 2);
    CPen enabled(PS_SOLID, 1, RGB(0, 255, 0));
    CPen disabled(PS_SOLID, 1, RGB(255, 0, 0));
    // The hollow brush keeps the plan visible inside the outlines.
    dc.SelectStockObject(NULL_BRUSH);
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mColumns; ++c) {
            const int page = r * mColumns + c + 1;
            dc.SelectObject(mDoc->IsPageDisabled(page, true) ? &disabled : &enabled);
            const CRect rect = PageRect(r, c);
            // Rectangle leaves out the right and bottom edges it is given, so one is added to draw
            // on the edges of the rectangle itself.
            dc.Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        }
    }
    // Also deselects the two pens, which must happen before they are destroyed on return.
    dc.RestoreDC(clipSaved);
}

void CPageSetupDlg::OnPaint()
{
    // CPaintDC validates the update region; without it Windows would keep sending paint messages.
    CPaintDC dc(this);
    DrawPreview(dc);
}
