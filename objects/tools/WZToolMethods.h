#pragma once
// WZToolMethods: the toolkit entries of the selection, zoom and connection tools. They have no
// template; each names a method of its tool, shows a button and a menu item, and carries a short
// sub-item table with its cursors. One class serves all of them, driven by a table of constants;
// the zoom methods and the fixed-radius setter act at once when chosen.

#include "foundation/WZVector3.h"
#include "objects/tools/WZPrototypeObject.h"

#include <memory>

// What an entry does when chosen, and when its command is enabled.
enum class ImmediateAction { None, ZoomBack, ZoomForward, ZoomOut, ZoomToMin, ZoomToFavorite, SetFavorite,
                             ZoomFullPage, SetFixedRadius };
enum class Availability { Always, ZoomIn, ZoomBack, ZoomForward };

struct ToolMethodRow {
    PrototypeConstants constants;
    ImmediateAction action = ImmediateAction::None;
    Availability availability = Availability::Always;
};

class WZToolMethods : public WZPrototypeObject {
public:
    WZToolMethods(const ToolMethodRow& row, IDocumentModel* doc);

    bool RunImmediate(IDocumentModel* doc) override;
    bool IsAvailable(IDocumentModel* doc) override;
    // Tool methods make no object.
    WZObject* CreateFromTemplate(IDocumentModel* doc) override { return nullptr; }
    // The entry's point (always zero: no method sets it).
    const WZVector3& GetPoint() const { return mPoint; }

private:
    const ToolMethodRow& mRow;
    WZVector3 mPoint;
};

// Whether a method id names a tool method (not a drawing kind).
bool IsToolMethodId(int methodId);
// The constants of a tool method; null when the id is none.
const ToolMethodRow* FindToolMethodRow(int methodId);
std::unique_ptr<WZPrototypeObject> CreateToolMethodEntry(int methodId, IDocumentModel* doc);
