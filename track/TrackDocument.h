#pragma once
// What track pieces read of their document through the object model: the track dimension table, the
// current cut-and-fill record and the connection settings. A piece outside a document (tests,
// toolkit templates made before the document) gets the program's defaults.

#include "objects/DocumentModel.h"

class CDC;
class IDocumentModel;
class WZLayer;
class WZCutAndFill;
class WZObject;

namespace qvx::track {

// The spiral-length setting that means "fixed length".
constexpr int kSpiralLengthFixed = 3;

// The easement and connection settings of a document.
struct ConnectionSettings {
    int spiralMode = 1;          // 0 short, 1 medium, 2 long, 3 fixed
    double percentage = 50.0;    // of the current setting, 1..100
    double maxFactor = 1.5;      // longest easement as a multiple of the radius (1.5 or pi)
    double fixedLength = 2.0;    // with the fixed setting
    double fixedRadius = 0.75;   // radius of projecting curves without a fixed radius
    double leadLength = 0.3;     // straight lead of a projecting curve
};

// The document when it holds stored track settings; none for a bare object model or no document,
// whose track draws as plain lines.
IDocumentModel* TrackDocumentOf(IDocumentModel* doc);
const IDocumentModel* TrackDocumentOf(const IDocumentModel* doc);
// Its stored track settings, or the program's defaults outside a document.
TrackSettings SettingsOf(const IDocumentModel* doc);

// A value of the scaled dimension table for the layer's track standard (0 without a document).
double Dimension(const IDocumentModel* doc, const WZLayer* layer, IDocumentModel::TrackRow row);
// The plan width of the layer's track for screen bounds: its standard's track width, at least the
// layer's roadbed width (else its outer ballast width) while the document shows ballast and roadbed.
double TrackBodyWidth(const IDocumentModel* doc, const WZLayer* layer);
// The draw tool's template object of a kind, whose style new pieces take (none outside a document).
const WZObject* TemplateOf(const IDocumentModel* doc, int kind);
// The document's current cut-and-fill record, else its first one, else none.
WZCutAndFill* CurrentCutAndFill(const IDocumentModel* doc);
ConnectionSettings ConnectionSettingsOf(const IDocumentModel* doc);
CString CutAndFillName(const WZCutAndFill* record);
// Another object of the document's current list with an end on p (plan and height), or none; an
// object with self's number is self (the one a copy of self was made from).
WZObject* FindObjectWithEndAt(const IDocumentModel* doc, const WZObject* self, const WZVector3& p);
// A track piece whose end heights were edited: the track ends touching its ends take the new
// heights, while the preference asks for it.
void OfferEndHeights(WZObject& piece);

// The model point of a point the plan view passes to tools and objects: logical units (the view has
// applied its DC's mapping already, so the DC is not applied again) plus the scroll origin, divided
// by the zoom and unfolded by the view direction; the coordinate along the view's depth axis is taken
// from depth.
WZVector3 DeviceToModel(const CDrawContext& view, CDC* dc, int x, int y, const WZVector3& depth);
// The point on the document's snap grid nearest p in plan, while the grid snaps; else p.
WZVector3 SnappedToGrid(const IDocumentModel* doc, const WZVector3& p);
// The coordinate along the view's depth axis (x looking along x, y along y, else z).
double& DepthOf(WZVector3& p, int viewDirection);

// The class-wide preset values of the data bar's rows of circles (kind 2) and helices (kind 9); the
// flags are the object model's.
constexpr int kPresetRows = 18;
double PresetValue(int kind, int row);
void SetPresetValue(int kind, int row, double value);

} // namespace qvx::track
