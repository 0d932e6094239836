/*
 * Builds the toolkit entries that draw objects and turns their current settings into new objects.
 * CreateDrawingEntry looks a kind up in a static table, has the kind's factory make a template and
 * hands both to a WZPrototypeDrawing, which owns the template from then on. Choosing a sub-item
 * goes through the base class, which updates mSubItem and the cursor; CreateFromTemplate later
 * reads mSubItem to decide what is made and how the copy is adjusted. The key records, the offsets
 * into them and the sub-item numbers tested in the methods depend on each other and have to change
 * together.
 */
#include "objects/tools/WZPrototypeDrawing.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/tools/ToolHost.h"
#include "objects/tools/ToolShared.h"
#include "preferences/CWZPreferences.h"

#include <new>

namespace {

// Sub-item tables of the drawing entries: the first variant's records in button order, then the
// second variant's, closed by a record of variant 0.
const WZPrototypeKey kDrawingKeys[] = {
    // WZPrototypeLine
    {1, 1, "", 224, 34000, 252}, {1, 5, "", 224, 34001, 279}, {1, 4, "", 224, 34002, 330},
    {1, 6, "", 224, 34003, 322}, {1, 2, "", 224, 34004, 260}, {1, 3, "", 224, 34005, 262},
    {1, 49, "ProjectLine.gif", 224, 34006, 371}, {1, 50, "", 224, 34007, 371}, {1, 35, "", 224, 34008, 367},
    {1, 1, "", 221, 34000, 248}, {1, 5, "", 221, 34001, 277}, {1, 4, "", 221, 34002, 327},
    {1, 6, "", 221, 34003, 325}, {1, 2, "", 221, 34004, 260}, {1, 3, "", 221, 34005, 262},
    {1, 49, "ProjectLine.gif", 221, 34006, 371}, {1, 50, "", 221, 34007, 371}, {1, 35, "", 221, 34008, 368},
    {},
    // WZPrototypeCircle
    {2, 7, "", 231, 34009, 250}, {2, 8, "", 231, 34010, 250}, {2, 3, "", 231, 34011, 375},
    {2, 49, "", 231, 34012, 372}, {2, 50, "", 231, 34013, 373}, {2, 7, "", 233, 34009, 255},
    {2, 8, "", 233, 34010, 255}, {2, 3, "", 233, 34011, 375}, {2, 49, "", 233, 34012, 373},
    {2, 50, "", 233, 34013, 373},
    {},
    // WZPrototypePoint
    {4, 1, "", 232, 34014, 249}, {4, 9, "", 232, 34015, 266}, {4, 32, "", 232, 34016, 364},
    {4, 33, "", 232, 34017, 365}, {4, 53, "", 232, 34071, 419}, {4, 1, "", 234, 34014, 253},
    {4, 9, "", 234, 34015, 264}, {4, 32, "", 234, 34016, 422}, {4, 33, "", 234, 34017, 420},
    {4, 53, "", 234, 34071, 418},
    {},
    // WZPrototypeSpiral
    {3, 7, "", 231, 34018, 250}, {3, 8, "", 231, 34019, 250}, {3, 3, "", 231, 34020, 255},
    {3, 7, "", 233, 34018, 255}, {3, 8, "", 233, 34019, 255}, {3, 3, "", 233, 34020, 255},
    {},
    // WZPrototypeText
    {6, 1, "", 287, 34021, 318}, {6, 16, "", 287, 34022, 344}, {6, 3, "", 287, 34023, 417},
    {6, 7, "", 287, 34077, 3507}, {6, 9, "", 287, 34078, 3508},
    {},
    // WZPrototypeTurnout
    {33, 12, "", 299, 34024, 332}, {33, 51, "", 299, 34025, 332}, {33, 13, "", 299, 34026, 332},
    {33, 52, "", 299, 34027, 332}, {33, 14, "", 299, 34028, 332}, {33, 15, "", 299, 34029, 332},
    {33, 29, "", 299, 34030, 363}, {33, 30, "", 299, 34031, 363}, {33, 31, "", 299, 34032, 363},
    {},
    // WZPrototypeHelix
    {9, 7, "", 231, 34033, 340}, {9, 8, "", 231, 34034, 340}, {9, 3, "", 231, 34035, 341},
    {9, 7, "", 233, 34033, 341}, {9, 8, "", 233, 34034, 341}, {9, 3, "", 233, 34035, 341},
    {},
    // WZPrototypePolygon
    {11, 17, "", 313, 34036, 349}, {11, 4, "", 313, 34037, 345}, {11, 18, "", 313, 34038, 361},
    {11, 19, "", 313, 34039, 357}, {11, 20, "", 313, 34040, 355}, {11, 21, "", 313, 34041, 357},
    {11, 22, "", 313, 34042, 355}, {11, 23, "", 313, 34043, 357}, {11, 27, "", 313, 34044, 355},
    {11, 26, "", 313, 34045, 345}, {11, 24, "", 313, 34046, 355}, {11, 34, "", 313, 34047, 355},
    {11, 1, "", 313, 34048, 351}, {11, 28, "", 313, 34049, 351}, {11, 25, "", 313, 34050, 351},
    {11, 17, "", 314, 34036, 348}, {11, 4, "", 314, 34037, 346}, {11, 18, "", 314, 34038, 359},
    {11, 19, "", 314, 34039, 356}, {11, 20, "", 314, 34040, 353}, {11, 21, "", 314, 34041, 356},
    {11, 22, "", 314, 34042, 353}, {11, 23, "", 314, 34043, 356}, {11, 27, "", 314, 34044, 353},
    {11, 26, "", 314, 34045, 345}, {11, 24, "", 314, 34046, 353}, {11, 34, "", 314, 34047, 353},
    {11, 1, "", 314, 34048, 350}, {11, 28, "", 314, 34049, 350}, {11, 25, "", 314, 34050, 350},
    {},
    // WZPrototypeSprite
    {43, 36, "", 329, 34051, 377}, {43, 37, "", 329, 34052, 377}, {43, 38, "", 329, 34053, 377},
    {43, 39, "", 329, 34054, 377}, {43, 40, "", 329, 34055, 377}, {43, 41, "", 329, 34056, 377},
    {43, 42, "", 329, 34057, 377}, {43, 43, "", 329, 34058, 377}, {43, 44, "", 329, 34059, 377},
    {43, 45, "", 329, 34060, 377}, {43, 46, "", 329, 34061, 377}, {43, 47, "", 329, 34062, 377},
    {43, 48, "", 329, 34063, 377}, {43, 36, "", 331, 34051, 376}, {43, 37, "", 331, 34052, 376},
    {43, 38, "", 331, 34053, 376}, {43, 39, "", 331, 34054, 376}, {43, 40, "", 331, 34055, 376},
    {43, 41, "", 331, 34056, 376}, {43, 42, "", 331, 34057, 376}, {43, 43, "", 331, 34058, 376},
    {43, 44, "", 331, 34059, 376}, {43, 45, "", 331, 34060, 376}, {43, 46, "", 331, 34061, 376},
    {43, 47, "", 331, 34062, 376}, {43, 48, "", 331, 34063, 376},
    {},
    // WZPrototypeImage
    {40, 1, "", 333, 34064, 378},
    {},
    // WZPrototypeMesh
    {41, 4, "", 313, 34065, 345}, {41, 24, "", 313, 34066, 355}, {41, 1, "", 313, 34067, 351},
    {41, 34, "", 313, 34068, 355}, {41, 4, "", 314, 34065, 346}, {41, 24, "", 314, 34066, 353},
    {41, 1, "", 314, 34067, 350}, {41, 34, "", 314, 34068, 353},
    {},
    // WZPrototypeTunnelOpening
    {42, 1, "", 224, 34069, 379}, {42, 2, "", 224, 34070, 382}, {42, 1, "", 221, 34069, 381},
    {42, 2, "", 221, 34070, 382},
    {},
    // WZPrototypeSpline
    {54, 61, "", 498, 34082, 3510}, {54, 62, "", 498, 34083, 3510}, {54, 63, "", 498, 34084, 3510},
    {54, 64, "", 498, 34085, 3510}, {54, 58, "", 498, 34079, 3510}, {54, 59, "", 498, 34080, 3510},
    {54, 60, "", 498, 34081, 3510}, {54, 61, "", 499, 34082, 3509}, {54, 62, "", 499, 34083, 3509},
    {54, 63, "", 499, 34084, 3509}, {54, 64, "", 499, 34085, 3509}, {54, 58, "", 499, 34079, 3509},
    {54, 59, "", 499, 34080, 3509}, {54, 60, "", 499, 34081, 3509},
    {},
    // WZPrototypeRuleFractal: the species of the landscape entry, grown as fractal plants
    {39, 36, "", 329, 34051, 377}, {39, 37, "", 329, 34052, 377}, {39, 38, "", 329, 34053, 377},
    {39, 39, "", 329, 34054, 377}, {39, 40, "", 329, 34055, 377}, {39, 41, "", 329, 34056, 377},
    {39, 42, "", 329, 34057, 377}, {39, 43, "", 329, 34058, 377}, {39, 44, "", 329, 34059, 377},
    {39, 45, "", 329, 34060, 377}, {39, 46, "", 329, 34061, 377}, {39, 47, "", 329, 34062, 377},
    {39, 48, "", 329, 34063, 377}, {39, 36, "", 331, 34051, 376}, {39, 37, "", 331, 34052, 376},
    {39, 38, "", 331, 34053, 376}, {39, 39, "", 331, 34054, 376}, {39, 40, "", 331, 34055, 376},
    {39, 41, "", 331, 34056, 376}, {39, 42, "", 331, 34057, 376}, {39, 43, "", 331, 34058, 376},
    {39, 44, "", 331, 34059, 376}, {39, 45, "", 331, 34060, 376}, {39, 46, "", 331, 34061, 376},
    {39, 47, "", 331, 34062, 376}, {39, 48, "", 331, 34063, 376},
    {},
    // WZPrototypeWater: one way, dragging a rectangle
    {56, 1, "", 333, 0, 378},
    {},
};

// Each row points at its first key record by a fixed offset that counts the closing records too:
// the line has 18 records and one end record, so the circle starts at 19, and its 10 plus one put
// the point at 30. Inserting a record shifts the offset of every later row. The key count covers
// one variant, not both: 9 for the line's 18 records. In the variant lists Ctrl changes nothing,
// while Alt picks the second variant where there is one.
const PrototypeConstants kDrawingConstants[] = {
    {"WZPrototypeLine", 1, 33004, "Line", 225, 224, {224, 224, 221, 221}, 1, 9, kDrawingKeys + 0},
    {"WZPrototypeCircle", 2, 33005, "Circle", 229, 231, {231, 231, 233, 233}, 7, 5, kDrawingKeys + 19},
    {"WZPrototypePoint", 4, 33006, "Point", 230, 232, {232, 232, 234, 234}, 1, 5, kDrawingKeys + 30},
    {"WZPrototypeSpiral", 3, 33007, "Spiral", 229, 231, {231, 231, 233, 233}, 7, 3, kDrawingKeys + 41},
    {"WZPrototypeText", 6, 33008, "Text", 284, 287, {287, 287, 287, 287}, 1, 5, kDrawingKeys + 48},
    {"WZPrototypeTurnout", 33, 33028, "Turnout", 301, 299, {299, 299, 299, 299}, 1, 9, kDrawingKeys + 54},
    {"WZPrototypeHelix", 9, 33031, "Helix", 307, 231, {231, 231, 233, 233}, 7, 3, kDrawingKeys + 64},
    {"WZPrototypePolygon", 11, 33033, "Polygon", 311, 313, {313, 313, 314, 314}, 4, 15, kDrawingKeys + 71},
    {"WZPrototypeSprite", 43, 33036, "Bitmap plant", 326, 329, {329, 329, 331, 331}, 36, 13, kDrawingKeys + 102},
    {"WZPrototypeImage", 40, 33037, "Image", 335, 333, {333, 333, 333, 333}, 1, 1, kDrawingKeys + 129},
    {"WZPrototypeMesh", 41, 33038, "Mesh", 311, 313, {313, 313, 314, 314}, 4, 4, kDrawingKeys + 131},
    {"WZPrototypeTunnelOpening", 42, 33039, "TunnelOpening", 225, 224, {224, 224, 221, 221}, 2, 2, kDrawingKeys + 140},
    {"WZPrototypeSpline", 54, 33050, "Spline", 500, 498, {498, 498, 499, 499}, 62, 7, kDrawingKeys + 145},
    // Entries beyond the original command range: the fractal plant and the water.
    {"WZPrototypeRuleFractal", 39, 33057, "Fractal plant", 326, 329, {329, 329, 331, 331}, 36, 13, kDrawingKeys + 160},
    {"WZPrototypeWater", 56, 33058, "Water", 335, 333, {333, 333, 333, 333}, 1, 1, kDrawingKeys + 187},
};

// Point sub-items that make an object of another class, without the template.
struct PointVariation {
    // Compared with the entry's current sub-item; the numbers are those of the point rows in
    // kDrawingKeys.
    int subItem;
    int kind;
};
// Sub-items 1 and 9 of the point entry are absent here, so they take the ordinary path and become
// copies of the template.
constexpr PointVariation kPointVariations[] = {
    {32, qvx::kKindReferencePoint},
    {33, qvx::kKindLight},
    {53, qvx::kKindViewPoint},
};

// Turnout sub-items and the remembered turnout data record each loads.
constexpr int kTurnoutSubItems[9] = {12, 51, 13, 52, 14, 15, 29, 30, 31};

constexpr UINT kMsgToolChanged = qvx::kMsgObjectDataChanged;

// Answers null when no factory is found for the kind. The result is a raw pointer that the caller
// has to own.
WZObject* MakeOfKind(int kind, IDocumentModel* doc)
{
    const ObjectFactory factory = FindObjectFactory(kind);
    return factory != nullptr ? factory(doc) : nullptr;
}

// Spline sub-items: 58 cubic, 60 moving average, 61 to 64 routes, others rounded.
int SplineTypeOf(int subItem)
{
    if (subItem == 58)
        return 1;
    if (subItem == 60)
        return 2;
    // 59 matches none of the tests and gives 0, as does any number outside 58 to 64.
    return subItem >= 61 && subItem <= 64 ? 3 : 0;
}

} // namespace

