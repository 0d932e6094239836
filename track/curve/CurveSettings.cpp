#include "track/curve/CurveSettings.h"

#include "objects/WZLayer.h"
#include "track/TrackDocument.h"

#include <algorithm>

namespace qvx::curve {

CurveSettings CurveSettingsOf(const IDocumentModel* doc, const WZLayer* layer)
{
    CurveSettings s;
    if (layer != nullptr)
        s.layerMinRadius = std::max(layer->mMinRadius, 0.0);
    if (doc == nullptr)
        return s;
    // The document keeps the easement percentage and length multiple; the connection radii, the
    // extend switch and the preferred radii have no document home yet and keep their defaults.
    const qvx::track::ConnectionSettings connection = qvx::track::ConnectionSettingsOf(doc);
    s.easementPercent = std::clamp(connection.percentage, 1.0, 100.0);
    s.lengthMultiple = connection.maxFactor > 0.0 ? connection.maxFactor : 1.5;
    return s;
}

} // namespace qvx::curve
