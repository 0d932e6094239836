/*
 * Supplies the toolkit entries whose behaviour is read from constant tables instead of from
 * separate classes. A method id is looked up in the row table, and the row found is bound to a new
 * entry, which later reads its action and availability from that row. Choosing an entry either
 * acts at once, through the document's zoom tool or its services, or answers false and leaves the
 * method to its tool. The zoom tool is looked up afresh on each call, so entries can exist before
 * the tools and stay valid when the tools are made again.
 */
#include "objects/tools/WZToolMethods.h"

#include "objects/DocumentModel.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/ZoomMethods.h"

#include <iterator>

namespace {

// Sub-item tables of the tool methods, each closed by a record of variant 0.
const WZPrototypeKey kMethodKeys[] = {
    {14, 1, "", 227, 0, 275}, {14, 1, "", 228, 0, 256}, {14, 1, "", 272, 0, 290}, {14, 1, "", 270, 0, 290}, {}, // WZSelector
    {15, 1, "", 228, 0, 256}, {}, // WZCopier
    {16, 1, "", 245, 0, 281}, {}, // WZParallel
    {17, 1, "", 278, 0, 292}, {}, // WZAligner
    {49, 1, "", 448, 0, 416}, {}, // WZEyedropper
    {50, 1, "", 454, 0, 3499}, {}, // WZPaintbucket
    {51, 1, "", 458, 0, 3500}, {}, // WZPaintbucketFill
    {52, 1, "", 459, 0, 3503}, {}, // WZPaintbucketBack
    {20, 1, "", 236, 0, 251}, {}, // WZZoomIn
    {21, 1, "", 236, 0, 251}, {}, // WZZoomBack
    {22, 1, "", 236, 0, 251}, {}, // WZZoomForward
    {23, 1, "", 236, 0, 251}, {}, // WZZoomOut
    {24, 1, "", 236, 0, 251}, {}, // WZZoomToMin
    {25, 1, "", 236, 0, 251}, {}, // WZZoomToFavorite
    {26, 1, "", 236, 0, 251}, {}, // WZZoomSetFavorite
    {36, 1, "", 236, 0, 251}, {}, // WZZoomFullPage
    {27, 10, "", 263, 0, 283}, {27, 11, "", 267, 0, 285}, {}, // WZConnectDirect
    {28, 10, "", 263, 0, 283}, {28, 11, "", 267, 0, 285}, {}, // WZConnectEasement
    {29, 10, "", 263, 0, 283}, {29, 11, "", 267, 0, 285}, {}, // WZConnectDirectFixed
    {30, 10, "", 263, 0, 283}, {30, 11, "", 267, 0, 285}, {}, // WZConnectEasementFixed
    {31, 10, "", 263, 0, 271}, {}, // WZConnectEnds
    {34, 10, "", 263, 0, 334}, {}, // WZConnectTurnout
    {35, 10, "", 263, 0, 336}, {}, // WZConnectLadder
    {37, 10, "", 263, 0, 362}, {}, // WZConnectPolygons
    {38, 10, "", 263, 0, 366}, {}, // WZConnectTerrain
    {58, 10, "", 263, 0, 283}, {}, // WZConnectVindral
    {59, 10, "", 263, 0, 283}, {}, // WZConnectVindralFixed
    {62, 10, "", 263, 0, 283}, {}, // WZConnectVindralEasement
    {63, 10, "", 263, 0, 283}, {}, // WZConnectVindralEasementFixed
    {64, 10, "", 263, 0, 283}, {}, // WZConnectGrade
    {65, 10, "", 263, 0, 283}, {}, // WZConnectGradeFixed
    {66, 10, "", 263, 0, 283}, {66, 11, "", 267, 0, 285}, {}, // WZConnectQuintic
    {67, 10, "", 263, 0, 283}, {67, 11, "", 267, 0, 285}, {}, // WZConnectQuinticFixed
    {68, 10, "", 267, 0, 285}, {}, // WZConnectQuinticEnds
    {69, 10, "", 267, 0, 285}, {}, // WZConnectQuinticSingle
    {18, 1, "", 280, 0, 296}, {}, // WZTraveler
    {19, 1, "", 280, 0, 319}, {}, // WZTravelerCrooked
    {32, 1, "", 236, 0, 251}, {}, // WZConnectSetRadius
};

// The number added to kMethodKeys counts records from the start of that table, closing records
// included. The first row has four sub-items and a closing record, so the second starts at 5; the
// row for method 27 starts at 35 and has two plus a closing one, so method 28 starts at 38. Adding
// or removing a sub-item therefore shifts the offset of every later row, and the compiler will not
// notice a wrong one. Method ids must stay unique here, because the lookup stops at the first
// match.
const ToolMethodRow kMethodRows[] = {
    {{"WZSelector", 14, 33009, "Select", 226, 227, {227, 228, 227, 228}, 1, 0, kMethodKeys + 0, qvx::kCursorArrow}, ImmediateAction::None, Availability::Always},
    {{"WZCopier", 15, 33010, "Copy", 222, 228, {228, 228, 228, 228}, 1, 0, kMethodKeys + 5, 256}, ImmediateAction::None, Availability::Always},
    {{"WZParallel", 16, 33011, "Copy parallel", 246, 245, {245, 245, 245, 245}, 1, 0, kMethodKeys + 7, 281}, ImmediateAction::None, Availability::Always},
    {{"WZAligner", 17, 33012, "Align", 276, 278, {278, 278, 278, 278}, 1, 0, kMethodKeys + 9, 292}, ImmediateAction::None, Availability::Always},
    {{"WZEyedropper", 49, 33043, "Eyedropper", 450, 448, {448, 448, 448, 448}, 1, 0, kMethodKeys + 11, 416}, ImmediateAction::None, Availability::Always},
    {{"WZPaintbucket", 50, 33044, "Paintbucket", 452, 454, {454, 454, 454, 454}, 1, 0, kMethodKeys + 13, 3499}, ImmediateAction::None, Availability::Always},
    {{"WZPaintbucketFill", 51, 33045, "PaintbucketFill", 456, 458, {458, 458, 458, 458}, 1, 0, kMethodKeys + 15, 3500}, ImmediateAction::None, Availability::Always},
    {{"WZPaintbucketBack", 52, 33046, "PaintbucketBack", 460, 459, {459, 459, 459, 459}, 1, 0, kMethodKeys + 17, 3503}, ImmediateAction::None, Availability::Always},
    {{"WZZoomIn", 20, 33013, "Zoom in", 237, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 19, 251}, ImmediateAction::None, Availability::ZoomIn},
    {{"WZZoomBack", 21, 33014, "Zoom back", 238, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 21, 251}, ImmediateAction::ZoomBack, Availability::ZoomBack},
    {{"WZZoomForward", 22, 33015, "Zoom forward", 239, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 23, 251}, ImmediateAction::ZoomForward, Availability::ZoomForward},
    {{"WZZoomOut", 23, 33016, "Zoom out", 291, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 25, 251}, ImmediateAction::ZoomOut, Availability::Always},
    {{"WZZoomToMin", 24, 33018, "Zoom to min", 309, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 27, 251}, ImmediateAction::ZoomToMin, Availability::Always},
    {{"WZZoomToFavorite", 25, 33019, "Zoom to favorite", 259, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 29, 251}, ImmediateAction::ZoomToFavorite, Availability::Always},
    {{"WZZoomSetFavorite", 26, 33032, "Set favorite zoom", 261, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 31, 251}, ImmediateAction::SetFavorite, Availability::Always},
    {{"WZZoomFullPage", 36, 33017, "Zoom full page", 240, 236, {236, 236, 236, 236}, 1, 0, kMethodKeys + 33, 251}, ImmediateAction::ZoomFullPage, Availability::Always},
    {{"WZConnectDirect", 27, 33020, "Connect", 265, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 35, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectEasement", 28, 33021, "Connect with easement", 268, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 38, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectDirectFixed", 29, 33022, "Connect fixed radius", 295, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 41, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectEasementFixed", 30, 33023, "Connect with easement, fixed", 293, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 44, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectEnds", 31, 33026, "Connect ends", 257, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 47, 271}, ImmediateAction::None, Availability::Always},
    {{"WZConnectTurnout", 34, 33029, "Connect crossover", 303, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 49, 334}, ImmediateAction::None, Availability::Always},
    {{"WZConnectLadder", 35, 33030, "Connect ladder", 305, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 51, 336}, ImmediateAction::None, Availability::Always},
    {{"WZConnectPolygons", 37, 33034, "Connect &polygons", 315, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 53, 362}, ImmediateAction::None, Availability::Always},
    {{"WZConnectTerrain", 38, 33035, "Connect &terrain", 316, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 55, 366}, ImmediateAction::None, Availability::Always},
    {{"WZConnectVindral", 58, 33048, "Connect", 496, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 57, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectVindralFixed", 59, 33049, "Connect fixed radius", 497, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 59, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectVindralEasement", 62, 33040, "Connect", 502, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 61, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectVindralEasementFixed", 63, 33041, "Connect fixed radius", 501, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 63, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectGrade", 64, 33051, "Connect", 502, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 65, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectGradeFixed", 65, 33052, "Connect fixed radius", 501, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 67, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectQuintic", 66, 33053, "Connect", 502, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 69, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectQuinticFixed", 67, 33054, "Connect fixed radius", 501, 263, {263, 267, 263, 263}, 10, 0, kMethodKeys + 72, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectQuinticEnds", 68, 33055, "Connect Ends", 501, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 75, 283}, ImmediateAction::None, Availability::Always},
    {{"WZConnectQuinticSingle", 69, 33056, "Connect Quntic Single", 501, 263, {263, 263, 263, 263}, 10, 0, kMethodKeys + 77, 283}, ImmediateAction::None, Availability::Always},
    {{"WZTraveler", 18, 33024, "Make path", 282, 280, {280, 280, 280, 280}, 1, 0, kMethodKeys + 79, 296}, ImmediateAction::None, Availability::Always},
    {{"WZTravelerCrooked", 19, 33025, "Make crooked path", 289, 280, {280, 280, 280, 280}, 1, 0, kMethodKeys + 81, 319}, ImmediateAction::None, Availability::Always},
    {{"WZConnectSetRadius", 32, 33027, "Set fixed connect radius", 297, 263, {236, 236, 236, 236}, 1, 0, kMethodKeys + 83, 251}, ImmediateAction::SetFixedRadius, Availability::Always},
};

// Answers null for a null document, a document without a tool set, a set whose tools are not made
// yet, and a zoom tool that does not implement IZoomMethods. The cast covers the last two:
// dynamic_cast gives null both for a null pointer and for an object of another type. Callers need
// just one null test.
IZoomMethods* ZoomToolOf(IDocumentModel* doc)
{
    WZToolSet* tools = doc != nullptr ? doc->Tools() : nullptr;
    return tools != nullptr ? dynamic_cast<IZoomMethods*>(tools->ToolOfKind(qvx::kToolZoom)) : nullptr;
}

} // namespace

