/*
 * Keeps a turnout as lines and arcs in fixed slots, together with the design record they are built
 * from, and looks after its settings, copies, archive form and state record. Rebuild is the
 * centre: it gives the design to TurnoutGeometry and then marks the resulting parts as track
 * belonging to a turnout. Both ways of loading end in Rebuild, so the parts they read serve as its
 * starting point. A copy clones the source's parts and rebuilds only when they look incomplete.
 * Slots other than the main line and diverging leg depend on the design, so code that walks them
 * has to expect null.
 */
#include "track/turnout/WZTurnout.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"
#include "objects/WZGroupFile.h"
#include "platform/core/CArchive.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/turnout/TurnoutGeometry.h"

#include <cmath>

IMPLEMENT_SERIAL(WZTurnout, WZObject, 1)

namespace {

// Flag byte of the file form.
enum FileFlag : BYTE {
    kFileReversedA = 0x01,
    kFileReversedB = 0x02,
    kFileStandSideN = 0x04,
    kFileSymbol = 0x08,
    kFileSymbol2 = 0x10,
    kFileReverseTraffic = 0x20,
    kFileFrogOutside = 0x40,
    kFileFlexed = 0x80,
};

// Mask of the state record: parts present and four flags.
enum StateBit : unsigned int {
    // The main line and the diverging leg have no bit here, because WriteState refuses a turnout
    // that lacks either of them.
    kStateClosureCurve = 0x001,
    kStateLeadLine = 0x002,
    kStateDivergingLeg2 = 0x004,
    kStateClosureCurve2 = 0x008,
    kStateLeadLine2 = 0x010,
    kStateSlipPiece = 0x020,
    kStateSlipPiece2 = 0x040,
    kStateStandSideN = 0x080,
    kStateReverseTraffic = 0x100,
    kStateFrogOutside = 0x200,
    kStateFlexed = 0x400,
};

// The state record's part order after the main line and the diverging leg, with the mask bit of each.
struct StatePart {
    WZTurnout::Slot slot;
    unsigned int bit;
};
// WriteState and ReadState both walk this table, so its order is the byte order of the parts and
// has to stay the same on both sides. It does not follow the bit values: the lead line comes first
// although its bit is 0x002.
constexpr StatePart kStateParts[] = {{WZTurnout::kLeadLine, kStateLeadLine},
    {WZTurnout::kClosureCurve, kStateClosureCurve}, {WZTurnout::kDivergingLeg2, kStateDivergingLeg2},
    {WZTurnout::kClosureCurve2, kStateClosureCurve2}, {WZTurnout::kLeadLine2, kStateLeadLine2},
    {WZTurnout::kSlipPiece, kStateSlipPiece}, {WZTurnout::kSlipPiece2, kStateSlipPiece2}};

// Parts are lines and arcs only.
bool IsPartClass(const WZObject* o)
{
    if (o == nullptr)
        return false;
    const CRuntimeClass* c = o->GetRuntimeClass();
    // The class must match exactly; an object of a class derived from a line or an arc is refused
    // as well.
    return c == RUNTIME_CLASS(WZLine) || c == RUNTIME_CLASS(WZCircle);
}

// A null record is replaced by the document's first one, and through the reference the caller
// receives that choice too. Without a document the number is 0 and the record stays as it was.
int CutAndFillNumber(const IDocumentModel* doc, WZCutAndFill*& record)
{
    if (doc == nullptr)
        return 0;
    if (record == nullptr)
        record = doc->FirstCutAndFill();
    return doc->CutAndFillNumber(record);
}

} // namespace

WZTurnout::WZTurnout() : WZObject()
{
    InitSymbols();
    InitDefaults();
}

WZTurnout::WZTurnout(IDocumentModel* doc) : WZObject(doc)
{
    InitSymbols();
    mDoc = doc;
    InitDefaults();
    // Has to follow InitDefaults, which sets the cut-and-fill record to null.
    mCutAndFill = qvx::track::CurrentCutAndFill(doc);
    ApplyDocumentSymbolDefaults();
}

void WZTurnout::ApplyDocumentSymbolDefaults()
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    const CObject* look = doc != nullptr ? doc->DefaultSymbol() : nullptr;
    if (look == nullptr)
        return;
    mSymbol->TakeStyleFrom(*look);
    mSymbol2->TakeStyleFrom(*look);
}

