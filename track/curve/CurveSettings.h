#pragma once
// What a connection curve reads of its document and layer when it is solved: the easement settings,
// the connection radii, the extend switch, the preferred radii and the layer's smallest radius.
// Outside a document the program's defaults apply. Also the values of the "Connect tool settings"
// dialog, which that dialog shows and stores through here.

#include <vector>

class CDocInfo;
class IDocumentModel;
class WZLayer;

namespace qvx::curve {

struct CurveSettings {
    double easementPercent = 50.0;  // 1..100
    double lengthMultiple = 1.5;    // "Length max at radius times:" 1.5 or pi
    double connectRadius = 0.0;     // "Fixed radius for track connections"; 0: not set
    double maxConnectRadius = 0.0;  // "Maximum radius for Vindral connections"; 0: not set
    double verticalRadius = 0.0;    // "Fixed radius for vertical easements"; 0: not set
    bool extend = false;            // "Extend Vindral when connecting"
    std::vector<double> preferredRadii;
    double layerMinRadius = 0.0;
};

CurveSettings CurveSettingsOf(const IDocumentModel* doc, const WZLayer* layer);

// The "Connect tool settings" of a document, in metres.
struct ConnectToolSettings {
    double connectRadius = 0.0;
    double verticalRadius = 0.0;
    double maxConnectRadius = 0.0;
    bool extend = false;
};

// Each radius must be at least this.
constexpr double kSmallestConnectRadius = 0.00001;
constexpr const char* kRadiusNotPositive = "The radius must be greater than zero";

ConnectToolSettings ConnectToolSettingsOf(const CDocInfo& doc);
// Stores the settings and marks the document modified; -1 then. A radius below the smallest
// refuses the whole change: the result is its index (0 connect, 1 vertical, 2 maximum, the order
// of the dialog's fields) and the document keeps every value it had.
int StoreConnectToolSettings(CDocInfo& doc, const ConnectToolSettings& settings);

} // namespace qvx::curve
