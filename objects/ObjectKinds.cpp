/*
 * Turns kind numbers and string ids into display text. KindText finds the id for a kind and reads
 * it through ObjectText, or falls back to the built-in name when the kind has no id. ObjectText
 * first makes sure the default texts are in the shared string table. Defaults fill gaps only, so a
 * text already in the table wins.
 */
#include "objects/ObjectKinds.h"

#include "platform/core/StringTable.h"

#include <mutex>

namespace qvx {

namespace {

// The position in the array is the kind number, so inserting or reordering a name shifts the kinds
// after it.
const char* const kKindNames[kKindTableSize] = {
    "Previous", "Line", "Circle", "Spiral", "Point", "Group", "Text", "Handle", "Origin", "Helix",
    "Reference point", "Polygon", "Light", "Camera", "Selector", "Copier", "Parallel", "Aligner", "Traveler",
    "TravelerCrooked", "ZoomIn", "ZoomBack", "ZoomForward", "ZoomOut", "ZoomToMin", "ZoomToFavorite",
    "ZoomSetFavorite", "ConnectDirect", "ConnectEasement", "ConnectDirectFixed", "ConnectEasementFixed",
    "ConnectEnds", "ConnectSetRadius", "Turnout", "ConnectCrossover", "ConnectTurnout", "ZoomFullPage",
    "ConnectPolygons", "ConnectTerrain", "Fractal plant", "Image", "Mesh", "Tunnel Opening", "Bitmap tree",
    "Turnout Point", "ConnectSCurve", "ConnectSCurveFixed", "ViewPoint", "Clothoid", "Eyedropper", "Paintbucket",
    "Paintbucket fill", "Paintbucket back", "Math", "Cubic spline", "Track", "Water", "Vindral",
    "ConnectVindral", "ConnectVindralFixed", "OBJ", "Grid", "ConnectVindralEasemenAt",
    "ConnectVindralEasementFixedAt", "ConnectGrade", "ConnectGradeFixed", "ConnectVindralEasement",
    "ConnectVindralEaementFixed", "ConnectVindralBetweenEnds"};

struct KindId {
    int kind;
    unsigned int id;
};

// Covers only some kinds. Image, kind 40, has text 5303, while Turnout, kind 33, has no entry and
// shows its built-in name. Each kind listed here must be a valid index into kKindNames, because
// the default fill uses it unchecked.
const KindId kKindIds[] = {{0, 5366}, {1, 5367}, {2, 5368}, {3, 5114}, {4, 5115}, {5, 5369}, {6, 5370},
    {7, 5371}, {8, 5372}, {9, 5373}, {10, 5374}, {11, 5375}, {12, 5376}, {13, 5377}, {40, 5303}, {41, 5302},
    {42, 5304}, {43, 5321}, {44, 5511}, {47, 5510}, {48, 5145}, {53, 5622}, {54, 5623}, {55, 5648}, {56, 5647}};

} // namespace

const char* BuiltInKindName(int kind)
{
    // An unknown kind gives an empty string rather than null, so a CString can be built from the
    // result.
    if (kind < 0 || kind >= kKindTableSize)
        return "";
    return kKindNames[kind];
}

unsigned int KindTextId(int kind)
{
    for (const KindId& k : kKindIds) {
        if (k.kind == kind)
            return k.id;
    }
    // Zero stands for no text, so it cannot serve as a real id in the table.
    return 0;
}

CString KindText(int kind)
{
    const unsigned int id = KindTextId(kind);
    return id == 0 ? CString(BuiltInKindName(kind)) : ObjectText(id);
}

CString ObjectText(unsigned int id)
{
    // Must come before the lookup, or a default text could be missing on first use.
    EnsureObjectStrings();
    CString text;
    StringTable::Lookup(id, text);
    return text;
}

void EnsureObjectStrings()
{
    static std::once_flag once;
    // Runs once per process, and threads arriving meanwhile wait until the table is filled.
    // Nothing inside may call ObjectText or KindText, since entering the same once_flag again
    // would deadlock.
    std::call_once(once, [] {
        for (const KindId& k : kKindIds) {
            if (!StringTable::Contains(k.id))
                StringTable::Set(k.id, CString(kKindNames[k.kind]));
        }
        // Some ids here also belong to kinds above; the Contains check skips them the second time.
        // Texts holding %d and %s are format strings, so their placeholders must keep the order in
        // which callers pass the arguments.
        const std::pair<unsigned int, const char*> extra[] = {{5302, "Mesh"}, {5303, "Image"},
            {5304, "Tunnel Opening"}, {5321, "Bitmap tree"}, {5511, "Turnout Point"}, {5510, "ViewPoint"},
            {5116, "defaults"}, {5117, "Contour line"}, {5118, "Terrain sheet"}, {5119, "Contour plane"},
            {5120, "Coupler"}, {5316, "Polyline"}, {5349, "This step cannot be Undone"},
            {5364, "The value in the field is not valid."},
            {5108, "There are too many nested groups.\nYou may not open this one."},
            {5624, "%d duplicate object%s found and fixed.\n"}, {5676, "%d object number%s changed.\n"},
            {5457, "You may press Ctrl+Alt+E to select the objects with duplicate numbers."},
            {5674, "\nPlease save the file under a new name. If this happens again, please report it."},
            {5649, "Rounded spline"}, {5650, "MA spline"}, {5684, "Vindral Easement"}, {5651, "Vindral Route"},
            {5652, "Vindral Curve"}};
        for (const auto& [id, text] : extra) {
            if (!StringTable::Contains(id))
                StringTable::Set(id, CString(text));
        }
    });
}

} // namespace qvx