WZTurnout::WZTurnout(const WZTurnout& source) : WZObject()
{
    // CopyFrom writes into the existing symbol objects, so they have to be made before it runs.
    InitSymbols();
    InitDefaults();
    CopyFrom(&source);
}

WZTurnout::~WZTurnout() = default;

void WZTurnout::InitSymbols()
{
    mSymbol = std::make_unique<WZSymbol>();
    mSymbol2 = std::make_unique<WZSymbol>();
}

void WZTurnout::InitDefaults()
{
    mKind = qvx::kKindTurnout;
    ClearParts();
    mCenter = mStart = mEnd = WZVector3();
    mRotation = 0.0;
    // The record's own defaults are metres; the name is that of the design they describe.
    mData = WZTurnoutData();
    mData.name = "NMRA #6";
    mBuiltClosureRadius = mBuiltClosureRadius2 = 0.0;
    mConnections.fill(nullptr);
    mFlags |= qvx::kFlagTrack;
    mStandReversedA = mStandReversedB = mLeftHand = mStandSideN = false;
    mAllowReverseTraffic = mPlacementFlip = mFrogOnOutsideRail = mFlexedStraight = false;
    // Works from mData, so it has to come after the design was reset above.
    ComputeFrogAngles();
    mCutAndFill = nullptr;
}

void WZTurnout::ClearParts()
{
    for (auto& part : mParts)
        part.reset();
}

// ------------------------------------------------------------------------------------------- settings

bool WZTurnout::SetLeftHand(bool on)
{
    // Types above 5 count as left-handed whatever is asked: SetLeftHand(false) on type 6 stores
    // and returns true. Callers should use the returned value, since the hand also selects the
    // part number and the label.
    mLeftHand = on || mData.type > 5;
    return mLeftHand;
}

void WZTurnout::SetPartNumber(const CString& part)
{
    (mLeftHand ? mData.partLeft : mData.partRight) = part;
}

WZSymbol* WZTurnout::GetLabelSymbol() const
{
    // The whole "or" is the condition: a left-hand turnout, or a right-hand one whose own label is
    // empty, shows the first symbol. GetPartNumber falls back to the left part number in the same
    // way.
    return mLeftHand || mSymbol2->mText.IsEmpty() ? mSymbol.get() : mSymbol2.get();
}

CString WZTurnout::GetPartNumber() const
{
    return mLeftHand || mData.partRight.IsEmpty() ? mData.partLeft : mData.partRight;
}

CString WZTurnout::TemplateDisplayName() const
{
    struct TypeName {
        int subItem;
        const char* name;
    };
    static constexpr TypeName kTypes[] = {{12, "Straight turnout"}, {51, "Snap turnout"}, {13, "Curved turnout"},
        {52, "Offset turnout"}, {14, "Wye turnout"}, {15, "3-way turnout"}, {29, "Crossing"}, {30, "Single-slip"},
        {31, "Double-slip"}};
    const int subItem = DrawingEntrySubItem();
    for (const TypeName& t : kTypes) {
        if (t.subItem == subItem)
            return CString(t.name);
    }
    return CString();
}

CString WZTurnout::GetLongName() const
{
    CString name;
    GetName(name);
    return name + " - " + GetPartNumber();
}

void WZTurnout::SetRouteState(int state)
{
    // Bit 0 is stand A and bit 1 is stand B, so 0 reverses neither, 2 only B and 3 both.
    mStandReversedA = (state & 1) != 0;
    mStandReversedB = (state & 2) != 0;
}

// ------------------------------------------------------------------------------------------- parts

WZLine* WZTurnout::NewLine(Slot slot, const WZVector3& start, const WZVector3& end)
{
    auto line = std::make_unique<WZLine>();
    line->SetEnds(start, end, FALSE);
    WZLine* made = line.get();
    std::unique_ptr<WZObject>& place = mParts[slot];
    // A replacement inherits the number and look of the part in the slot, so rebuilding does not
    // renumber the parts or lose their style. Only an empty slot asks the document for a new
    // number. These values must be read before the move below, which destroys the old part.
    if (place != nullptr) {
        made->SetNumber(place->GetNumber());
        made->SetWidth(place->GetWidth());
        made->SetStyleIndex(place->GetStyleIndex());
        made->SetColor(place->GetColor());
    } else if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(made, TRUE, nullptr);
    }
    made->SetDocument(mDoc, TRUE);
    made->SetLayer(mLayer, TRUE);
    place = std::move(line);
    made->RefreshPlanBounds();
    return made;
}

