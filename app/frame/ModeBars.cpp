/*
 * Keeps two lists of bar captions and walks both to save or restore each bar's visibility in a
 * document. FollowChosenPlan joins the two steps when the user goes from a plan in one mode to a
 * plan in the other.
 */
#include "app/frame/ModeBars.h"

#include "document/CDocInfo.h"
#include "document/DocBars.h"

namespace {

// Captions of the bars the plan shows and 3D does not need.
constexpr UINT kFileBarCaption = 3601;
constexpr UINT kPropertiesBarCaption = 3602;
constexpr UINT kDocumentBarCaption = 3603;
constexpr UINT kToolKitCaption = 5176;
constexpr UINT kKeptBars[] = {kFileBarCaption, kPropertiesBarCaption, kDocumentBarCaption};
constexpr UINT kPlanOnlyBars[] = {kToolKitCaption, kLibraryBarCaption, kDataBarCaption};

template <class Act>
void ForEachModeBar(Act act)
{
    for (std::span<const UINT> captions : {modebars::KeptBars(), modebars::PlanOnlyBars()}) {
        for (UINT caption : captions)
            act(caption);
    }
}

} // namespace

namespace modebars {

std::span<const UINT> KeptBars()
{
    return kKeptBars;
}

std::span<const UINT> PlanOnlyBars()
{
    return kPlanOnlyBars;
}

void Record(CDocInfo& doc)
{
    ForEachModeBar([&doc](UINT caption) { doc.SaveBarVisibility(caption); });
}

void Restore(CDocInfo& doc)
{
    ForEachModeBar([&doc](UINT caption) {
        // A caption without a bar at present is passed over, and its recorded state is left alone.
        if (CWnd* bar = FindBarByCaption(doc.Services(), caption))
            doc.RestoreBarVisibility(bar);
    });
}

void FollowChosenPlan(CDocInfo* chosen, CDocInfo* left)
{
    if (chosen == nullptr || left == nullptr || chosen == left || left->mIn3DMode == chosen->mIn3DMode)
        return;
    // Recording must come first: Restore changes the same bars, and the left plan would then be
    // saved with the chosen plan's state.
    Record(*left);
    Restore(*chosen);
}

} // namespace modebars
