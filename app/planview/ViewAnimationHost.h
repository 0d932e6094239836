#pragma once
// The plan view's side of its document's view animations: they draw on a client DC of the view,
// prepared by it, with the view's mapping.

class CDocInfo;
class CQvxView;

namespace qvx {

enum class AnimationRound { Hide, Show, Step, Repainted };

// One round over the document's animations on the view; idleTimeMs times the steps.
void RunViewAnimations(CQvxView& view, CDocInfo& doc, AnimationRound round, double idleTimeMs);

} // namespace qvx