// Works like NewLine, but the arc comes back without a shape, so the caller has to give it one.
// The pointer returned is not owned by the caller, and it dangles once the slot is filled again or
// cleared.
WZCircle* WZTurnout::NewArc(Slot slot)
{
    auto arc = std::make_unique<WZCircle>();
    WZCircle* made = arc.get();
    std::unique_ptr<WZObject>& place = mParts[slot];
    if (place != nullptr) {
        made->SetNumber(place->GetNumber());
        made->SetWidth(place->GetWidth());
        made->SetStyleIndex(place->GetStyleIndex());
        made->SetColor(place->GetColor());
    } else if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(made, TRUE, nullptr);
    }
    made->SetDocument(mDoc, TRUE);
    made->SetLayer(mLayer, TRUE);
    place = std::move(arc);
    return made;
}

// Passing a record does more than calculate: it replaces the turnout's design. The comparison with
// mData avoids copying the design onto itself.
void WZTurnout::ComputeFrogAngles(const WZTurnoutData* record)
{
    if (record != nullptr && record != &mData)
        mData.CopyFrom(*record);
    mData.ComputeFrogAngles(mFrogAngle, mFrogAngle2);
}

// Looks at the end points only, not at an arc's radius. Empty slots are skipped, so a turnout
// without parts counts as finite.
bool WZTurnout::PartsAreFinite() const
{
    for (const auto& part : mParts) {
        if (part == nullptr)
            continue;
        const WZVector3& a = part->GetStartPoint();
        const WZVector3& b = part->GetEndPoint();
        for (double v : {a.x, a.y, a.z, b.x, b.y, b.z}) {
            if (!std::isfinite(v))
                return false;
        }
    }
    return true;
}

int WZTurnout::Rebuild(const WZTurnoutData* record, bool olderDocument)
{
    if (record != nullptr && record != &mData)
        mData.CopyFrom(*record);
    // The design itself is changed here: a zero or negative entry length becomes 1e-10, so that
    // the geometry has a positive length to work with.
    mData.entryLength = std::max(mData.entryLength, 1e-10);
    mData.entryLength2 = std::max(mData.entryLength2, 1e-10);
    const int result = TurnoutGeometry(*this, olderDocument).Build(mData);
    // Zero means the build succeeded. After a failure, a turnout that already has a main line
    // leaves at once, without the marking and plane steps below.
    if (result != 0) {
        if (mParts[kMainLine] != nullptr)
            return result;
        // A new turnout still needs parts: it stands as a straight one until the record is mended.
        WZTurnoutData straight(mData);
        straight.type = WZTurnoutData::Straight;
        // Only the local copy becomes straight. mData keeps the type that was asked for, and the
        // failure code is still returned, so the caller can tell that the parts do not match the
        // design.
        TurnoutGeometry(*this).Build(straight);
    }
    for (const auto& part : mParts) {
        if (part == nullptr)
            continue;
        part->SetTrack(TRUE, FALSE);
        part->SetTurnoutPart(TRUE);
    }
    ConformToPlaneOf(mParts[kMainLine].get(), false);
    RefreshPlanBounds();
    return result;
}

