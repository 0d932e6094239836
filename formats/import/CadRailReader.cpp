/*
 * Imports a CadRail drawing into an empty document while holding the document lock. The file is
 * parsed into plain records, CadRailBuild turns these into layers, then objects, then groups, and
 * AddToDocument hands the result over. Layers enter the document as soon as the build starts,
 * whereas objects stay with the build until the handover. Groups refer to objects by the file's
 * numbers, so the objects are made before the first group, and fresh numbers are given only at the
 * end. A drawing that fails to parse is still imported as far as it was read, and then reported.
 */
#include "formats/import/CadRailReader.h"

#include "codecs/ModelFile.h"
#include "document/CDocInfo.h"
#include "formats/import/CadRailFormat.h"
#include "foundation/Locks.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "platform/core/MessageBox.h"
#include "scenery/text/WZText.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>
#include <map>
#include <vector>

namespace qvx {
namespace {

// Compared after scaling; only binary drawings have short lines and small arcs dropped by it.
constexpr double kShortest = 0.0001;
// Binary drawings sit this far below the plan's origin once imported.
constexpr double kBinaryShiftY = -40.0;

int ObjectKindOf(CadRailItemKind kind)
{
    switch (kind) {
    case CadRailItemKind::Line: return kKindLine;
    case CadRailItemKind::Arc: return kKindCircle;
    case CadRailItemKind::Point: return kKindPoint;
    case CadRailItemKind::Text: return kKindText;
    }
    return kKindAny;
}

// The drawing's layers: the first is the document's first layer, the others are appended.
std::vector<WZLayer*> MakeCadRailLayers(const CadRailDrawing& drawing, CDocInfo& doc)
{
    std::vector<WZLayer*> layers;
    for (std::size_t i = 0; i < drawing.layers.size(); ++i) {
        WZLayer* layer = nullptr;
        // Index 0 takes over and renames the document's first layer, so no unused layer is left in
        // front of the imported ones.
        if (i == 0 && !doc.mLayers.IsEmpty()) {
            layer = static_cast<WZLayer*>(doc.mLayers.GetHead());
        } else {
            layer = new WZLayer();
            doc.AddLayer(nullptr, layer, true);
        }
        layer->mName = drawing.layers[i].name;
        if (drawing.layers[i].hasColour)
            layer->mColor = drawing.layers[i].colour;
        layers.push_back(layer);
    }
    return layers;
}

WZObject* MakeCadRailArc(const CadRailItem& item, double scale, CDocInfo& doc, bool binary)
{
    const double radius = item.radius * scale;
    // Text drawings keep any arc with a positive radius. The negated comparisons also refuse NaN.
    if (binary ? !(radius >= kShortest) : !(radius > 0.0))
        return nullptr;
    auto* arc = new WZCircle(&doc);
    arc->mStart = item.start * scale;
    arc->mEnd = item.end * scale;
    arc->mArcRadius = radius;
    arc->mStartAngle = item.startAngle;
    arc->mEndAngle = item.endAngle;
    // The centre lies one radius back from the start point along the start angle, in radians:
    // radius 10, angle 0 and start (30, 5) give (20, 5).
    arc->mArcCenter = WZVector3(arc->mStart.x - radius * std::cos(item.startAngle),
        arc->mStart.y - radius * std::sin(item.startAngle), arc->mStart.z);
    return arc;
}

// The file gives a text's baseline point; the text object is placed by its top-left corner.
WZObject* MakeCadRailText(const CadRailItem& item, double scale, CDocInfo& doc)
{
    auto* text = new WZText(&doc);
    text->mSingleLine = true;
    text->SetText(item.text);
    if (!item.font.IsEmpty())
        text->SetFontName(item.font);
    // The corner is one text height above the baseline, y growing upwards: with scale 0.5, y 100
    // and height 20 give 50 + 10 = 60.
    text->mStart = item.start * scale + WZVector3(0.0, item.height * scale, 0.0);
    text->SetSize(item.height * scale);
    text->EstimateBox();
    return text;
}

// Gives the caller a new object to own, or null when the item is too small to keep; AddItem then
// leaves it out of the indexes, so groups cannot find it.
WZObject* MakeCadRailObject(const CadRailItem& item, double scale, CDocInfo& doc, bool binary)
{
    switch (item.kind) {
    case CadRailItemKind::Line: {
        const WZVector3 start = item.start * scale;
        const WZVector3 end = item.end * scale;
        if (binary && !(WZVector3::Distance(start, end) >= kShortest))
            return nullptr;
        return new WZLine(start, end, &doc);
    }
    case CadRailItemKind::Arc: return MakeCadRailArc(item, scale, doc, binary);
    case CadRailItemKind::Point: {
        auto* point = new WZPoint(&doc);
        point->mStart = point->mEnd = item.start * scale;
        return point;
    }
    case CadRailItemKind::Text: return MakeCadRailText(item, scale, doc);
    }
    return nullptr;
}

// Positions in the top-level list of the objects of one key; those before next are taken.
struct CadRailSlots {
    std::vector<std::size_t> at;
    std::size_t next = 0;
};

// Builds the objects and groups outside the document, so the import enters it as one undo step.
class CadRailBuild {
public:
    CadRailBuild(CDocInfo& doc, const CadRailDrawing& drawing, double scale) : mDoc(doc), mDrawing(drawing)
    {
        // The order matters: AddItem needs the layers, AddGroup takes from the finished objects,
        // and a later group may copy members of an earlier one.
        mLayers = MakeCadRailLayers(drawing, doc);
        for (const CadRailItem& item : drawing.items)
            AddItem(item, scale);
        for (const CadRailGroup& group : drawing.groups)
            AddGroup(group);
    }
    ~CadRailBuild()
    {
        // Deletes only what was not handed over, since AddToDocument empties mTop first. Deleting
        // a null entry does nothing.
        for (WZObject* object : mTop)
            delete object;
    }
    CadRailBuild(const CadRailBuild&) = delete;
    CadRailBuild& operator=(const CadRailBuild&) = delete;

