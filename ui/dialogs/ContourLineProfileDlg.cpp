/*
 * Shows a line's vertices as a profile and writes each edit straight into the polygon. A paint
 * first recomputes range and plot scale, then draws the graph and then the profile, which also
 * records the marker positions that hit testing and partial repaints use later. Dragging, arrow
 * keys and typed text all end in SetSelectedHeight, which changes the vertex, refreshes the
 * controls and repaints as little as it can. Heights are kept without the origin's height, which
 * is added for display and taken off after parsing.
 */
#include "ui/dialogs/ContourLineProfileDlg.h"

#include "document/CDocInfo.h"
#include "document/CustomColors.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "track/polygon/WZPolygon.h"
#include "ui/dialogs/ValueDialogResources.h"
#include "ui/dialogs/ValueEntryDialogs.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kProfileHeightEdit = 2777;
constexpr int kColourWell = 2963;
constexpr int kDarkBox = 3673;
constexpr int kMinBox = 2808;
constexpr int kMaxBox = 2811;
// Unit modes from this number upwards count as metric.
constexpr int kFirstMetricMode = 6;
// The strip under the graph that holds the controls.
constexpr int kBottomStrip = 29;
constexpr const char* kProfileSection = "ContourLineProfileDlg";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGridGrey = RGB(200, 200, 200);
constexpr COLORREF kShrinkingCyan = RGB(0, 255, 255);

void FocusProfileControl(CDialog& dialog, int id)
{
    // WM_NEXTDLGCTL moves the focus through the dialog manager, which also keeps the default
    // button in step; a plain SetFocus would not.
    if (CWnd* control = dialog.GetDlgItem(id))
        dialog.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), TRUE);
}

// A placement value from the registry; anything outside a sane screen range keeps the fallback.
int PlacementValue(CWinApp* app, const char* name, int fallback, int lowest)
{
    if (app == nullptr)
        return fallback;
    const int value = static_cast<int>(app->GetProfileInt(kProfileSection, name, fallback));
    // With a lowest value of 200, a stored width of 150 gives the fallback. The left and top edges
    // pass a negative lowest value, because a monitor left of or above the primary one has
    // negative coordinates.
    return value >= lowest && value <= 20000 ? value : fallback;
}

void PlaceControl(CWnd& dialog, int id, int x, int y)
{
    if (CWnd* control = dialog.GetDlgItem(id))
        control->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int ControlWidth(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    if (control == nullptr)
        return 0;
    CRect r;
    control->GetWindowRect(&r);
    return r.Width();
}

// The active border's colour, or grey where that is too light to be dark.
COLORREF DarkBackground()
{
    const COLORREF border = ::GetSysColor(COLOR_ACTIVEBORDER);
    // All three channels must exceed 200 for the grey to be used; one darker channel is enough to
    // keep the system colour.
    if (GetRValue(border) > 200 && GetGValue(border) > 200 && GetBValue(border) > 200)
        return RGB(128, 128, 128);
    return border;
}

int LabelWidth(CDC& dc, const CString& label)
{
    return static_cast<int>(dc.GetTextExtent(label.GetString(), label.GetLength()).cx);
}

} // namespace

