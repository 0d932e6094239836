/*
 * Shows a whole drawing in a small modeless window and marks the part visible in the plan. Open
 * creates the window and enters it in the document's mMapWindow. The map messages only invalidate;
 * the drawing happens in OnPaint, where DrawMap lays the map out afresh, draws the plan and puts
 * the view outline on top. Size and position go to the application's settings as the user changes
 * them and come back in OnInitDialog. Destruction clears the document's pointer before
 * PostNcDestroy deletes the object.
 */
#include "app/planview/MapDlg.h"

#include "app/planview/QvxView.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTemplate = 180;
constexpr UINT kMapTitle = 5173;
constexpr const char* kSettings = "Settings";

// Converting a double outside the int range is undefined, so values are held within 1e8 either
// way, which also leaves room to add window offsets. NaN and infinity give 0.
int Pixel(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e8, 1.0e8)) : 0;
}

// An empty or non-finite extent counts as 1, so that MapScale can divide by it.
double Extent(double v)
{
    const double a = std::abs(v);
    return a > 1e-9 && std::isfinite(a) ? a : 1.0;
}

} // namespace

MapViewRect ComputeMapViewRect(const WZVector3& visibleMin, const WZVector3& visibleMax, double scale,
                               const CRect& map)
{
    const int height = map.Height();
    MapViewRect view;
    view.rect.left = map.left + Pixel(std::trunc(scale * visibleMin.x)) + 1;
    view.rect.right = map.left + Pixel(std::trunc(scale * visibleMax.x)) + 2;
    // Plan y grows upwards and rows grow downwards, so the largest y gives the top. With map.top
    // 1, height 100 and scale 2, a visible y from 10 to 40 gives top 1 + 100 - 80 - 1 = 20 and
    // bottom 1 + 100 - 20 = 81.
    view.rect.top = map.top + height - Pixel(std::trunc(scale * visibleMax.y)) - 1;
    view.rect.bottom = map.top + height - Pixel(std::trunc(scale * visibleMin.y));
    view.centre = CPoint((view.rect.left + view.rect.right) / 2, (view.rect.top + view.rect.bottom + 1) / 2);
    // On a map 200 wide and 160 high the lines appear when the outline is under 25 wide or under
    // 20 high.
    view.crossLines = std::abs(view.rect.right - view.rect.left) < map.Width() / 8 ||
                      std::abs(view.rect.bottom - view.rect.top) < height / 8;
    return view;
}

double MapScale(const WZVector3& extents, const CRect& map)
{
    // The smaller ratio lets both axes fit: a 50 x 50 drawing in a 200 x 100 map gives min(4, 2) =
    // 2. A map without area would give 0, which the next line replaces.
    const double scale = std::min(std::max(0, map.Width()) / Extent(extents.x), std::max(0, map.Height()) / Extent(extents.y));
    return scale > 0.0 ? scale : 1e-6;
}

BEGIN_MESSAGE_MAP(CMapDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_DESTROY()
    ON_MESSAGE(kMsgMapViewMoved, OnViewMoved)
    ON_MESSAGE(kMsgMapObjectChanged, OnRedrawAll)
    ON_MESSAGE(kMsgMapAreaChanged, OnRedrawAll)
    ON_MESSAGE(kMsgMapRedrawAll, OnRedrawAll)
END_MESSAGE_MAP()

CMapDlg::CMapDlg(CDocInfo* doc) : CDialog(kTemplate, nullptr), mDoc(doc) {}

CMapDlg* CMapDlg::Open(CDocInfo* doc, CWnd* parent)
{
    if (doc == nullptr)
        return nullptr;
    auto* map = new CMapDlg(doc);
    if (!map->Create(kTemplate, parent)) {
        delete map;
        return nullptr;
    }
    doc->mMapWindow = map;
    map->ShowWindow(SW_SHOW);
    map->PostMessage(kMsgMapRedrawAll);
    return map;
}

BOOL CMapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString title;
    title.LoadString(kMapTitle);
    SetWindowText(title + mDoc->mDocumentTitle);
    CRect window;
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        const int left = static_cast<int>(app->GetProfileInt(kSettings, "MapDlgLeft", window.left));
        const int top = static_cast<int>(app->GetProfileInt(kSettings, "MapDlgTop", window.top));
        const int width = std::clamp(static_cast<int>(app->GetProfileInt(kSettings, "MapDlgWidth", window.Width())), 60, 4000);
        const int height = std::clamp(static_cast<int>(app->GetProfileInt(kSettings, "MapDlgHeight", window.Height())), 60, 4000);
        // A position stored on another screen comes back where the map can be seen.
        const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
        // On a screen 1920 wide, a map 300 wide stored at 2500 comes back at 1620. One wider than
        // the screen starts at 0.
        MoveWindow(std::clamp(left, 0, std::max(0, screenWidth - width)), std::clamp(top, 0, std::max(0, screenHeight - height)),
                   width, height, TRUE);
    }
    LayOut();
    // Set last, because creating and moving the window already sends size and move messages, and
    // those must not overwrite the stored values.
    mInitialised = true;
    return TRUE;
}