// Stores a radius for each route that has both a curve and a leg, and returns the second route's
// if there is one, otherwise the first's. It returns 0 for types from 6 up or when the first route
// has no curve or leg; a stored radius that was not reached keeps its old value.
double WZTurnout::ComputeRouteRadii()
{
    if (mData.type >= 6)
        return 0.0;
    const auto radius = [&](Slot curveSlot, Slot legSlot, double& built) {
        const auto* curve = dynamic_cast<const WZCircle*>(Part(curveSlot));
        const WZObject* leg = Part(legSlot);
        if (curve == nullptr || curve->GetKind() != qvx::kKindCircle || leg == nullptr)
            return false;
        const double r = curve->GetRadius();
        built = r;
        const double length = curve->Length2D();
        const WZVector3& s = GetStartPoint();
        if (length > 0.01) {
            const WZVector3 near = curve->NearestVertex(s);
            const double d0 = std::hypot(near.x - s.x, near.y - s.y);
            // Enlarges the radius by the straight track next to the curve, measured against the
            // curve's length. With a radius of 1.0, a curve of 0.29, a gap of 0.02 and a leg of
            // 0.08, this is 1 + 0.1 / 0.2 = 1.5. Curves of 0.01 or less skip it, which keeps the
            // divisor away from zero.
            built = r + r * (d0 + leg->Length2D()) / (length / 1.45);
        }
        // The circle touching the through route and the leg at the leg's end bounds it: seen from the
        // crossing X of the two centre lines, its radius is |X D| tan(half the angle between the
        // rays towards the main line's start and the leg's end D).
        const WZObject* main = Part(kMainLine);
        if (main == nullptr)
            return true;
        const WZVector3 d = leg->GetEndPoint();
        const WZVector3 b = leg->GetStartPoint();
        const WZVector3 ms = main->GetStartPoint();
        const WZVector3 me = main->GetEndPoint();
        const double lx = d.x - b.x;
        const double ly = d.y - b.y;
        const double mx = me.x - ms.x;
        const double my = me.y - ms.y;
        const double cross = mx * ly - my * lx;
        // Parallel centre lines have no crossing, so the estimate made above stands.
        if (std::fabs(cross) < 1e-18)
            return true;
        // Position of the crossing along the main line, 0 at its start and 1 at its end. It is not
        // limited to that range, because the extended lines may meet beyond either end.
        const double t = ((b.x - ms.x) * ly - (b.y - ms.y) * lx) / cross;
        const double xx = ms.x + t * mx;
        const double xy = ms.y + t * my;
        const double toMain = std::atan2(ms.y - xy, ms.x - xx);
        const double toLeg = std::atan2(d.y - xy, d.x - xx);
        // The remainder brings the difference into the range from -pi to pi. Directions of 3.1 and
        // -3.1 are thus about 0.083 apart, not 6.2.
        const double angle = std::fabs(std::remainder(toMain - toLeg, 2.0 * 3.141592653589793));
        const double best = std::hypot(d.x - xx, d.y - xy) * std::tan(angle / 2.0);
        // The bound counts only between the curve's own radius and the estimate. With a radius of
        // 1.0 and an estimate of 1.5, a bound of 1.14 is taken, while 0.9 or 1.8 leaves 1.5.
        if (best > r && best < built)
            built = best;
        return true;
    };
    if (!radius(kClosureCurve, kDivergingLeg, mBuiltClosureRadius))
        return 0.0;
    if (radius(kClosureCurve2, kDivergingLeg2, mBuiltClosureRadius2))
        return mBuiltClosureRadius2;
    return mBuiltClosureRadius;
}

int WZTurnout::CountParts() const
{
    int n = 0;
    for (const auto& part : mParts)
        n += part != nullptr ? 1 : 0;
    return n;
}

// Destroys the part, not just the link to it: after true is returned, the caller's pointer must
// not be used again. False means that the object is in none of the slots, which includes null.
bool WZTurnout::ForgetPart(const WZObject* object)
{
    for (auto& part : mParts) {
        if (part != nullptr && part.get() == object) {
            part.reset();
            return true;
        }
    }
    return false;
}