BEGIN_MESSAGE_MAP(CContourLineProfileDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_EN_CHANGE(kProfileHeightEdit, OnHeightChanged)
    ON_EN_KILLFOCUS(kProfileHeightEdit, OnHeightLeft)
    ON_BN_CLICKED(kMinBox, OnMin)
    ON_BN_CLICKED(kMaxBox, OnMax)
    ON_BN_CLICKED(kDarkBox, OnDark)
    ON_MESSAGE(SECWM_COLORCHANGED, OnColour)
END_MESSAGE_MAP()

CContourLineProfileDlg::CContourLineProfileDlg(WZPolygon* polygon, CWnd* parent)
    : CDialog(qvx::ui::kContourProfileTemplate, parent), mPolygon(polygon),
      mDoc(polygon != nullptr ? dynamic_cast<CDocInfo*>(polygon->GetDocument()) : nullptr)
{
    // The dialog is created from a template resource, so the resources are loaded before any
    // window can be made.
    qvx::ui::LoadValueDialogResources();
}

POINT CContourLineProfileDlg::MarkerAt(int i) const
{
    if (i < 0 || i >= MarkerCount())
        return POINT{-1, -1};
    return mMarkers[static_cast<size_t>(i)];
}

bool CContourLineProfileDlg::Metric() const { return mDoc != nullptr && mDoc->mUnitMode >= kFirstMetricMode; }

// The height added to a stored z for display and subtracted from a parsed one. Mixing the two up
// shifts a vertex by the origin's height.
double CContourLineProfileDlg::OffsetZ() const { return mDoc != nullptr ? mDoc->mDisplayOffset.z : 0.0; }

std::vector<double> CContourLineProfileDlg::Heights() const
{
    std::vector<double> heights;
    for (const WZColorVertex& v : mPolygon->GetVertices())
        heights.push_back(v.pos.z);
    return heights;
}

double CContourLineProfileDlg::LineLength() const
{
    // Length is measured in plan, from x and y only, the same way DrawProfile adds up its
    // distances, so the last vertex lands at the right end of the plot. A non-finite sum becomes
    // 0, which MakeContourPlot takes as having no length to scale by.
    const auto& vertices = mPolygon->GetVertices();
    double length = 0.0;
    for (size_t i = 1; i < vertices.size(); ++i)
        length += std::hypot(vertices[i].pos.x - vertices[i - 1].pos.x, vertices[i].pos.y - vertices[i - 1].pos.y);
    return std::isfinite(length) ? length : 0.0;
}

BOOL CContourLineProfileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The code below indexes the selected vertex and uses the document, so the dialog closes at
    // once without a polygon, a document of the expected type or at least one vertex.
    if (mPolygon == nullptr || mDoc == nullptr || mPolygon->GetVertexCount() < 1) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    mWell.SubclassDlgItem(kColourWell, this);
    mWell.SetOwnerColors(DocumentCustomColors(mDoc));
    mWell.SetPopupOption(TRUE);
    mWell.SetUsePalette(FALSE);
    LoadRange();
    RestorePlacement();
    LayOut();
    ShowSelected();
    mPolygon->GetBounds(mDoc->PlanContext());
    mDoc->UpdateAllViews(1, mPolygon);
    // Set only after the placement is restored, so the size and move messages sent during start-up
    // do not write to the profile. OnSize also skips its layout until then, which is why LayOut is
    // called directly above.
    mTracking = true;
    FocusProfileControl(*this, kProfileHeightEdit);
    // FALSE tells the dialog manager that the focus has already been set; TRUE would move it to
    // the first control.
    return FALSE;
}

// The stored range is in shown heights; a text that is not a length takes the default.
void CContourLineProfileDlg::LoadRange()
{
    CWinApp* app = AfxGetApp();
    const bool metric = Metric();
    const char* fallbackMax = metric ? "1.0m" : "2'";
    const char* fallbackMin = metric ? "-0.5m" : "-1'";
    // Reads one end of the range and converts it to the polygon's own heights: with the origin at
    // 100, a parsed 101 becomes 1.
    const auto read = [&](const char* name, const char* fallback) {
        const CString text =
            app != nullptr ? app->GetProfileString(kProfileSection, name, fallback) : CString(fallback);
        double value = 0.0;
        if (!mDoc->ParseLength(text, value) || !std::isfinite(value))
            mDoc->ParseLength(fallback, value);
        return value - OffsetZ();
    };
    mRange.maximum = read("MaxHeight", fallbackMax);
    mRange.minimum = read("MinHeight", fallbackMin);
    mRange.lockMax = app != nullptr && app->GetProfileInt(kProfileSection, "LockMax", 0) == 1;
    mRange.lockMin = app != nullptr && app->GetProfileInt(kProfileSection, "LockMin", 0) == 1;
    // Two locked ends that leave no room between them cannot be drawn. Both are released, and the
    // next Recompute fits the range to the vertices.
    if (mRange.lockMin && mRange.lockMax && mRange.minimum >= mRange.maximum)
        mRange.lockMin = mRange.lockMax = false;
    ShowLocks();
}

