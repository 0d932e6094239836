#pragma once
// What a connection curve reads of its document and layer when it is solved: the easement settings,
// the connection radii, the extend switch, the preferred radii and the layer's smallest radius.
// Outside a document the program's defaults apply.

#include <vector>

class IDocumentModel;
class WZLayer;

namespace qvx::curve {

struct CurveSettings {
    double easementPercent = 50.0;  // 1..100
    double lengthMultiple = 1.5;    // "Length max at radius times:" 1.5 or pi
    double connectRadius = 0.0;     // "Fixed radius for track connections"; 0: not set
    double maxConnectRadius = 0.0;  // "Maximum radius for Vindral connections"; 0: not set
    bool extend = false;            // "Extend Vindral when connecting"
    std::vector<double> preferredRadii;
    double layerMinRadius = 0.0;
};

CurveSettings CurveSettingsOf(const IDocumentModel* doc, const WZLayer* layer);

} // namespace qvx::curve