// The entry keeps a reference to the row, not a copy, so the row must outlive it. Rows from
// kMethodRows do, since that table has static storage; a row built on the stack would not.
WZToolMethods::WZToolMethods(const ToolMethodRow& row, IDocumentModel* doc)
    : WZPrototypeObject(row.constants, doc), mRow(row)
{
}

// The result tells whether the entry is of the immediate sort, not whether anything happened. It
// is false for ImmediateAction::None alone; with a null document or no zoom tool the other actions
// do nothing and still answer true.
bool WZToolMethods::RunImmediate(IDocumentModel* doc)
{
    if (mRow.action == ImmediateAction::None)
        return false;
    // Handled before the zoom tool is looked up, because the radius dialog belongs to the
    // document's services and must work without a zoom tool.
    if (mRow.action == ImmediateAction::SetFixedRadius) {
        if (doc != nullptr)
            doc->Services().ShowFixedRadiusDialog(*doc);
        return true;
    }
    IZoomMethods* zoom = ZoomToolOf(doc);
    // Still true without a zoom tool: the entry has no mouse action to fall back on, so the choice
    // counts as dealt with.
    if (zoom == nullptr)
        return true;
    switch (mRow.action) {
    case ImmediateAction::ZoomBack: zoom->StepBack(); break;
    case ImmediateAction::ZoomForward: zoom->StepForward(); break;
    // Zooming out has no step of its own in the interface; it is a zoom by the fixed factor 0.5,
    // so two choices in a row ask for 0.25 in all.
    case ImmediateAction::ZoomOut: zoom->ZoomByFactor(0.5); break;
    case ImmediateAction::ZoomToMin: zoom->ZoomToExtents(); break;
    case ImmediateAction::ZoomToFavorite: zoom->ZoomToFavorite(); break;
    case ImmediateAction::SetFavorite: zoom->SetFavorite(); break;
    case ImmediateAction::ZoomFullPage: zoom->ZoomFullPage(); break;
    // None and SetFixedRadius have returned above, so no present value gets here. A new action
    // added to the enum without a case would land here and do nothing, yet be reported as handled.
    default: break;
    }
    return true;
}