void CContourLineProfileDlg::RestorePlacement()
{
    CRect r;
    GetWindowRect(&r);
    CWinApp* app = AfxGetApp();
    const int width = PlacementValue(app, "Width", r.Width(), 200);
    const int height = PlacementValue(app, "Height", r.Height(), 150);
    const int left = PlacementValue(app, "Left", r.left, -10000);
    const int top = PlacementValue(app, "Top", r.top, -10000);
    SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER);
}

// The bottom row sits in the strip under the graph; the buttons keep their distances from the right.
void CContourLineProfileDlg::LayOut()
{
    CRect client;
    GetClientRect(&client);
    // In a client area 200 pixels high the row starts at 200 - 29 + 4 = 175.
    const int rowY = client.Height() - kBottomStrip + 4;
    PlaceControl(*this, kColourWell, 4, rowY);
    PlaceControl(*this, kProfileHeightEdit, 40, rowY);
    PlaceControl(*this, kDarkBox, 120, rowY);
    const struct {
        int id;
        int fromRight;
    } buttons[] = {{IDCANCEL, 18}, {IDOK, 74}, {kMaxBox, 126}, {kMinBox, 164}};
    // fromRight is the gap between a button's right edge and the client's right edge. In a client
    // 400 wide, a 50 wide OK button goes to 400 - 74 - 50 = 276 and ends at 326.
    for (const auto& b : buttons)
        PlaceControl(*this, b.id, client.Width() - b.fromRight - ControlWidth(*this, b.id), rowY);
    Invalidate();
}

void CContourLineProfileDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!mTracking)
        return;
    CRect r;
    // The outer window size is stored, because RestorePlacement hands it to SetWindowPos, which
    // expects the size with the frame.
    GetWindowRect(&r);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kProfileSection, "Width", r.Width());
        app->WriteProfileInt(kProfileSection, "Height", r.Height());
    }
    LayOut();
}

void CContourLineProfileDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!mTracking)
        return;
    // The window origin, whatever the frame around the client area measures.
    CRect window;
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kProfileSection, "Left", window.left);
        app->WriteProfileInt(kProfileSection, "Top", window.top);
    }
}

// The range around the vertices, the label column and the plot box for the current window size.
void CContourLineProfileDlg::Recompute()
{
    // The steps depend on each other: the range decides the grid heights, their labels decide the
    // label column, and the column's width decides where the plot begins.
    GetClientRect(&mFrame);
    mFrame.top += 4;
    mFrame.right -= 1;
    mFrame.bottom -= kBottomStrip;
    // Keeps the frame from turning upside down when the window is lower than the control strip.
    mFrame.bottom = std::max(mFrame.bottom, mFrame.top);
    const std::vector<double> heights = Heights();
    // Unlocked ends are worked out afresh from the vertices each time, so the range can shrink
    // again as well as grow.
    mRange = qvx::ui::WidenedRange(mRange, heights, Metric());
    mLabelWidth = 0;
    CClientDC dc(this);
    for (double h : qvx::ui::GridHeights(mRange, Metric()))
        mLabelWidth = std::max(mLabelWidth, LabelWidth(dc, mDoc->FormatLength(h + OffsetZ())));
    mPlot = qvx::ui::MakeContourPlot(mFrame, mLabelWidth, LineLength(), mRange);
}

void CContourLineProfileDlg::OnPaint()
{
    CPaintDC dc(this);
    if (mPolygon == nullptr || mDoc == nullptr)
        return;
    Recompute();
    // The graph fills its whole frame with the background, so the profile has to be drawn after
    // it.
    DrawGraph(dc, dc.m_ps.rcPaint);
    DrawProfile(dc, dc.m_ps.rcPaint);
}