// Scans by method id, which for drawing entries is also the object kind. The answer points into
// the static table, so it stays valid and must not be deleted.
const PrototypeConstants* FindDrawingConstants(int kind)
{
    for (const PrototypeConstants& c : kDrawingConstants) {
        if (c.methodId == kind)
            return &c;
    }
    return nullptr;
}

// Both lookups have to succeed: a kind without a row, or with a row but no factory, yields null
// instead of an entry without a template. The other methods rely on this and use mTemplate
// unchecked.
std::unique_ptr<WZPrototypeObject> CreateDrawingEntry(int kind, IDocumentModel* doc, IToolHost& host)
{
    const PrototypeConstants* constants = FindDrawingConstants(kind);
    if (constants == nullptr)
        return nullptr;
    std::unique_ptr<WZObject> templ(MakeOfKind(kind, doc));
    if (templ == nullptr)
        return nullptr;
    return std::make_unique<WZPrototypeDrawing>(*constants, std::move(templ), doc, &host);
}

// The template must not be null, since the body uses it at once. The base constructor runs first
// and sets mMethodId, which RebuildTurnout and the bounds test below read.
WZPrototypeDrawing::WZPrototypeDrawing(const PrototypeConstants& constants, std::unique_ptr<WZObject> templ,
                                       IDocumentModel* doc, IToolHost* host)
    : WZPrototypeObject(constants, doc), mOwnedTemplate(std::move(templ)), mHost(host)
{
    // The base class reaches the template through this plain pointer; ownership stays with
    // mOwnedTemplate.
    mTemplate = mOwnedTemplate.get();
    mTemplate->SetDocument(doc, TRUE);
    mTemplate->SetLayer(doc != nullptr ? doc->GetCurrentLayer() : nullptr, TRUE);
    RebuildTurnout(mTemplate);
    mTemplate->SetTemplate(TRUE);
    // Bounds are worked out against the document's plan context, so this step is left out when
    // there is no document.
    if ((mMethodId == qvx::kKindPolygon || mMethodId == qvx::kKindMesh) && doc != nullptr)
        mTemplate->GetBounds(doc->PlanContext());
}