    // Hands every object to the document with a fresh number.
    void AddToDocument()
    {
        std::vector<WZObject*> objects;
        objects.swap(mTop);
        // Nulls go first, so that the test for the last record below sees the true end of the
        // list.
        std::erase(objects, nullptr);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            WZObject* object = objects[i];
            if (mDrawing.binary) {
                // The shift comes after scaling, so it is the same distance whatever the scale.
                // The bounds taken while building are older than the move, hence the new
                // GetBounds.
                object->Translate2D(0.0, kBinaryShiftY);
                object->GetBounds(mDoc.PlanContext());
            }
            mDoc.AssignObjectNumber(object, TRUE, nullptr);
            mDoc.AddObject(object, TRUE, TRUE);
            // All but the last record say the step goes on: the import undoes as one.
            mDoc.RecordChange(nullptr, object, i + 1 < objects.size() ? TRUE : FALSE);
        }
    }

private:
    WZLayer* LayerAt(int index) const
    {
        if (mLayers.empty())
            return mDoc.mCurrentLayer;
        return index >= 0 && static_cast<std::size_t>(index) < mLayers.size() ? mLayers[index] : mLayers.front();
    }

    void AddItem(const CadRailItem& item, double scale)
    {
        WZObject* object = MakeCadRailObject(item, scale, mDoc, mDrawing.binary);
        if (object == nullptr)
            return;
        object->SetLayer(LayerAt(item.layer), FALSE);
        object->SetStyleIndex(item.style);
        object->SetTrack(FALSE, FALSE);
        // The file's number must be set before IndexTop, which uses it as the key.
        object->SetNumber(item.number);
        object->GetBounds(mDoc.PlanContext());
        IndexTop(object);
    }

    // A top-level object of the kind and number moves into the group; else a copy of the first match
    // inside an earlier group joins it. Both lookups go through indexes: a file may name many members.
    WZObject* TakeMember(const CadRailMember& member)
    {
        if (member.number == 0)
            return nullptr;
        const int kind = member.anyKind ? kKindAny : ObjectKindOf(member.kind);
        CadRailSlots* slots = nullptr;
        if (member.anyKind) {
            auto it = mTopByNumber.find(member.number);
            slots = it == mTopByNumber.end() ? nullptr : &it->second;
        } else {
            auto it = mTopByKind.find({kind, member.number});
            slots = it == mTopByKind.end() ? nullptr : &it->second;
        }
        if (slots != nullptr) {
            // An earlier reference may have taken an object already, leaving null in mTop. With
            // one number at positions 3 and 9, the first reference takes 3 and the second 9. next
            // only moves forward, so repeated lookups do not scan the same slots again.
            while (slots->next < slots->at.size() && mTop[slots->at[slots->next]] == nullptr)
                ++slots->next;
            if (slots->next < slots->at.size()) {
                WZObject* object = mTop[slots->at[slots->next]];
                mTop[slots->at[slots->next]] = nullptr;
                return object;
            }
        }
        const WZObject* inside = nullptr;
        if (member.anyKind) {
            auto it = mInsideByNumber.find(member.number);
            inside = it == mInsideByNumber.end() ? nullptr : it->second;
        } else {
            auto it = mInsideByKind.find({kind, member.number});
            inside = it == mInsideByKind.end() ? nullptr : it->second;
        }
        if (inside == nullptr)
            return nullptr;
        // The original stays in its group, so an object named by two groups ends up in both, the
        // second time as a copy.
        WZObject* copy = inside->CreateSame();
        copy->SetNumber(0); // numbered with the rest when the import enters the document
        return copy;
    }