// Rows marked Always are answered without touching the document, so a null one is fine. The other
// three depend on the zoom tool's present state and must be asked again whenever that may have
// changed.
bool WZToolMethods::IsAvailable(IDocumentModel* doc)
{
    if (mRow.availability == Availability::Always)
        return true;
    const IZoomMethods* zoom = ZoomToolOf(doc);
    // Without a zoom tool there is no zoom history to step through, so back and forward are
    // disabled, while zoom in stays enabled.
    if (zoom == nullptr)
        return mRow.availability == Availability::ZoomIn;
    switch (mRow.availability) {
    case Availability::ZoomIn: return zoom->IsZoomInAvailable();
    case Availability::ZoomBack: return zoom->CanStepBack();
    case Availability::ZoomForward: return zoom->CanStepForward();
    default: return true;
    }
}

// A linear search, because method ids have gaps and the rows are not in id order: id 20 is the
// ninth row, and id 18 comes near the end. The pointer refers to the static table, so it stays
// valid for the whole run and must not be freed.
const ToolMethodRow* FindToolMethodRow(int methodId)
{
    for (const ToolMethodRow& row : kMethodRows) {
        if (row.constants.methodId == methodId)
            return &row;
    }
    return nullptr;
}

// Having a row is what makes an id a tool method. WZToolSet uses this test to choose between the
// two kinds of entry, so adding a row for an id takes it away from the drawing entries. Id 33, for
// example, has no row and is made as a drawing entry.
bool IsToolMethodId(int methodId)
{
    return FindToolMethodRow(methodId) != nullptr;
}

// The caller owns the new entry. Each call makes another one, with no check for an earlier entry
// of the same id; entries with the same id share one row.
std::unique_ptr<WZPrototypeObject> CreateToolMethodEntry(int methodId, IDocumentModel* doc)
{
    const ToolMethodRow* row = FindToolMethodRow(methodId);
    if (row == nullptr)
        return nullptr;
    return std::make_unique<WZToolMethods>(*row, doc);
}