bool WZTurnout::IsOrOwns(const WZObject* object) const
{
    if (object == this)
        return true;
    for (const auto& part : mParts) {
        if (part != nullptr && part.get() == object)
            return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------- copies

void WZTurnout::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    const auto* other = dynamic_cast<const WZTurnout*>(source);
    // A source that is not a turnout gives its base fields only; the parts and the design stay as
    // they were.
    if (other == nullptr)
        return;
    mKind = qvx::kKindTurnout;
    mRotation = other->mRotation;
    mCenter = other->mCenter;
    mSymbol->CopyFrom(*other->mSymbol);
    mSymbol2->CopyFrom(*other->mSymbol2);
    mFrogAngle = other->mFrogAngle;
    mFrogAngle2 = other->mFrogAngle2;
    mStandReversedA = other->mStandReversedA;
    mStandReversedB = other->mStandReversedB;
    mStandSideN = other->mStandSideN;
    mAllowReverseTraffic = other->mAllowReverseTraffic;
    mFrogOnOutsideRail = other->mFrogOnOutsideRail;
    mFlexedStraight = other->mFlexedStraight;
    mLeftHand = other->mLeftHand;
    mBuiltClosureRadius = other->mBuiltClosureRadius;
    mBuiltClosureRadius2 = other->mBuiltClosureRadius2;
    mCutAndFill = other->mCutAndFill;
    std::copy(std::begin(other->mStandPointsA), std::end(other->mStandPointsA), std::begin(mStandPointsA));
    std::copy(std::begin(other->mStandPointsB), std::end(other->mStandPointsB), std::begin(mStandPointsB));
    // A copy starts unlinked: the source's neighbours are not joined to it.
    mConnections.fill(nullptr);
    int copied = 0;
    for (int i = 0; i < kSlots; ++i) {
        // The slot is emptied before the source's slot is read, so the source must not be this
        // turnout itself. Slots that are empty in the source end up empty here too.
        mParts[static_cast<size_t>(i)].reset();
        if (const WZObject* part = other->mParts[static_cast<size_t>(i)].get()) {
            mParts[static_cast<size_t>(i)].reset(part->CreateSame());
            ++copied;
        }
    }
    mData.CopyFrom(other->mData);
    // Three or more parts including a lead line are taken as complete and kept as cloned.
    // Otherwise types from 6 up also stay as they are, an offset turnout only has its radii
    // measured again, and the rest are built anew from the design, which is why mData is copied
    // first.
    if (copied >= 3 && mParts[kLeadLine] != nullptr)
        return;
    if (mData.type >= 6)
        return;
    if (mData.type == WZTurnoutData::Offset)
        ComputeRouteRadii();
    else
        Rebuild();
}

// ------------------------------------------------------------------------------------------- file form

void WZTurnout::ReadPart(CArchive& ar, Slot slot)
{
    // Only a new line or arc: a class is checked before anything is made, and an object stored
    // earlier in the file (which something else owns) is refused.
    UINT schema = 0;
    CRuntimeClass* type = qvx::ReadRecordClass(ar, schema);
    if (type != RUNTIME_CLASS(WZLine) && type != RUNTIME_CLASS(WZCircle))
        throw new CArchiveException(CArchiveException::badClass, "A turnout part is neither a line nor an arc.");
    std::unique_ptr<CObject> read(type->CreateObject());
    // The object enters the archive's table before its contents are read, the order in which
    // WriteObject numbers objects. Registering it later would shift the numbers of objects stored
    // inside it.
    ar.MapObject(read.get());
    ar.SetObjectSchema(schema);
    try {
        read->Serialize(ar);
    } catch (...) {
        // The archive's table already refers to the half-read object, so it goes to DropReadObject
        // instead of being deleted by the unique_ptr.
        qvx::DropReadObject(ar, read.release());
        throw;
    }
    auto* object = static_cast<WZObject*>(read.release());
    // Relies on mDoc, which LoadFrom sets before it reads the parts.
    if (object->GetNumber() <= 0 && mDoc != nullptr)
        mDoc->AssignObjectNumber(object, TRUE, nullptr);
    mParts[slot].reset(object);
}

void WZTurnout::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << mStart.x << mStart.y << mStart.z << mEnd.x << mEnd.y << mEnd.z;
        ar << mRotation;
        ar << static_cast<BYTE>(mLeftHand ? 1 : 0);
        const bool text = !mSymbol->mText.IsEmpty();
        const bool text2 = !mSymbol2->mText.IsEmpty();
        // The two symbol bits tell the reader whether a symbol record follows, so an empty label
        // takes no space in the file.
        const BYTE flags = static_cast<BYTE>((mStandReversedA ? kFileReversedA : 0) |
                                             (mStandReversedB ? kFileReversedB : 0) |
                                             (mStandSideN ? kFileStandSideN : 0) | (text ? kFileSymbol : 0) |
                                             (text2 ? kFileSymbol2 : 0) | (mAllowReverseTraffic ? kFileReverseTraffic : 0) |
                                             (mFrogOnOutsideRail ? kFileFrogOutside : 0) | (mFlexedStraight ? kFileFlexed : 0));
        ar << flags;
        if (text)
            mSymbol->Serialize(ar);
        if (text2)
            mSymbol2->Serialize(ar);
        mData.Serialize(ar);
        // These two go out without a presence byte and are read back unconditionally, so both have
        // to exist in a turnout that is saved.
        ar.WriteObject(mParts[kMainLine].get());
        ar.WriteObject(mParts[kDivergingLeg].get());
        // LoadFrom reads the slots in this same order, which differs from that of the state
        // record. Changing it here alone would put parts into the wrong slots.
        for (Slot slot : {kLeadLine, kClosureCurve, kDivergingLeg2, kLeadLine2, kClosureCurve2, kSlipPiece, kSlipPiece2}) {
            const WZObject* part = mParts[slot].get();
            ar << static_cast<BYTE>(part != nullptr ? 1 : 0);
            if (part != nullptr)
                ar.WriteObject(part);
        }
        // Saving can change the turnout: if it has no cut-and-fill record, the document's first
        // one is stored in mCutAndFill.
        ar << CutAndFillNumber(mDoc, mCutAndFill);
        return;
    }
    LoadFrom(ar);
}

