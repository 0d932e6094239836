#pragma once
// The plan as printed pages, the page set-up preview and the overview map draw it: every object of
// a visible layer of the document's current list, in list order, through the given context. The map
// leaves out the layers that are not included in it.

class CDC;
class CDocInfo;
class CDrawContext;

enum class PlanLayers { Visible, VisibleInMap };

void DrawPlanSketch(const CDocInfo& doc, const CDrawContext& view, CDC* dc, PlanLayers layers);
