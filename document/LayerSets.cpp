/*
 * Turns the visible and frozen state of a document's layers into one flat list of layer numbers,
 * and puts such a list back onto the layers. CaptureLayers writes the visible numbers, a
 * separator, then the frozen numbers, and ApplyToLayers depends on that order. A permanent list
 * ignores its numbers and is applied by a rule. Applying ends by moving the current layer to a
 * visible one where there is one.
 */
#include "document/CDocInfo.h"

#include "objects/WZLayer.h"

#include <unordered_map>
#include <vector>

namespace {

template <typename Visit>
void ForEachLayer(const CObList& layers, Visit visit)
{
    for (POSITION pos = layers.GetHeadPosition(); pos != nullptr;)
        visit(*static_cast<WZLayer*>(layers.GetNext(pos)));
}

bool IsVisible(const WZLayer* layer)
{
    return layer != nullptr && layer->mVisible != 0;
}

WZLayer* FirstVisibleLayer(const CObList& layers)
{
    WZLayer* found = nullptr;
    ForEachLayer(layers, [&](WZLayer& layer) {
        if (found == nullptr && layer.mVisible != 0)
            found = &layer;
    });
    return found;
}

// With showAll every layer is shown, otherwise only the current one, so a null current layer hides
// them all. Frozen flags are not touched.
void ApplyBuiltIn(CDocInfo& doc, bool showAll)
{
    ForEachLayer(doc.mLayers, [&](WZLayer& layer) {
        layer.mVisible = showAll || &layer == doc.mCurrentLayer ? 1 : 0;
    });
}

} // namespace

void CLayerList::CaptureLayers(const CDocInfo& doc, bool withActiveNumber)
{
    mLayerNumbers.clear();
    ForEachLayer(doc.mLayers, [&](WZLayer& layer) {
        if (layer.mVisible != 0)
            mLayerNumbers.push_back(layer.mNumber);
    });
    mLayerNumbers.push_back(kLayerSetSeparator);
    ForEachLayer(doc.mLayers, [&](WZLayer& layer) {
        if (layer.mFrozen != 0)
            mLayerNumbers.push_back(layer.mNumber);
    });
    // Without the option or a current layer, mActiveLayer keeps its earlier value.
    if (withActiveNumber && doc.mCurrentLayer != nullptr)
        mActiveLayer = doc.mCurrentLayer->mNumber;
}

void CLayerList::ApplyToLayers(CDocInfo& doc, const ApplyOptions& options) const
{
    if (mPermanent) {
        ApplyBuiltIn(doc, mShowAll);
        return;
    }
    if (!options.keepVisible)
        ForEachLayer(doc.mLayers, [](WZLayer& layer) { layer.mVisible = 0; });
    // Every layer of a number, in list order: one entry switches them all.
    std::unordered_map<int, std::vector<WZLayer*>> byNumber;
    ForEachLayer(doc.mLayers, [&](WZLayer& layer) { byNumber[layer.mNumber].push_back(&layer); });
    WZLayer* candidate = nullptr;
    bool frozenPart = false;
    for (int number : mLayerNumbers) {
        // Only the first separator opens the frozen part. Frozen flags are cleared here rather
        // than up front, so a list without a separator leaves them alone.
        if (number == kLayerSetSeparator && !frozenPart) {
            frozenPart = true;
            if (!options.keepFrozen)
                ForEachLayer(doc.mLayers, [](WZLayer& layer) { layer.mFrozen = 0; });
            continue;
        }
        const auto found = byNumber.find(number);
        if (found == byNumber.end())
            continue;
        for (WZLayer* layer : found->second) {
            if (frozenPart) {
                layer->mFrozen = 1;
                continue;
            }
            layer->mVisible = 1;
            if (candidate == nullptr && number == mActiveLayer)
                candidate = layer;
        }
    }
    // A current layer that is still visible stays current unless reactivate asks for the recorded
    // one.
    if (candidate != nullptr && (!IsVisible(doc.mCurrentLayer) || options.reactivate))
        doc.SetCurrentLayer(candidate);
    if (IsVisible(doc.mCurrentLayer))
        return;
    if (WZLayer* first = FirstVisibleLayer(doc.mLayers))
        doc.SetCurrentLayer(first);
}