// Labels outside the area being painted are not drawn: text costs most of a small repaint.
void CContourLineProfileDlg::DrawGraph(CDC& dc, const RECT& area)
{
    const COLORREF back = mDark ? DarkBackground() : kWhite;
    CBrush brush(back);
    CPen frame(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&frame);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&mFrame);
    CPen grid(PS_SOLID, 0, kGridGrey);
    dc.SelectObject(&grid);
    dc.MoveTo(mPlot.left, mPlot.top);
    dc.LineTo(mPlot.left, mPlot.bottom);
    // Text is drawn on a filled cell in the background colour, so it must match the brush or the
    // labels would stand in boxes of another colour.
    dc.SetBkColor(back);
    for (double h : qvx::ui::GridHeights(mRange, Metric())) {
        const int y = mPlot.YAt(h);
        dc.MoveTo(mPlot.left, y);
        dc.LineTo(mPlot.right, y);
        // The label is 16 pixels high around its grid line and ends 6 pixels left of the plot.
        CRect box(4, y - 7, mPlot.left - 6, y + 9);
        CRect shown;
        if (shown.IntersectRect(&box, &area))
            dc.DrawText(mDoc->FormatLength(h + OffsetZ()), &box, DT_RIGHT | DT_SINGLELINE);
    }
    // The original pen and brush go back before the local ones are destroyed, since a GDI object
    // must not be deleted while it is selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// One line per segment in its first vertex's colour; a triangle over each vertex, tip down. Only the
// vertices whose segment or marker reaches into the area being painted are drawn, and a pen and brush
// serve as long as the colour stays.
void CContourLineProfileDlg::DrawProfile(CDC& dc, const RECT& area)
{
    const auto& vertices = mPolygon->GetVertices();
    // Positions are computed for the whole line, even where nothing is drawn, because HitMarker,
    // AroundVertex and the segment ends all read them.
    mMarkers.assign(vertices.size(), POINT{0, 0});
    double along = 0.0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (i > 0)
            along += std::hypot(vertices[i].pos.x - vertices[i - 1].pos.x, vertices[i].pos.y - vertices[i - 1].pos.y);
        mMarkers[i] = POINT{mPlot.XAt(along), mPlot.YAt(vertices[i].pos.z)};
    }
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    std::optional<CPen> pen;
    std::optional<CBrush> brush;
    COLORREF colour = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const POINT p = mMarkers[i];
        const POINT next = i + 1 < vertices.size() ? mMarkers[i + 1] : p;
        // The box covers the segment and the triangle with a small margin. For p at (100, 50) and
        // next at (140, 60) it runs from 96 to 145 across and from 42 to 62 down.
        const CRect reach(std::min(p.x, next.x) - 4, std::min({p.y, next.y, p.y - 7}) - 1, std::max(p.x, next.x) + 5,
            std::max(p.y, next.y) + 2);
        CRect shown;
        if (!shown.IntersectRect(&reach, &area))
            continue;
        if (!pen || vertices[i].colour != colour) {
            colour = vertices[i].colour;
            // emplace destroys the previous pen and brush, so they are first taken out of the
            // device context.
            if (pen) {
                dc.SelectObject(oldPen);
                dc.SelectObject(oldBrush);
            }
            pen.emplace(PS_SOLID, 0, colour);
            brush.emplace(colour);
            oldPen = dc.SelectObject(&*pen);
            oldBrush = dc.SelectObject(&*brush);
        }
        // The last vertex has a marker but no segment after it.
        if (i + 1 < vertices.size()) {
            dc.MoveTo(p);
            dc.LineTo(next);
        }
        const POINT triangle[3] = {p, {p.x - 3, p.y - 7}, {p.x + 3, p.y - 7}};
        dc.Polygon(triangle, 3);
    }
    if (pen) {
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
}