// Defined here, where WZObject.h is included, because destroying the owned template needs the
// complete type.
WZPrototypeDrawing::~WZPrototypeDrawing() = default;

// Does nothing unless this entry is the turnout one and the object offers the turnout interface,
// so callers can call it for any kind. It changes the object passed in and not the entry, which is
// why it can be const.
void WZPrototypeDrawing::RebuildTurnout(WZObject* turnout) const
{
    if (mMethodId != qvx::kKindTurnout)
        return;
    if (auto* t = dynamic_cast<ITurnoutTemplate*>(turnout))
        t->BuildFromData();
}

// A null object or one of another kind leaves the template as it was.
void WZPrototypeDrawing::SetTemplateFrom(const WZObject* object)
{
    if (object == nullptr || object->GetKind() != mTemplate->GetKind())
        return;
    mTemplate->CopyFrom(object);
    // Marked again after the copy, so the template keeps its mark whatever CopyFrom brings over
    // from a drawn object.
    mTemplate->SetTemplate(TRUE);
    RebuildTurnout(mTemplate);
}

// Makes the object for the current sub-item. The caller owns the result, which is null when the
// kind has no factory.
WZObject* WZPrototypeDrawing::MakeObject(IDocumentModel* doc) const
{
    // These point variations are returned as the factory made them: neither the template's
    // properties nor the steps below are applied.
    if (mMethodId == qvx::kKindPoint) {
        for (const PointVariation& v : kPointVariations) {
            if (v.subItem == mSubItem)
                return MakeOfKind(v.kind, doc);
        }
    }
    // Held by a smart pointer until the end, so an exception thrown while copying or rebuilding
    // does not leak the half-made object.
    std::unique_ptr<WZObject> object(MakeOfKind(mMethodId, doc));
    if (object == nullptr)
        return nullptr;
    object->CopyFrom(mTemplate);
    // Clears the mark after the copy, as the source is itself a template.
    object->SetTemplate(FALSE);
    object->SetDocument(doc, TRUE);
    // Comes after the copy and the document, so the turnout is built from the data the new object
    // now holds.
    RebuildTurnout(object.get());
    // The spline type follows the sub-item chosen now, and overrides whatever type the template's
    // copy carried.
    if (mMethodId == qvx::kKindSpline) {
        if (auto* spline = dynamic_cast<ISplineTemplate*>(object.get())) {
            spline->SetSplineType(SplineTypeOf(mSubItem));
            // The four route sub-items are the four combinations of two flags: 61 gives true and
            // false, 62 neither, 63 both, 64 false and true.
            if (mSubItem >= 61 && mSubItem <= 64)
                spline->SetRouteFlags(mSubItem == 61 || mSubItem == 63, mSubItem == 63 || mSubItem == 64);
        }
    }
    return object.release();
}

