/*
 * Draws a ruler strip from the mapping of the plan view beside it. OnDraw finds the plan through
 * the parent splitter, Measure turns the plan's client area and scroll origin into a range in
 * metres, and DrawTicks maps each tick position back to a plan pixel. The cursor marker is
 * separate: it is inverted straight onto the finished strip, so its stored position must match
 * what is on the screen. Mouse moves over a ruler go back through the splitter, so that both
 * rulers hear of them.
 */
#include "app/planview/RulerView.h"

#include "app/planview/QvxView.h"
#include "app/planview/RulerScale.h"
#include "app/planview/RulerSplitterWnd.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/DC.h"

#include <climits>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CRulerView, CView)

BEGIN_MESSAGE_MAP(CRulerView, CView)
    ON_WM_SETFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

constexpr int kMinPlanWidth = 200;
constexpr int kMarkerLength = 9;
// Logical positions farther out than this cannot be on the screen (and would not fit a device point).
constexpr double kLogicalLimit = INT_MAX / 4;

// The grid origin's components along the view's horizontal and vertical axes.
void AxisOffsets(const WZVector3& origin, int orientation, double& horizontal, double& vertical)
{
    switch (orientation) {
    case 0:
    case 3: horizontal = origin.y; vertical = origin.z; break;
    case 1:
    case 4: horizontal = origin.x; vertical = origin.z; break;
    default: horizontal = origin.x; vertical = origin.y; break;
    }
}

// In directions 1, 3 and 5 the horizontal axis is mirrored: a grid origin of 2 m gives an offset
// of -2, and DrawTicks applies the sign again, so the tick at -2 is labelled as 2 m.
double AxisSign(int orientation)
{
    return orientation == 1 || orientation == 3 || orientation == 5 ? -1.0 : 1.0;
}

bool ToLogical(double value, int& out)
{
    const double rounded = std::round(value);
    // The negated comparison also turns away NaN; out is left untouched on failure.
    if (!(std::fabs(rounded) < kLogicalLimit))
        return false;
    out = static_cast<int>(rounded);
    return true;
}

} // namespace

BOOL CRulerView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_BYTEALIGNWINDOW, nullptr, ::GetSysColorBrush(COLOR_MENU));
    return CView::PreCreateWindow(cs);
}

CQvxView* CRulerView::PlanView() const
{
    auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent());
    return splitter != nullptr ? splitter->PlanView() : nullptr;
}