    // Both indexes hold positions, not pointers, so an object taken through one reads as null
    // through the other. Groups bypass this method and so never become members of other groups.
    void IndexTop(WZObject* object)
    {
        const std::size_t at = mTop.size();
        mTop.push_back(object);
        mTopByKind[{object->GetKind(), object->GetNumber()}].at.push_back(at);
        mTopByNumber[object->GetNumber()].at.push_back(at);
    }

    // Members become findable inside once their group is in the top-level list.
    void IndexInside(const WZGroup& group)
    {
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
            auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
            // Copies made by TakeMember carry number 0 and are passed over, so lookups keep
            // leading to the original; try_emplace likewise keeps the first match.
            if (member->GetNumber() == 0)
                continue;
            mInsideByKind.try_emplace({member->GetKind(), member->GetNumber()}, member);
            mInsideByNumber.try_emplace(member->GetNumber(), member);
        }
    }

    void AddGroup(const CadRailGroup& record)
    {
        auto* group = new WZGroup(&mDoc);
        group->SetName(record.name);
        std::map<int, int> perLayer;
        for (const CadRailMember& member : record.members) {
            WZObject* object = TakeMember(member);
            if (object == nullptr)
                continue;
            group->AddMember(object);
            ++perLayer[LayerIndexOf(object)];
        }
        if (group->Members().IsEmpty()) {
            delete group;
            return;
        }
        // The layer most members lie on; the lowest among equals (the map runs upwards).
        int best = 0, bestCount = 0;
        // The strict comparison keeps the earlier layer on a tie: two members each on layers 2 and
        // 5 choose 2.
        for (const auto& [layer, count] : perLayer) {
            if (count > bestCount) {
                best = layer;
                bestCount = count;
            }
        }
        group->SetLayer(LayerAt(best), FALSE);
        group->GetBounds(mDoc.PlanContext());
        mTop.push_back(group);
        IndexInside(*group);
    }

    int LayerIndexOf(const WZObject* object) const
    {
        for (std::size_t i = 0; i < mLayers.size(); ++i)
            if (mLayers[i] == object->GetLayer())
                return static_cast<int>(i);
        return 0;
    }

    CDocInfo& mDoc;
    // Held by reference, so the drawing must outlive the build; CadRailReader declares it first.
    const CadRailDrawing& mDrawing;
    std::vector<WZLayer*> mLayers;
    // Objects outside the document in their order; null where one moved into a group.
    std::vector<WZObject*> mTop;
    std::map<std::pair<int, int>, CadRailSlots> mTopByKind;
    std::map<int, CadRailSlots> mTopByNumber;
    std::map<std::pair<int, int>, const WZObject*> mInsideByKind;
    std::map<int, const WZObject*> mInsideByNumber;
};

int RefuseCadRail(CDocInfo& doc, int id, const char* text)
{
    doc.Services().MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    return id;
}

} // namespace

int CadRailReader(double scale, const std::string& path, CDocInfo& doc)
{
    static constexpr char kBadFormat[] = "CadRail document is not in the proper format.";
    CInScopeLock lock(&doc.mDocumentMutex);
    if (!doc.mObjects.IsEmpty())
        return RefuseCadRail(doc, kCadRailDocumentNotEmpty,
            "Your document must be empty to accept an import.\nPlease create a new document for the "
            "import.");
    std::string bytes, error;
    // The negated comparison also catches a NaN scale. A bad scale and an unreadable file give the
    // same message.
    if (!(scale > 0.0) || !std::isfinite(scale) || !ReadModelFile(path, bytes, error))
        return RefuseCadRail(doc, kCadRailBadFormat, kBadFormat);
    CadRailDrawing drawing;
    // The result is acted on only at the end, so the readable part is in the document before the
    // message appears. When the parse yields no records, the build adds no layers or objects.
    const bool sound = ParseCadRail(bytes, drawing);
    CadRailBuild build(doc, drawing, scale);
    build.AddToDocument();
    doc.RecomputeExtents(TRUE);
    doc.UpdateAllViews(0, nullptr);
    if (!sound)
        return RefuseCadRail(doc, kCadRailBadFormat, kBadFormat);
    return 0;
}

} // namespace qvx