void WZTurnout::LoadFrom(CArchive& ar)
{
    if (IDocumentModel* doc = qvx::DocumentOf(ar))
        mDoc = doc;
    const int v = qvx::FileVersionOf(ar);
    ClearParts();
    ar >> mStart.x >> mStart.y >> mStart.z;
    // Files before version 16 hold neither the end point nor the parts; for them the Rebuild at
    // the end makes the parts from the design.
    if (v >= 16)
        ar >> mEnd.x >> mEnd.y >> mEnd.z;
    BYTE hand = 0;
    BYTE flags = 0;
    if (v < 12) {
        ar >> mData.name >> mRotation >> hand >> flags;
        mLeftHand = hand != 0;
        mStandReversedA = (flags & kFileReversedA) != 0;
        mStandReversedB = (flags & kFileReversedB) != 0;
        double first = 0.0;
        double second = 0.0;
        ar >> mData.frogValue >> first >> second;
        // The oldest form split the entry length in two: 0.05 and 0.10 become 0.15.
        mData.entryLength = first + second;
        ar >> mData.normalLength >> mData.routingLength >> mData.radiusN >> mData.radiusR >> mData.cost;
        BYTE type = 0;
        BYTE isNumber = 0;
        ar >> type >> isNumber;
        static constexpr int kNewCode[] = {0, 2, 4, 5, 6, 7, 8};
        // Converts the old type codes 0 to 6: old 1 becomes 2 and old 6 becomes 8. A higher code
        // leaves the type unchanged.
        if (type < std::size(kNewCode))
            mData.type = kNewCode[type];
        mData.frogIsNumber = isNumber;
    } else {
        ar >> mRotation >> hand >> flags;
        mLeftHand = hand != 0;
        mStandReversedA = (flags & kFileReversedA) != 0;
        mStandReversedB = (flags & kFileReversedB) != 0;
        mStandSideN = (flags & kFileStandSideN) != 0;
        mAllowReverseTraffic = (flags & kFileReverseTraffic) != 0;
        mFrogOnOutsideRail = (flags & kFileFrogOutside) != 0;
        mFlexedStraight = (flags & kFileFlexed) != 0;
        if ((flags & kFileSymbol) != 0)
            ReadOldOrNewSymbol(ar, v, flags);
        // The version test is needed because before version 98 this bit was part of the label's
        // placement. Without it, bytes of the design would be read as a second symbol.
        if ((flags & kFileSymbol2) != 0 && v >= 105)
            mSymbol2->Serialize(ar);
        mData.Serialize(ar);
    }
    mData.entryLength = std::max(mData.entryLength, 0.0001);
    mData.entryLength2 = std::max(mData.entryLength2, 0.0001);
    if (v >= 16) {
        ReadPart(ar, kMainLine);
        ReadPart(ar, kDivergingLeg);
        BYTE present = 1;
        // From version 33 a byte says whether a lead line follows. Before that it follows from the
        // type: a crossing has none, the other types do.
        if (v >= 33)
            ar >> present;
        else
            present = mData.type != WZTurnoutData::Crossing ? 1 : 0;
        if (present != 0)
            ReadPart(ar, kLeadLine);
        for (Slot slot : {kClosureCurve, kDivergingLeg2, kLeadLine2, kClosureCurve2}) {
            ar >> present;
            if (present != 0)
                ReadPart(ar, slot);
        }
        // Measures the curves and legs as they were stored, so it has to come after they have been
        // read.
        ComputeRouteRadii();
        if (v >= 30) {
            for (Slot slot : {kSlipPiece, kSlipPiece2}) {
                ar >> present;
                if (present != 0)
                    ReadPart(ar, slot);
            }
        }
        // An early library design had a closure radius that did not fit.
        if (v <= 123 && mData.type == WZTurnoutData::Straight && mData.name == "Atlas #4 turnout" &&
            std::fabs(mData.closureRadius - 0.4826) <= 1e-6)
            mData.closureRadius = 0.4572;
    }
    if (v >= 97) {
        int number = 0;
        ar >> number;
        mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
    } else {
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
    }
    // Rebuild raises this zero to 1e-10, so the entry all but disappears instead of keeping the
    // floor of 0.0001 set above.
    if (v < 121 && mData.type == WZTurnoutData::Snap)
        mData.entryLength = 0.0;
    // The result is not looked at, so loading goes on even when the design cannot be built. A
    // turnout that brought no parts then stands as a straight one.
    Rebuild(nullptr, v < 189);
}

