/*
 * Runs one round of a document's animations on a plan view, giving them a client DC, the view's
 * mapping and the idle time as one frame.
 */
#include "app/planview/ViewAnimationHost.h"

#include "app/planview/QvxView.h"
#include "document/CDocInfo.h"
#include "document/ViewAnimationItem.h"
#include "platform/mfc/DC.h"

namespace qvx {

void RunViewAnimations(CQvxView& view, CDocInfo& doc, AnimationRound round, double idleTimeMs)
{
    if (view.m_hWnd == nullptr)
        return;
    CClientDC dc(&view);
    // Sets up the view's mapping first, as the markers draw in logical units.
    view.OnPrepareDC(&dc);
    const AnimationFrame frame{&dc, &view.Context(), idleTimeMs};
    switch (round) {
    case AnimationRound::Hide: doc.HideAnimations(frame); break;
    case AnimationRound::Show: doc.ShowAnimations(frame); break;
    case AnimationRound::Step: doc.StepAnimations(frame); break;
    case AnimationRound::Repainted: doc.PaintAnimations(frame); break;
    }
}

} // namespace qvx