// Moves the template to the given document and its current layer before copying, because the
// document or layer may have changed since the entry was made. MakeObject sets the document on the
// new object but no layer, so the layer has to be on the template beforehand.
WZObject* WZPrototypeDrawing::CreateFromTemplate(IDocumentModel* doc)
{
    mTemplate->SetDocument(doc, TRUE);
    mTemplate->SetLayer(doc != nullptr ? doc->GetCurrentLayer() : nullptr, TRUE);
    // Running out of memory is reported as null, the same answer as a kind without a factory;
    // other exceptions pass through.
    try {
        return MakeObject(doc);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The data bar heads an entry's defaults with what it draws now: a point entry's way of drawing, a
// polygon's shape and a plant's species name the template.
void WZPrototypeDrawing::ShowTemplateNamedBySubItem()
{
    const bool named = mMethodId == qvx::kKindPoint || mMethodId == qvx::kKindPolygon ||
                       mMethodId == qvx::kKindSprite || mMethodId == qvx::kKindFractalPlant;
    // With objects selected the current object is left alone, so choosing a sub-item does not
    // displace the selection from the data bar.
    if (!named || mDocument == nullptr || !mDocument->mSelection.IsEmpty())
        return;
    // The template becomes the current object before the message is posted, so whoever handles the
    // message finds it in place.
    mDocument->SetCurrentObject(mTemplate, qvx::kReasonForcedRefresh);
    Services().PostToMainFrame(kMsgToolChanged, 0, reinterpret_cast<LPARAM>(mDocument), 0.0);
}

// Answers false when the prompt is cancelled and true otherwise, even for a number out of range,
// so a refused number still counts as a handled command. The template is not touched; the number
// goes to the plan view.
bool WZPrototypeDrawing::AskPolygonSides(IDocumentModel* doc) const
{
    IProgramServices& services = Services();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The prompt starts from the preferred number of sides, or from 24 without preferences, and
    // writes the user's answer back into this variable.
    int sides = prefs != nullptr ? prefs->mPolygonSides : 24;
    if (!services.PromptInteger(5148, sides))
        return false;
    // Both limits are allowed: 3 and 16384 pass, 2 and 16385 bring up the message.
    if (sides < qvx::kMinPolygonSides || sides > qvx::kMaxPolygonSides) {
        services.MessageBox("A polygon takes 3 to 16384 sides.", MB_OK | MB_ICONEXCLAMATION, 0);
        return true;
    }
    IDocWindows* windows = doc != nullptr ? services.WindowsOf(*doc) : nullptr;
    // Without an open plan view the number is dropped and the command still counts as handled.
    if (windows != nullptr && windows->IsOpen(DocWindow::PlanView))
        windows->Post(DocWindow::PlanView, qvx::kMsgPolygonSides, static_cast<WPARAM>(sides), 0);
    return true;
}

// The two commands are also the button commands of sub-item 34 in the polygon and mesh tables,
// 34047 and 34068. Each is tested together with its method, and everything else is answered false.
bool WZPrototypeDrawing::HandleSubCommand(int commandId, IDocumentModel* doc)
{
    if (mMethodId == qvx::kKindPolygon && commandId == qvx::kCmdSetPolygonSides)
        return AskPolygonSides(doc);
    if (mMethodId == qvx::kKindMesh && commandId == qvx::kCmdSetMeshDefaults) {
        if (doc != nullptr)
            Services().ShowMeshDefaultsDialog(*doc);
        // Handled even without a document, in which case no dialog appears.
        return true;
    }
    return false;
}

// The base call has to come first: it turns the command into mSubItem, which both branches below
// read.
void WZPrototypeDrawing::SelectByCommand(int commandId)
{
    WZPrototypeObject::SelectByCommand(commandId);
    if (mMethodId != qvx::kKindTurnout) {
        ShowTemplateNamedBySubItem();
        return;
    }
    // The position in kTurnoutSubItems is the number of the remembered record: sub-item 13 stands
    // third, so it loads record 2. A sub-item outside the list loads nothing, but the message is
    // still posted.
    for (int i = 0; i < 9; ++i) {
        if (kTurnoutSubItems[i] != mSubItem)
            continue;
        if (auto* turnout = dynamic_cast<ITurnoutTemplate*>(mTemplate)) {
            if (mHost != nullptr)
                turnout->TakeTurnoutData(mHost->RememberedTurnoutData(i));
        }
        // Unlike ShowTemplateNamedBySubItem, this does not look at the selection first, so the
        // turnout template becomes current even while objects are selected.
        if (mDocument != nullptr)
            mDocument->SetCurrentObject(mTemplate, qvx::kReasonForcedRefresh);
    }
    // Works without a document too, since Services then falls back to the null services.
    Services().PostToMainFrame(kMsgToolChanged, 0, reinterpret_cast<LPARAM>(mDocument), 0.0);
}