void WZTurnout::ReadOldOrNewSymbol(CArchive& ar, int version, BYTE flags)
{
    if (version >= 98) {
        mSymbol->Serialize(ar);
        return;
    }
    // Before labels had a record of their own: the text, with its placement in the flag byte.
    CString text;
    ar >> text;
    mSymbol->SetOlderLabel(text, (flags & 0x10) != 0, (flags & 0x20) != 0, (flags & 0x40) != 0);
}

// ------------------------------------------------------------------------------------------- state record

int WZTurnout::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    // Cuts the buffer back to its length on entry, so a failed write leaves no partial record
    // behind earlier data.
    const auto fail = [&] {
        buffer.Truncate(before);
        return 0;
    };
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker) || !mData.WriteState(buffer))
        return fail();
    if (!mSymbol->WriteState(buffer) || !mSymbol2->WriteState(buffer))
        return fail();
    const auto bit = [](bool on, unsigned int value) { return on ? value : 0u; };
    unsigned int mask = bit(mStandSideN, kStateStandSideN) | bit(mAllowReverseTraffic, kStateReverseTraffic) |
                        bit(mFrogOnOutsideRail, kStateFrogOutside) | bit(mFlexedStraight, kStateFlexed);
    // The mask goes out ahead of the parts, because the reader needs it to know which of them
    // follow.
    for (const StatePart& p : kStateParts)
        mask |= mParts[p.slot] != nullptr ? p.bit : 0;
    bool ok = buffer.PushDouble(mCenter.x) && buffer.PushDouble(mCenter.y) && buffer.PushDouble(mCenter.z) &&
              buffer.PushDouble(mFrogAngle) && buffer.PushDouble(mFrogAngle2) && buffer.PushDouble(mRotation) &&
              buffer.PushDouble(mBuiltClosureRadius) && buffer.PushDouble(mBuiltClosureRadius2) &&
              buffer.PushByte(mStandReversedA ? 1 : 0) && buffer.PushByte(mStandReversedB ? 1 : 0) &&
              buffer.PushByte(mLeftHand ? 1 : 0) && buffer.PushUInt(mask);
    if (!ok || mParts[kMainLine] == nullptr || mParts[kDivergingLeg] == nullptr)
        return fail();
    ok = mParts[kMainLine]->WriteState(buffer, 1, 1) && mParts[kDivergingLeg]->WriteState(buffer, 1, 1);
    for (const StatePart& p : kStateParts) {
        if (ok && mParts[p.slot] != nullptr)
            ok = mParts[p.slot]->WriteState(buffer, 1, 1);
    }
    // The method is const, so the lookup works on a local pointer, and a record it chose for a
    // null one is stored back through the cast.
    WZCutAndFill* cut = mCutAndFill;
    ok = ok && buffer.PushInt(CutAndFillNumber(mDoc, cut));
    const_cast<WZTurnout*>(this)->mCutAndFill = cut;
    return ok ? 1 : fail();
}

