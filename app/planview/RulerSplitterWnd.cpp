/*
 * Lays out a plan view with its two rulers and corner cell as a static 2 x 2 splitter.
 * CreateRulers makes the panes with no ruler size, tells each ruler its orientation, hands out the
 * document info and then lets ShowRulers set the real sizes. Later news goes through UpdateRulers,
 * which passes it to both rulers and restores their layout if it differs from the shown one.
 */
#include "app/planview/RulerSplitterWnd.h"

#include "app/planview/QvxView.h"
#include "app/planview/RulerCornerView.h"
#include "app/planview/RulerView.h"
#include "document/QvxDoc.h"
#include "preferences/CWZPreferences.h"

IMPLEMENT_DYNCREATE(CRulerSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CRulerSplitterWnd, CSplitterWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CRulerSplitterWnd::CRulerSplitterWnd()
{
    m_cxSplitter = m_cySplitter = 0;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = kHiddenGap;
}

bool CRulerSplitterWnd::CreateRulers(CCreateContext* context, CWnd* parent)
{
    if (context == nullptr || !CreateStatic(parent, 2, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return false;
    const SIZE none{0, 0};
    if (!CreateView(0, 0, RUNTIME_CLASS(CRulerCornerView), none, context) ||
        !CreateView(0, 1, RUNTIME_CLASS(CRulerView), none, context) ||
        !CreateView(1, 0, RUNTIME_CLASS(CRulerView), none, context) ||
        !CreateView(1, 1, context->m_pNewViewClass, none, context))
        return false;
    // Ideal and minimum size are both 0, so the strips stay collapsed until ShowRulers at the end
    // gives them a size.
    SetRowInfo(0, 0, 0);
    SetColumnInfo(0, 0, 0);
    // Both rulers start out as horizontal, so the orientation must be set before their first
    // drawing.
    Ruler(true)->mOrientation = CRulerView::kHorizontal;
    Ruler(false)->mOrientation = CRulerView::kVertical;
    if (auto* doc = dynamic_cast<CQvxDoc*>(context->m_pCurrentDoc))
        HandDocInfo(&doc->Info());
    SetActivePane(1, 1);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    ShowRulers(prefs == nullptr || prefs->mShowRulers != 0);
    return true;
}

void CRulerSplitterWnd::ShowRulers(bool show)
{
    mRulersShown = show;
    ApplyLayout(show ? kRulerSize : 0, show ? kShownGap : kHiddenGap);
}

void CRulerSplitterWnd::UpdateRulers(int kind, int originX, int originY, int x, int y, CDocInfo* doc)
{
    // Makes up for a creation whose context held no CQvxDoc: the first update brings the document
    // info instead.
    if (mDocInfo == nullptr)
        HandDocInfo(doc);
    for (bool horizontal : {true, false})
        if (CRulerView* ruler = Ruler(horizontal))
            ruler->Update(kind, x, y);
    // Only when the rulers came back: every pointer move passes here, and a new layout would repaint
    // the plan under a rubber band.
    if (mRulersShown && (mLaidOutSize != kRulerSize || mLaidOutGap != kShownGap))
        ApplyLayout(kRulerSize, kShownGap);
}

CQvxView* CRulerSplitterWnd::PlanView() const
{
    return dynamic_cast<CQvxView*>(GetPane(1, 1));
}

CRulerView* CRulerSplitterWnd::Ruler(bool horizontal) const
{
    return dynamic_cast<CRulerView*>(horizontal ? GetPane(0, 1) : GetPane(1, 0));
}

CRulerCornerView* CRulerSplitterWnd::Corner() const
{
    return dynamic_cast<CRulerCornerView*>(GetPane(0, 0));
}

void CRulerSplitterWnd::HandDocInfo(CDocInfo* doc)
{
    mDocInfo = doc;
    if (CRulerCornerView* corner = Corner())
        corner->mDocInfo = doc;
    for (bool horizontal : {true, false})
        if (CRulerView* ruler = Ruler(horizontal))
            ruler->mDocInfo = doc;
}

void CRulerSplitterWnd::ApplyLayout(int size, int gap)
{
    SetRowInfo(0, size, 0);
    SetColumnInfo(0, size, 0);
    m_cxSplitterGap = m_cySplitterGap = gap;
    // Without a window the sizes are only stored. The remembered layout stays as it was, so a
    // later UpdateRulers still sees a difference and lays out.
    if (m_hWnd == nullptr)
        return;
    RecalcLayout();
    mLaidOutSize = size;
    mLaidOutGap = gap;
}
