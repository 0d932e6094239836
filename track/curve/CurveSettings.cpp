/*
 * Turns a document's and a layer's stored values into plain settings for solving a curve, and
 * moves the connect tool's values between the document and its dialog. Negative radii become 0 and
 * absent sources leave the defaults, so CurveSettingsOf accepts null for both arguments.
 */
#include "track/curve/CurveSettings.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "track/TrackDocument.h"

#include <algorithm>

namespace qvx::curve {

CurveSettings CurveSettingsOf(const IDocumentModel* doc, const WZLayer* layer)
{
    CurveSettings s;
    if (layer != nullptr)
        s.layerMinRadius = std::max(layer->mMinRadius, 0.0);
    const std::optional<qvx::TrackSettings> stored = doc != nullptr ? doc->StoredTrackSettings() : std::nullopt;
    // The layer's radius, taken above, is kept even when the document has no stored settings.
    if (!stored)
        return s;
    const qvx::track::ConnectionSettings connection = qvx::track::ConnectionSettingsOf(doc);
    // The clamp keeps the percentage usable as a factor of 0.01 to 1.
    s.easementPercent = std::clamp(connection.percentage, 1.0, 100.0);
    s.lengthMultiple = connection.maxFactor > 0.0 ? connection.maxFactor : 1.5;
    s.connectRadius = std::max(stored->minimumRadius, 0.0);
    s.maxConnectRadius = std::max(stored->maxVindralRadius, 0.0);
    s.verticalRadius = std::max(stored->verticalEasementRadius, 0.0);
    s.extend = stored->extendVindral;
    for (double r : stored->preferredRadii) {
        if (r > 0.0)
            s.preferredRadii.push_back(r);
    }
    return s;
}

ConnectToolSettings ConnectToolSettingsOf(const CDocInfo& doc)
{
    return {doc.mMinimumRadius, doc.mVerticalEasementRadius, doc.mMaxVindralRadius, doc.mExtendVindral};
}

int StoreConnectToolSettings(CDocInfo& doc, const ConnectToolSettings& settings)
{
    const double radii[3] = {settings.connectRadius, settings.verticalRadius, settings.maxConnectRadius};
    // All three radii are tested before the first one is written, which is what makes a refusal
    // leave the document whole. NaN is refused too.
    for (int i = 0; i < 3; ++i) {
        if (!(radii[i] >= kSmallestConnectRadius))
            return i;
    }
    doc.mMinimumRadius = settings.connectRadius;
    doc.mVerticalEasementRadius = settings.verticalRadius;
    doc.mMaxVindralRadius = settings.maxConnectRadius;
    doc.mExtendVindral = settings.extend;
    doc.MarkModified();
    return -1;
}

} // namespace qvx::curve