const BYTE* WZTurnout::ReadState(const BYTE* pos, const BYTE* end)
{
    // Read into a scratch turnout first: a record cut short or holding a wrong part changes nothing.
    WZTurnout scratch;
    scratch.mDoc = mDoc;
    scratch.mLayer = mLayer;
    const BYTE* p = scratch.WZObject::ReadState(pos, end);
    p = p != nullptr ? scratch.mData.ReadState(p, end) : nullptr;
    p = p != nullptr ? scratch.mSymbol->ReadState(p, end) : nullptr;
    p = p != nullptr ? scratch.mSymbol2->ReadState(p, end) : nullptr;
    BYTE reversedA = 0;
    BYTE reversedB = 0;
    BYTE hand = 0;
    unsigned int mask = 0;
    // The position is tested once after the whole run, which relies on each reader passing a null
    // position on.
    p = ReadDouble(p, end, scratch.mCenter.x);
    p = ReadDouble(p, end, scratch.mCenter.y);
    p = ReadDouble(p, end, scratch.mCenter.z);
    p = ReadDouble(p, end, scratch.mFrogAngle);
    p = ReadDouble(p, end, scratch.mFrogAngle2);
    p = ReadDouble(p, end, scratch.mRotation);
    p = ReadDouble(p, end, scratch.mBuiltClosureRadius);
    p = ReadDouble(p, end, scratch.mBuiltClosureRadius2);
    p = ReadByte(p, end, reversedA);
    p = ReadByte(p, end, reversedB);
    p = ReadByte(p, end, hand);
    p = ReadUInt(p, end, mask);
    if (p == nullptr)
        return nullptr;
    const auto readPart = [&](Slot slot) {
        WZObject* object = nullptr;
        BOOL last = FALSE;
        bool failed = false;
        const BYTE* after = CreateObjectOfKind(p, end, WZVector3(), mDoc, &object, &last, &failed);
        // Taken into ownership before the checks, so a part that is refused is deleted on return.
        std::unique_ptr<WZObject> owned(object);
        if (failed || after == nullptr || !IsPartClass(object))
            return false;
        scratch.mParts[slot] = std::move(owned);
        p = after;
        return true;
    };
    if (!readPart(kMainLine) || !readPart(kDivergingLeg))
        return nullptr;
    for (const StatePart& part : kStateParts) {
        if ((mask & part.bit) != 0 && !readPart(part.slot))
            return nullptr;
    }
    int cutNumber = 0;
    p = ReadInt(p, end, cutNumber);
    if (p == nullptr)
        return nullptr;
    // Whole: take it over.
    const WZVector3 start = scratch.mStart;
    const WZVector3 endPoint = scratch.mEnd;
    WZObject::CopyFrom(&scratch);
    mStart = start;
    mEnd = endPoint;
    mKind = qvx::kKindTurnout;
    mData.CopyFrom(scratch.mData);
    // The symbols and parts are moved, not copied, and scratch must not be used as a turnout after
    // this.
    mSymbol = std::move(scratch.mSymbol);
    mSymbol2 = std::move(scratch.mSymbol2);
    mCenter = scratch.mCenter;
    mFrogAngle = scratch.mFrogAngle;
    mFrogAngle2 = scratch.mFrogAngle2;
    mRotation = scratch.mRotation;
    mBuiltClosureRadius = scratch.mBuiltClosureRadius;
    mBuiltClosureRadius2 = scratch.mBuiltClosureRadius2;
    mStandReversedA = reversedA != 0;
    mStandReversedB = reversedB != 0;
    mLeftHand = hand != 0;
    mStandSideN = (mask & kStateStandSideN) != 0;
    mAllowReverseTraffic = (mask & kStateReverseTraffic) != 0;
    mFrogOnOutsideRail = (mask & kStateFrogOutside) != 0;
    mFlexedStraight = (mask & kStateFlexed) != 0;
    mParts = std::move(scratch.mParts);
    mConnections.fill(nullptr);
    // Comes before Rebuild because NewLine and NewArc hand mDoc to the parts they make, and the
    // parts taken from scratch need the document too.
    SetDocument(mDoc, TRUE);
    Rebuild();
    ConformToPlaneOf(mParts[kMainLine].get(), false);
    // The record holds a number, not a pointer, so the cut-and-fill record is looked up in this
    // turnout's own document.
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(cutNumber) : nullptr;
    return p;
}

void WZTurnout::SetDocument(IDocumentModel* doc, BOOL all)
{
    mDoc = doc;
    // Without all, only the turnout's own pointer changes and the parts keep their document.
    if (!all)
        return;
    for (Slot slot : {kMainLine, kClosureCurve, kDivergingLeg, kLeadLine, kClosureCurve2, kDivergingLeg2, kLeadLine2,
                      kSlipPiece, kSlipPiece2}) {
        if (mParts[slot] != nullptr)
            mParts[slot]->SetDocument(doc, TRUE);
    }
}

WZLayer* WZTurnout::SetLayer(WZLayer* layer, BOOL recurse)
{
    // The layer returned is the turnout's own previous one. The parts follow to the new layer
    // whatever recurse says; it is merely passed on to them.
    WZLayer* previous = WZObject::SetLayer(layer, recurse);
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->SetLayer(layer, recurse);
    }
    return previous;
}

// ------------------------------------------------------------------------------------------- registration

void RegisterTurnoutKind()
{
    // Uses the constructor that takes a document, so a turnout made this way starts with the
    // document's current cut-and-fill record and default symbol style.
    RegisterObjectFactory(qvx::kKindTurnout, [](IDocumentModel* d) -> WZObject* { return new WZTurnout(d); });
}