// What vertex i's marker and its two segments cover, as last painted.
CRect CContourLineProfileDlg::AroundVertex(int i) const
{
    // Moving a vertex changes the segments on both sides, so its neighbours' markers are included;
    // at either end of the line there is just one neighbour.
    const int first = std::max(0, i - 1), last = std::min(MarkerCount() - 1, i + 1);
    CRect around(mMarkers[static_cast<size_t>(i)].x, mMarkers[static_cast<size_t>(i)].y,
        mMarkers[static_cast<size_t>(i)].x, mMarkers[static_cast<size_t>(i)].y);
    for (int j = first; j <= last; ++j) {
        const POINT m = mMarkers[static_cast<size_t>(j)];
        around.left = std::min<LONG>(around.left, m.x);
        around.right = std::max<LONG>(around.right, m.x);
        around.top = std::min<LONG>(around.top, m.y);
        around.bottom = std::max<LONG>(around.bottom, m.y);
    }
    // The margins leave room for the triangle above each tip and for the line's width. Markers at
    // (10, 50), (20, 40) and (30, 60) give 6 to 35 across and 31 to 62 down around the middle one.
    around.InflateRect(4, 9, 5, 2);
    return around;
}

// The graph keeps its scale while the heights keep the range it was painted with.
bool CContourLineProfileDlg::KeepsScale() const
{
    // Markers that do not match the vertices, or an empty frame, mean there is no usable painted
    // graph to update in part.
    if (MarkerCount() != mPolygon->GetVertexCount() || mFrame.IsRectEmpty())
        return false;
    const std::vector<double> heights = Heights();
    const qvx::ui::ContourHeightRange range = qvx::ui::WidenedRange(mRange, heights, Metric());
    // Exact comparison works here because an unchanged range comes out of the same calculation as
    // the one copied into the plot.
    return range.minimum == mPlot.minimum && range.maximum == mPlot.maximum;
}

int CContourLineProfileDlg::HitMarker(CPoint point) const
{
    for (int i = 0; i < MarkerCount(); ++i) {
        const POINT m = mMarkers[static_cast<size_t>(i)];
        // The target is slightly smaller than the drawn triangle: a tip at (50, 80) is hit from x
        // 48 to 52 and y 74 to 80. Where markers overlap, the lowest index wins.
        if (std::abs(point.x - m.x) <= 2 && point.y >= m.y - 6 && point.y <= m.y)
            return i;
    }
    return -1;
}

void CContourLineProfileDlg::OnMouseMove(UINT flags, CPoint point)
{
    // Without a drag, the move only notes which marker is under the pointer, and OnLButtonDown
    // relies on that note.
    if (!mDragging) {
        const int hit = HitMarker(point);
        mHover = hit >= 0;
        if (mHover)
            mSelected = hit;
        return;
    }
    double height = mPlot.HeightAtY(point.y);
    if (mDoc->mSnapToGrid)
        height = qvx::ui::SnappedHeight(height, mDoc->mSnapDistance[2]);
    // Clamping comes after snapping, because rounding to a step could otherwise carry the height
    // past a limit that is not on the grid.
    SetSelectedHeight(std::clamp(height, mRange.minimum, mRange.maximum));
    CDialog::OnMouseMove(flags, point);
}

void CContourLineProfileDlg::OnLButtonDown(UINT flags, CPoint point)
{
    CDialog::OnLButtonDown(flags, point);
    if (!mHover)
        return;
    Select(mSelected);
    mDoc->Services().ShowShrinkingCircle(mPolygon->GetVertices()[static_cast<size_t>(mSelected)].pos,
                                         kShrinkingCyan);
    mDragging = true;
    // Capture keeps the move and button-up messages coming while the pointer is outside the
    // window, so the drag can end there too.
    SetCapture();
}

void CContourLineProfileDlg::OnLButtonUp(UINT flags, CPoint point)
{
    CDialog::OnLButtonUp(flags, point);
    if (!mDragging)
        return;
    mDragging = false;
    ::ReleaseCapture();
}

void CContourLineProfileDlg::Select(int vertex)
{
    // Stepping past either end stays on the end vertex: with 5 vertices, Right on index 4 asks for
    // 5 and gets 4. The inner max keeps the bounds in order for an empty line.
    mSelected = std::clamp(vertex, 0, std::max(0, mPolygon->GetVertexCount() - 1));
    ShowSelected();
    Invalidate(FALSE);
}