// Leaves one pixel round the client area for the frame, then cuts the map to the drawing's shape:
// a 200 x 100 space at scale 2 becomes 100 x 100 for a 50 x 50 drawing, kept at the top left.
void CMapDlg::LayOut()
{
    GetClientRect(&mMapRect);
    mMapRect.DeflateRect(1, 1);
    mScale = MapScale(mDoc->mDrawingSize, mMapRect);
    mMapRect.right = mMapRect.left + Pixel(std::trunc(Extent(mDoc->mDrawingSize.x) * mScale));
    mMapRect.bottom = mMapRect.top + Pixel(std::trunc(Extent(mDoc->mDrawingSize.y) * mScale));
}

void CMapDlg::DrawViewRect(CDC& dc)
{
    mView = ComputeMapViewRect(mDoc->mVisibleMin, mDoc->mVisibleMax, mScale, mMapRect);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(mMapRect.left, mMapRect.top, mMapRect.right, mMapRect.bottom);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 255));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(mView.rect);
    if (mView.crossLines) {
        dc.MoveTo(mView.centre.x, mMapRect.top);
        dc.LineTo(mView.centre.x, mMapRect.bottom);
        dc.MoveTo(mMapRect.left, mView.centre.y);
        dc.LineTo(mMapRect.right, mView.centre.y);
    }
    // Takes the pen out of the DC before it is destroyed, and lifts the clipping.
    dc.RestoreDC(saved);
}

void CMapDlg::DrawMap(CDC& dc)
{
    // Laid out at each paint, so a changed drawing size or window size needs no more than an
    // invalidation.
    LayOut();
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&frame);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(mMapRect.left - 1, mMapRect.top - 1, mMapRect.right + 1, mMapRect.bottom + 1);
    dc.SelectObject(oldPen);

    const int saved = dc.SaveDC();
    dc.IntersectClipRect(mMapRect.left, mMapRect.top, mMapRect.right, mMapRect.bottom);
    CDrawContext view;
    view.mZoom = std::max(1.0, mScale);
    view.mViewDirection = std::clamp(mDoc->mViewDirection, 0, 5);
    view.mPreviewB = true;
    mDoc->PrepareDrawContext(view);
    // Plan y grows upwards: model (0, 0) sits at the map's bottom left.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, -1);
    dc.SetViewportOrg(mMapRect.left, mMapRect.bottom);
    DrawPlan(&dc, *mDoc, view, nullptr, false, false);
    // Brings back plain pixel coordinates, which DrawViewRect needs.
    dc.RestoreDC(saved);
    DrawViewRect(dc);
}

void CMapDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawMap(dc);
}

void CMapDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!mInitialised)
        return;
    // The outer size is stored, since that is what MoveWindow takes in OnInitDialog.
    CRect window;
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSettings, "MapDlgWidth", window.Width());
        app->WriteProfileInt(kSettings, "MapDlgHeight", window.Height());
    }
    Invalidate(TRUE);
}

void CMapDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!mInitialised)
        return;
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSettings, "MapDlgLeft", x - 4);
        app->WriteProfileInt(kSettings, "MapDlgTop", y - 23);
    }
}

LRESULT CMapDlg::OnViewMoved(WPARAM, LPARAM)
{
    // DrawMap paints its white rectangle over the old outline, so the background need not be
    // erased.
    Invalidate(FALSE);
    return 0;
}

LRESULT CMapDlg::OnRedrawAll(WPARAM, LPARAM)
{
    // The map may have shrunk with the drawing; erasing clears what the smaller one no longer
    // covers.
    Invalidate(TRUE);
    return 0;
}

void CMapDlg::Close()
{
    // The pointer is cleared only while it still names this window.
    if (mDoc != nullptr && mDoc->mMapWindow == this)
        mDoc->mMapWindow = nullptr;
    DestroyWindow();
}

// The base class would call EndDialog, which only hides a modeless dialog; it has to be destroyed
// instead. The same goes for OnCancel.
void CMapDlg::OnOK()
{
    Close();
}

void CMapDlg::OnCancel()
{
    Close();
}

void CMapDlg::OnDestroy()
{
    // Covers destruction that does not come through Close, such as that of the parent window.
    if (mDoc != nullptr && mDoc->mMapWindow == this)
        mDoc->mMapWindow = nullptr;
    CDialog::OnDestroy();
}

void CMapDlg::PostNcDestroy()
{
    // The object must come from new, as in Open, and nothing may use it after this.
    delete this;
}
