#include "app/planview/ViewAnimationHost.h"

#include "app/planview/QvxView.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "document/ViewAnimationItem.h"
#include "objects/DrawContext.h"
#include "platform/mfc/DC.h"

namespace qvx {

void RunViewAnimations(CQvxView& view, CDocInfo& doc, AnimationRound round, double idleTimeMs)
{
    if (view.m_hWnd == nullptr)
        return;
    CDrawContext mapping;
    view.GetViewMapping(mapping);
    CClientDC dc(&view);
    view.OnPrepareDC(&dc);
    const AnimationFrame frame{&dc, &mapping, idleTimeMs};
    switch (round) {
    case AnimationRound::Hide: doc.HideAnimations(frame); break;
    case AnimationRound::Show: doc.ShowAnimations(frame); break;
    case AnimationRound::Step: doc.StepAnimations(frame); break;
    case AnimationRound::Repainted: doc.PaintAnimations(frame); break;
    }
}

} // namespace qvx

// Until the view keeps its own scroll state: the document's zoom and orientation, no scrolling.
void CQvxView::GetViewMapping(CDrawContext& out) const
{
    auto* doc = dynamic_cast<CQvxDoc*>(GetDocument());
    if (doc == nullptr)
        return;
    out.mZoom = doc->Info().mZoom;
    out.mViewDirection = doc->Info().mViewDirection;
    out.mScrollOrigin = POINT{0, 0};
}