// The edit and the well show the selected vertex; our own text change is not the user's typing.
void CContourLineProfileDlg::ShowSelected()
{
    const WZColorVertex& v = mPolygon->GetVertices()[static_cast<size_t>(mSelected)];
    // SetDlgItemText sends its change notification before it returns, so the flag only needs to be
    // set around this call.
    mFilling = true;
    SetDlgItemText(kProfileHeightEdit, mDoc->FormatLength(v.pos.z + OffsetZ()));
    mFilling = false;
    mHeightChanged = false;
    mWell.SetColor(v.colour);
}

void CContourLineProfileDlg::SetSelectedHeight(double height)
{
    if (!std::isfinite(height))
        return;
    const bool painted = mSelected < MarkerCount();
    // The old area must be taken before the height changes, or the previous drawing would not be
    // painted over.
    const CRect before = painted ? AroundVertex(mSelected) : CRect();
    mPolygon->GetVertices()[static_cast<size_t>(mSelected)].pos.z = height;
    ShowSelected();
    if (painted)
        VertexChanged(before);
    else
        Changed();
}

void CContourLineProfileDlg::Changed()
{
    Invalidate(FALSE);
    mPolygon->GetBounds(mDoc->PlanContext());
    mDoc->UpdateAllViews(1, mPolygon);
}

// While dragging, only the strip around the moved vertex is painted again; a height that changes the
// graph's range repaints all of it.
void CContourLineProfileDlg::VertexChanged(const CRect& before)
{
    if (!KeepsScale()) {
        Changed();
        return;
    }
    // The marker is moved here rather than by the next paint, because AroundVertex reads it just
    // below. Only y changes, as a height does not affect the distance along the line.
    mMarkers[static_cast<size_t>(mSelected)].y =
        mPlot.YAt(mPolygon->GetVertices()[static_cast<size_t>(mSelected)].pos.z);
    CRect dirty;
    const CRect after = AroundVertex(mSelected);
    // The old area is needed to remove the previous drawing and the new one to show the moved
    // vertex.
    dirty.UnionRect(&before, &after);
    InvalidateRect(&dirty, FALSE);
    mPolygon->GetBounds(mDoc->PlanContext());
    mDoc->UpdateAllViews(1, mPolygon);
}

void CContourLineProfileDlg::OnHeightChanged()
{
    // Only a change made while the edit has the focus, and not by ShowSelected, counts as typing
    // that still has to be applied.
    if (!mFilling && GetFocus() == GetDlgItem(kProfileHeightEdit))
        mHeightChanged = true;
}

void CContourLineProfileDlg::OnHeightLeft()
{
    if (mHeightChanged)
        ApplyTypedHeight();
}

// A typed height is taken as it is, outside the range too; text that is not a length changes nothing.
void CContourLineProfileDlg::ApplyTypedHeight()
{
    CString text;
    GetDlgItemText(kProfileHeightEdit, text);
    double shown = 0.0;
    mHeightChanged = false;
    // With the origin at 100, a parsed 101.5 is stored as 1.5. After unusable text the edit goes
    // back to the vertex's current height.
    if (mDoc->ParseLength(text, shown) && std::isfinite(shown))
        SetSelectedHeight(shown - OffsetZ());
    else
        ShowSelected();
}

void CContourLineProfileDlg::OnOK()
{
    // Enter with a typed height pending applies it, keeps the dialog open and moves the focus to
    // OK, so a second Enter closes it. Clicking OK takes the focus from the edit first, so
    // OnHeightLeft has already applied the text.
    if (!mHeightChanged) {
        mPolygon->GetBounds(mDoc->PlanContext());
        EndDialog(IDOK);
        return;
    }
    ApplyTypedHeight();
    FocusProfileControl(*this, IDOK);
}

void CContourLineProfileDlg::ShowLocks()
{
    CheckDlgButton(kMinBox, mRange.lockMin ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kMaxBox, mRange.lockMax ? BST_CHECKED : BST_UNCHECKED);
}