void CRulerView::OnDraw(CDC* pDC)
{
    CQvxView* plan = PlanView();
    if (mDocInfo == nullptr || plan == nullptr || plan->m_hWnd == nullptr)
        return;
    // The white fill below wipes any marker, so its position is forgotten first; otherwise
    // MoveMarker would invert the old place again and leave a stray line.
    mMarkerX = mMarkerY = -1;
    const int savedDC = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    CFont font;
    // The 900 is in tenths of a degree: labels of the vertical ruler are turned by 90 degrees and
    // read upwards.
    font.CreateFont(IsHorizontal() ? 12 : 10, 0, IsHorizontal() ? 0 : 900, IsHorizontal() ? 0 : 900, FW_NORMAL, 0, 0, 0,
                    ANSI_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Arial");
    pDC->SelectObject(&font);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SetBkMode(TRANSPARENT);
    GetClientRect(&mClientRect);
    pDC->FillSolidRect(mClientRect, RGB(255, 255, 255));

    const CDrawContext& mapping = plan->Context();
    CClientDC planDC(plan);
    // The plan prepares this DC just as for its own drawing, so LPtoDP on it gives the plan's
    // client pixels and the ticks line up with the plan.
    plan->OnPrepareDC(&planDC);
    CRect planClient;
    plan->GetClientRect(&planClient);
    Measure(planDC, mapping, planClient);

    const qvx::ruler::Unit& unit = qvx::ruler::UnitFor(mDocInfo->mUnitMode);
    const int width = std::abs(planClient.Width());
    // Both rulers take their passes from the horizontal extent, so they show the same steps.
    for (const qvx::ruler::TickPass& pass : qvx::ruler::ChoosePasses(std::fabs(mHighX - mLowX), width, unit))
        DrawTicks(pDC, planDC, mapping, pass.offset, pass.labels, pass.step);
    // Also takes the local font out of the DC before its destructor deletes it.
    pDC->RestoreDC(savedDC);
}

void CRulerView::Measure(CDC& planDC, const CDrawContext& mapping, const CRect& planClient)
{
    mPlanRect = planClient;
    // A plan narrower than 200 pixels is measured as if it were 200 wide, so the range does not
    // shrink to nothing.
    if (mPlanRect.Width() < kMinPlanWidth)
        mPlanRect.right = mPlanRect.left + kMinPlanWidth;
    planDC.DPtoLP(&mPlanRect);
    CDocInfo::OffsetClamped(mPlanRect, mapping.mScrollOrigin);

    const int orientation = mapping.mViewDirection;
    double horizontal = 0.0;
    double vertical = 0.0;
    AxisOffsets(mDocInfo->mGridOrigin, orientation, horizontal, vertical);
    mAxisSign = AxisSign(orientation);
    mOffsetX = mAxisSign * horizontal;
    mOffsetY = vertical;
    mUnitsPerMetre = mapping.Zoom();
    const double k = mUnitsPerMetre;
    const double sx = mapping.mScrollOrigin.x;
    const double sy = mapping.mScrollOrigin.y;
    // With 100 units per metre, a scroll origin of 500, a width of 1000 and an offset of 2, the
    // range runs from 5 + 2 = 7 to 15 + 2 = 17 metres.
    mLowX = sx / k + mOffsetX;
    mHighX = (mPlanRect.Width() + sx) / k + mOffsetX;
    mLowY = sy / k + mOffsetY;
    mHighY = (mPlanRect.Height() + sy) / k + mOffsetY;
}

void CRulerView::DrawTicks(CDC* dc, CDC& planDC, const CDrawContext& mapping, int offset, bool labels, double step)
{
    const double k = mUnitsPerMetre;
    const POINT scroll = mapping.mScrollOrigin;
    const int mode = mDocInfo->mUnitMode;
    const double factor = qvx::ruler::UnitFor(mode).factor;
    const std::vector<double> positions =
        IsHorizontal() ? qvx::ruler::Positions(mLowX, mHighX, step) : qvx::ruler::Positions(mHighY, mLowY, step);
    for (double v : positions) {
        int logical = 0;
        // Undoes Measure: with the numbers there, 7 metres gives (7 - 2) * 100 = 500, and less the
        // scroll origin of 500 that is 0, the start of the plan.
        if (!ToLogical((v - (IsHorizontal() ? mOffsetX : mOffsetY)) * k, logical))
            continue;
        // Far scroll origins put the tick off the window rather than past the int range.
        const long long scrolled = static_cast<long long>(logical) - (IsHorizontal() ? scroll.x : scroll.y);
        if (scrolled < INT_MIN || scrolled > INT_MAX)
            continue;
        const LONG along = static_cast<LONG>(scrolled);
        if (IsHorizontal()) {
            POINT p{along, 0};
            planDC.LPtoDP(&p);
            if (p.x < 0 || p.x > mClientRect.right)
                continue;
            // The tick runs from its pass's offset to the strip's far edge, so a smaller offset
            // makes a longer tick.
            dc->PatBlt(p.x, mClientRect.top + offset, 1, mClientRect.Height() - offset, BLACKNESS);
            if (labels)
                dc->TextOut(p.x + 2, mClientRect.top, qvx::ruler::FormatLabel(mAxisSign * v * factor, mode));
        } else {
            POINT p{0, along};
            planDC.LPtoDP(&p);
            if (p.y < 0 || p.y > mClientRect.bottom)
                continue;
            dc->PatBlt(mClientRect.left + offset, p.y - 1, mClientRect.Width() - offset, 1, BLACKNESS);
            if (labels)
                dc->TextOut(mClientRect.left, p.y - 2, qvx::ruler::FormatLabel(v * factor, mode));
        }
    }
}

void CRulerView::Update(int kind, int x, int y)
{
    if (kind == 3) {
        MoveMarker(x, y);
        return;
    }
    // A ruler redraws at once for the kind that concerns its own axis; other combinations wait for
    // the next paint message.
    if ((kind == 2 && IsHorizontal()) || (kind == 1 && !IsHorizontal())) {
        CClientDC dc(this);
        OnDraw(&dc);
        return;
    }
    Invalidate(TRUE);
}

void CRulerView::MoveMarker(int x, int y)
{
    if (mDocInfo == nullptr || m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    dc.SetMapMode(MM_TEXT);
    CRect client;
    GetClientRect(&client);
    // A reference, so the new position is kept in the member for the next call.
    int& marker = IsHorizontal() ? mMarkerX : mMarkerY;
    // Inverting the same pixels twice restores them, so the old marker must go before its position
    // is overwritten.
    if (marker >= 0)
        InvertMarker(dc, marker);
    marker = IsHorizontal() ? x : y;
    const int extent = IsHorizontal() ? client.Width() : client.Height();
    if (marker >= 0 && marker < extent)
        InvertMarker(dc, marker);
    else
        marker = -1;
}

void CRulerView::InvertMarker(CDC& dc, int position)
{
    if (IsHorizontal())
        dc.PatBlt(position, 0, 1, kMarkerLength, DSTINVERT);
    else
        dc.PatBlt(0, position, kMarkerLength, 1, DSTINVERT);
}

void CRulerView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    // The keyboard belongs to the plan view.
    if (auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent()))
        splitter->SetActivePane(1, 1);
}

BOOL CRulerView::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // TRUE ends the handling here, so the default processing does not replace the arrow.
    return TRUE;
}

void CRulerView::OnMouseMove(UINT nFlags, CPoint point)
{
    CQvxView* plan = PlanView();
    auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent());
    if (plan != nullptr && splitter != nullptr) {
        // Both markers follow the cursor over the rulers too.
        CPoint cursor = point;
        // Goes by way of screen coordinates. Over the horizontal ruler y comes out negative, which
        // makes the vertical ruler drop its marker.
        ClientToScreen(&cursor);
        plan->ScreenToClient(&cursor);
        splitter->UpdateRulers(3, 0, 0, cursor.x, cursor.y, mDocInfo);
    }
    CView::OnMouseMove(nFlags, point);
}