// A locked end is released; an unlocked one is asked for and locked when it keeps the range open.
void CContourLineProfileDlg::AskLimit(bool maximum)
{
    // Both references point at the chosen end of mRange, so one body serves the minimum and the
    // maximum.
    bool& lock = maximum ? mRange.lockMax : mRange.lockMin;
    double& limit = maximum ? mRange.maximum : mRange.minimum;
    const char* lockName = maximum ? "LockMax" : "LockMin";
    CWinApp* app = AfxGetApp();
    if (lock) {
        lock = false;
        if (app != nullptr)
            app->WriteProfileInt(kProfileSection, lockName, 0);
    } else {
        CGetStringDataDlg ask(maximum ? "Enter the maximum elevaton" : "Enter the minimum elevaton",
                              mDoc->FormatLength(limit + OffsetZ()),
                              maximum ? "Maximum elevaton" : "Minimum elevaton", this);
        double shown = 0.0;
        if (ask.DoModal() == IDOK && mDoc->ParseLength(ask.mValue, shown) && std::isfinite(shown)) {
            const double value = shown - OffsetZ();
            // The new limit must lie strictly beyond the other end: with a minimum of 0.75, a
            // maximum of 0.5 is refused and nothing is stored.
            const bool open = maximum ? value > mRange.minimum : value < mRange.maximum;
            if (!open) {
                AfxMessageBox(maximum ? "Maximum must be greater than minimum" : "Minimum must be less than maximum",
                              MB_OK | MB_ICONEXCLAMATION);
            } else {
                limit = value;
                lock = true;
                if (app != nullptr) {
                    // The text is saved with the origin's height included, since LoadRange takes
                    // that off again.
                    app->WriteProfileString(kProfileSection, maximum ? "MaxHeight" : "MinHeight",
                                            mDoc->FormatLength(shown));
                    app->WriteProfileInt(kProfileSection, lockName, 1);
                }
            }
        }
    }
    // The boxes are set from the real locks, so a cancelled or refused entry does not leave a box
    // showing a lock that was not made.
    ShowLocks();
    Invalidate();
    FocusProfileControl(*this, IDOK);
}

void CContourLineProfileDlg::OnDark()
{
    mDark = IsDlgButtonChecked(kDarkBox) == BST_CHECKED;
    Invalidate(FALSE);
}

LRESULT CContourLineProfileDlg::OnColour(WPARAM, LPARAM lParam)
{
    // The colour belongs to the vertex, so its marker and the segment that starts at it change
    // together.
    mPolygon->GetVertices()[static_cast<size_t>(mSelected)].colour = static_cast<COLORREF>(lParam);
    Changed();
    return 0;
}

// Left and Right pick the neighbouring vertex, Up and Down move it one grid step (the snap step when
// snapping); in the height edit the arrows keep moving the caret.
bool CContourLineProfileDlg::HandleKey(UINT key)
{
    if (key == VK_LEFT || key == VK_RIGHT) {
        Select(mSelected + (key == VK_LEFT ? -1 : 1));
        return true;
    }
    if (key != VK_UP && key != VK_DOWN)
        return false;
    double step = Metric() ? 0.25 : 0.1524;
    if (mDoc->mSnapToGrid && mDoc->mSnapDistance[2] > 0.0)
        step = mDoc->mSnapDistance[2];
    const double current = mPolygon->GetVertices()[static_cast<size_t>(mSelected)].pos.z;
    // The result is rounded to a whole step, so the first press also brings an off-grid vertex
    // onto the grid: 0.3 moved up by 0.25 is 0.55, which becomes 0.5. The clamp below then brings
    // a height typed outside the range back to its nearer limit.
    double height = qvx::ui::SnappedHeight(current + (key == VK_UP ? step : -step), step);
    SetSelectedHeight(std::clamp(height, mRange.minimum, mRange.maximum));
    return true;
}

BOOL CContourLineProfileDlg::PreTranslateMessage(MSG* msg)
{
    // Keys are taken before the base class sees them, because dialog navigation would use the
    // arrows to move the focus between controls.
    const bool inEdit = GetFocus() == GetDlgItem(kProfileHeightEdit);
    if (msg->message == WM_KEYDOWN && !inEdit && mPolygon != nullptr && HandleKey(static_cast<UINT>(msg->wParam)))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}
