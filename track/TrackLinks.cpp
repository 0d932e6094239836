// The document's track work lists and the links between track ends that meet, the neighbour
// numbers among selected pieces and end heights carried over to touching pieces.

#include "track/TrackWork.h"

#include "document/CDocInfo.h"

#include "objects/ByteBuffer.h"
#include "objects/EditInterfaces.h"
#include "objects/Undo.h"
#include "objects/WZLayer.h"
#include "track/KindChecks.h"
#include "track/TrackJoin.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// Limits on squared distances, which spares the square root: 1e-16 stands for 1e-8 m, ten times
// tighter than the 1e-7 m of kEndsMeetSq.
constexpr double kSamePointSq = 1e-16;
constexpr double kEndsMeetSq = 1e-14;
constexpr double kAngleMatch = 0.001;
// Greater than any height difference in a plan, so the height test in LinkPair passes for every
// pair of finite heights.
constexpr double kAnyHeight = 9999999999.9;
// Ends meet within 1e-7 m in plan, so a neighbour is always in the same or an adjacent cell.
constexpr double kCellSize = 0.01;
// Below the largest long long (about 9.2e18), so the conversion in EndGrid::Cell stays defined and
// adding or subtracting one for a neighbouring cell cannot overflow.
constexpr double kCellLimit = 4e18;

// Null for an object that does not implement the interface; PiecesOf then makes PlainEnds for it.
qvx::ITrackEnds* EndsOf(WZObject* o)
{
    return dynamic_cast<qvx::ITrackEnds*>(o);
}

// The object's state record: whether an edit changed anything at all.
std::vector<BYTE> StateOf(const WZObject& o)
{
    // The bytes are copied out because the buffer ends with this call; SnapNeighbourEnds compares
    // the copies taken before and after an edit.
    ByteBuffer buffer;
    o.WriteState(buffer, 0, 0);
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

using qvx::track::IsKind;

// Circles, helices, tracks and curves whose ends coincide link to themselves.
bool IsClosedLoop(WZObject& o, const qvx::ITrackEnds& ends)
{
    const int kind = o.GetKind();
    if (kind != qvx::kKindCircle && kind != qvx::kKindHelix && kind != qvx::kKindTrack && kind != qvx::kKindCurve)
        return false;
    // Measured in space and not in plan, so a helix whose ends lie one above the other does not
    // count as closed.
    return WZVector3::DistanceSq(ends.GetEndPointAt(0), ends.GetEndPointAt(1)) < kSamePointSq;
}

// Spheres overlap in the plane the view direction looks at.
bool SpheresOverlap(const WZVector3& ca, double ra, const WZVector3& cb, double rb, int viewDirection)
{
    const WZVector3 d = ca - cb;
    double distSq = 0.0;
    // The coordinate along the viewing axis is dropped: directions 0 and 3 ignore x, 1 and 4
    // ignore y, the others ignore z.
    switch (viewDirection) {
    case 0:
    case 3: distSq = d.y * d.y + d.z * d.z; break;
    case 1:
    case 4: distSq = d.x * d.x + d.z * d.z; break;
    default: distSq = d.x * d.x + d.y * d.y; break;
    }
    const double reach = ra + rb;
    // Spheres that just touch count as overlapping: radii 2 and 3 with centres 5 apart give 25 <=
    // 25.
    return distSq <= reach * reach;
}

bool SpheresOverlap(const WZObject& a, const WZObject& b, int viewDirection)
{
    return SpheresOverlap(a.mCenter, a.mRadius, b.mCenter, b.mRadius, viewDirection);
}

// Brings an angle into [low, low + 2 pi). std::fmod keeps the sign of its first argument, hence
// the added turn: a = -4 with low = -pi gives -0.858, then 5.425, and in the end 2.283.
double Normalised(double a, double low)
{
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    double r = std::fmod(a - low, kTwoPi);
    if (r < 0.0)
        r += kTwoPi;
    return r + low;
}

// Expects b already turned by pi, as LinkPair passes it, so opposed directions arrive here as
// equal angles. Each range has a seam where equal directions get distant numbers, so both are
// tried: 0.0002 and 6.2829 agree only in the signed form, 3.1415 and -3.1415 only in the form from
// 0 to 2 pi.
bool DirectionsOpposed(double a, double b)
{
    if (std::fabs(a - b) < kAngleMatch)
        return true;
    const auto signedForm = [](double x) {
        // (-pi, pi]
        const double r = Normalised(x, -std::numbers::pi);
        // A half turn can come out as -pi or pi; folding the first into the second makes the two
        // compare equal.
        return r == -std::numbers::pi ? std::numbers::pi : r;
    };
    if (std::fabs(signedForm(a) - signedForm(b)) < kAngleMatch)
        return true;
    return std::fabs(Normalised(a, 0.0) - Normalised(b, 0.0)) < kAngleMatch;
}

// One track piece of the work list with what linking reads of it.
struct Piece {
    // The ends pointer is borrowed: it points into the object itself or to a PlainEnds owned by
    // the same PieceList. The index equals the position in PieceList::pieces, and EndGrid and the
    // pair loops rely on that.
    WZObject* object;
    qvx::ITrackEnds* ends;
    int index;
};

// A piece whose joints were allowed a kink links at any angle.
bool AnyAngle(const Piece& p)
{
    return p.ends->LinksAtAnyAngle() || p.object->IsKinkAllowed();
}

// The two ends of a piece with no ends of its own to offer: its start and end points, linked by the
// numbers the piece keeps and the file stores.
class PlainEnds final : public qvx::ITrackEnds {
public:
    // Keeps references to the piece and to the number map, so both must outlive this object.
    PlainEnds(WZObject& piece, const std::unordered_map<int, WZObject*>& byNumber) : mPiece(piece), mByNumber(byNumber)
    {
    }
    WZVector3 GetEndPointAt(int index) const override
    {
        return index == 1 ? mPiece.GetEndPoint() : mPiece.GetStartPoint();
    }
    WZObject* GetLinkAt(int index) const override
    {
        // The map is searched on each call. It has no entry for 0, so an unlinked end gives null,
        // and so does the number of an object outside the work list.
        const auto found = mByNumber.find(mPiece.GetLink(index == 1 ? 1 : 0));
        return found != mByNumber.end() ? found->second : nullptr;
    }
    void SetLinkAt(int index, WZObject* object) override
    {
        // Only the number is kept, with 0 for no neighbour; linking to an object whose own number
        // is 0 therefore still reads as unlinked.
        mPiece.SetLink(index == 1 ? 1 : 0, object != nullptr ? object->GetNumber() : 0);
    }
    // Plain ends have nowhere to keep this flag, so MarkEndCaps leaves no trace on such a piece.
    void SetConnectedFlag(bool) override {}

private:
    WZObject& mPiece;
    const std::unordered_map<int, WZObject*>& mByNumber;
};

// The pieces' own ends, and the plain ends made for pieces without them.
struct PieceList {
    // Once PiecesOf has filled it, the list must stay where it is, because each PlainEnds refers
    // to byNumber. Holding the plain ends through unique_ptr keeps their addresses valid while the
    // vector grows.
    std::vector<Piece> pieces;
    std::unordered_map<int, WZObject*> byNumber;
    std::vector<std::unique_ptr<PlainEnds>> plain;
};

// The matching rules shared by ConnectTrackEnds and ConnectTrackEndsByPairs, which differ only in
// how they find candidate pairs.
struct Linker {
    CDocInfo& doc;
    bool anyHeight;

    double HeightTolerance(const WZObject& a) const
    {
        if (anyHeight)
            return kAnyHeight;
        // The clamp keeps a layer's standard inside the table; a piece without a layer uses
        // standard 0. The tolerance comes from the first piece of a pair alone.
        const WZLayer* layer = a.GetLayer();
        const int standard = layer != nullptr ? std::clamp<int>(layer->mTrackStandard, 0, CDocInfo::kTrackStandards - 1)
                                              : 0;
        return doc.mTrackDimensionsScaled[0][standard];
    }

    static bool Pairs(const WZObject& b)
    {
        return !IsKind(&b, qvx::kKindMesh) && !IsKind(&b, qvx::kKindText);
    }

    // Links every matching pair of ends of a and b both ways; a later match overwrites.
    void LinkPair(Piece& a, Piece& b, double tolerance) const
    {
        // The cheap tests come first, so that most distant pairs are dropped before any end is
        // read.
        if (a.object == b.object || !Pairs(*b.object) || !SpheresOverlap(*a.object, *b.object, doc.mViewDirection))
            return;
        const int aEnds = a.ends->CountEnds();
        const int bEnds = b.ends->CountEnds();
        for (int i = 0; i < aEnds; ++i) {
            for (int j = 0; j < bEnds; ++j) {
                // A pair of ends is passed over only when both already hold a link; if one is
                // still empty the match goes on and replaces whatever the other end held.
                if (a.ends->GetLinkAt(i) != nullptr && b.ends->GetLinkAt(j) != nullptr)
                    continue;
                const WZVector3 pa = a.ends->GetEndPointAt(i);
                const WZVector3 pb = b.ends->GetEndPointAt(j);
                // Written as negated "less than" tests so that a NaN coordinate fails them and the
                // ends stay unlinked.
                if (!(WZVector3::PlanDistanceSq(pa, pb) < kEndsMeetSq) || !(std::fabs(pa.z - pb.z) < tolerance))
                    continue;
                // Both angles point out of their pieces, so at a smooth joint they differ by pi,
                // and the added half turn makes them equal. With a at 0 and b at pi, angleB
                // becomes 2 pi, whose signed form is 0, and the ends match.
                const double angleA = a.object->AngleAtPoint(pa);
                const double angleB = b.object->AngleAtPoint(pb) + std::numbers::pi;
                // A kink needs the consent of both pieces; one that insists on a smooth joint is
                // enough to refuse the link.
                if (!DirectionsOpposed(angleA, angleB) && !(AnyAngle(a) && AnyAngle(b)))
                    continue;
                a.ends->SetLinkAt(i, b.object);
                b.ends->SetLinkAt(j, a.object);
            }
        }
    }

    // The start of a piece's turn: a closed loop links to itself and pairs with nothing.
    bool TakesPart(Piece& a) const
    {
        if (IsKind(a.object, qvx::kKindMesh))
            return false;
        // Setting these links belongs to the test, so this must run after ResetLinks, which would
        // wipe them.
        if (IsClosedLoop(*a.object, *a.ends)) {
            a.ends->SetLinkAt(0, a.object);
            a.ends->SetLinkAt(1, a.object);
            return false;
        }
        return true;
    }
};

void PiecesOf(const CObList& list, PieceList& out)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(list.GetNext(pos));
        // Number 0 means "no link" and must not be found. emplace keeps the first object under a
        // number, so a later duplicate does not displace it.
        if (o->GetNumber() != 0)
            out.byNumber.emplace(o->GetNumber(), o);
    }
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(list.GetNext(pos));
        qvx::ITrackEnds* ends = EndsOf(o);
        if (ends == nullptr) {
            out.plain.push_back(std::make_unique<PlainEnds>(*o, out.byNumber));
            ends = out.plain.back().get();
        }
        // Taking the index from the size before the push makes it equal to the piece's position.
        out.pieces.push_back({o, ends, static_cast<int>(out.pieces.size())});
    }
}

// Clears the links before a new run. LinkPair skips two ends that both hold a link, so links left
// from the last run would keep new neighbours out.
void ResetLinks(std::vector<Piece>& pieces)
{
    for (Piece& p : pieces) {
        const RECT& r = p.object->GetScreenRect();
        if (r.right == r.left || r.bottom == r.top)
            p.object->RefreshPlanBounds();
        if (IsKind(p.object, qvx::kKindMesh))
            continue;
        for (int i = 0; i < p.ends->CountEnds(); ++i)
            p.ends->SetLinkAt(i, nullptr);
        // Called once per piece, after all its ends are cleared.
        p.ends->LinksReset();
    }
}

// The member pointer lets one test serve both ballast and roadbed. A missing neighbour or a
// neighbour without a layer counts as lacking the switch.
bool LacksLayerSwitch(const WZObject* neighbour, BYTE WZLayer::*flag)
{
    const WZLayer* layer = neighbour != nullptr ? neighbour->GetLayer() : nullptr;
    return layer == nullptr || !(layer->*flag);
}

// Needs the finished links, so it runs after both passes. The flag passed on is true when end 0 or
// end 1 is open, or when a neighbour lacks ballast or roadbed that the piece's own layer shows. A
// ballasted piece between a ballasted and a bare one gets true; a closed loop is its own neighbour
// and gets false.
void MarkEndCaps(std::vector<Piece>& pieces)
{
    for (Piece& p : pieces) {
        if (IsKind(p.object, qvx::kKindMesh))
            continue;
        WZObject* start = p.ends->GetLinkAt(0);
        WZObject* end = p.ends->GetLinkAt(1);
        bool mark = start == nullptr || end == nullptr;
        const WZLayer* own = p.object->GetLayer();
        if (!mark && own != nullptr && own->mBallast)
            mark = LacksLayerSwitch(start, &WZLayer::mBallast) || LacksLayerSwitch(end, &WZLayer::mBallast);
        if (!mark && own != nullptr && own->mRoadbed)
            mark = LacksLayerSwitch(start, &WZLayer::mRoadbed) || LacksLayerSwitch(end, &WZLayer::mRoadbed);
        p.ends->SetConnectedFlag(mark);
    }
}

// A grid of plan cells holding the pieces with an end in them.
class EndGrid {
public:
    // Stores piece indices, so the vector the grid was built from must keep its order while the
    // grid is in use.
    explicit EndGrid(const std::vector<Piece>& pieces)
    {
        for (const Piece& p : pieces) {
            for (int i = 0; i < p.ends->CountEnds(); ++i) {
                const WZVector3 e = p.ends->GetEndPointAt(i);
                // NaN or infinity has no cell, and converting a NaN to an integer would be
                // undefined; such an end could not pass the distance test anyway.
                if (!std::isfinite(e.x) || !std::isfinite(e.y))
                    continue;
                auto& cell = mCells[Key(Cell(e.x), Cell(e.y))];
                // Pieces are entered in index order, so a piece already in this cell is the last
                // entry; comparing with back() is enough to list a short piece with both ends here
                // only once.
                if (cell.empty() || cell.back() != p.index)
                    cell.push_back(p.index);
            }
        }
    }

    // The pieces after a in list order with an end in a cell next to one of a's ends.
    void Neighbours(const Piece& a, std::vector<int>& out) const
    {
        out.clear();
        for (int i = 0; i < a.ends->CountEnds(); ++i) {
            const WZVector3 e = a.ends->GetEndPointAt(i);
            if (!std::isfinite(e.x) || !std::isfinite(e.y))
                continue;
            const long long cx = Cell(e.x), cy = Cell(e.y);
            // Ends that meet may fall on both sides of a cell border: 0.00999999 lies in cell 0
            // and 0.01000001 in cell 1, though they are only 2e-8 apart. Looking one cell around
            // finds them.
            for (long long dx = -1; dx <= 1; ++dx) {
                for (long long dy = -1; dy <= 1; ++dy) {
                    const auto it = mCells.find(Key(cx + dx, cy + dy));
                    if (it == mCells.end())
                        continue;
                    for (int index : it->second) {
                        // Taking only later pieces presents each pair once per pass, since
                        // LinkPair writes both sides.
                        if (index > a.index)
                            out.push_back(index);
                    }
                }
            }
        }
        // Sorting brings back list order, which matters because a later match overwrites an
        // earlier one. The duplicates removed come from pieces reached through several cells or
        // from both ends of a.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    static long long Cell(double v)
    {
        // Rounds down and not towards zero, so -0.005 falls in cell -1 and 0.005 in cell 0;
        // truncation would make cell 0 twice as wide as the others.
        const double c = std::floor(v / kCellSize);
        return static_cast<long long>(std::clamp(c, -kCellLimit, kCellLimit));
    }
    static unsigned long long Key(long long x, long long y)
    {
        // Unsigned arithmetic wraps without undefined behaviour. Two cells may share a key; that
        // only adds candidates, which LinkPair then rejects by distance.
        return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<unsigned long long>(y);
    }
    std::unordered_map<unsigned long long, std::vector<int>> mCells;
};


} // namespace

namespace qvx::track {

// Works in two stages that must keep their order: each object of the current list is asked through
// CollectForConform, then the track objects are picked from what the conform list holds. With
// keepAttach false the engineer's track is dropped in any case.
void TrackWork::CollectTrackObjects(bool keepAttach, int conformArg1, int conformArg2)
{
    // One collection serves all three lists, so their flags are cleared together. The links are
    // marked stale because they were made for the previous list.
    mDoc.mConnectionsDirty = mDoc.mTrackListDirty = mDoc.mConformListDirty = false;
    mDoc.mLinksStale = true;
    mDoc.mTrackObjects.RemoveAll();
    mDoc.mConformList.RemoveAll();
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos))->CollectForConform(conformArg1, conformArg2, nullptr);
    for (POSITION pos = mDoc.mConformList.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mDoc.mConformList.GetNext(pos));
        if (o->CanCarryTrains() && !IsKind(o, qvx::kKindMesh))
            mDoc.mTrackObjects.AddTail(o);
    }
    // The pointer survives only while its object is still among the collected track, so it cannot
    // outlive the list it was chosen from.
    if (!keepAttach || mDoc.mTrackObjects.Find(mDoc.mEngineerTrack) == nullptr)
        mDoc.mEngineerTrack = nullptr;
}

// Links the ends that meet, with EndGrid supplying the candidates. A fresh collection marks the
// links stale, so a dirty list is relinked in the same call. While the links are current the call
// returns at once, even if anyHeight differs from the last run.
void TrackWork::ConnectTrackEnds(bool anyHeight)
{
    if (mDoc.mConnectionsDirty || mDoc.mTrackListDirty || mDoc.mConformListDirty)
        CollectTrackObjects(true, 0, 0);
    if (!mDoc.mLinksStale)
        return;
    mDoc.mLinksStale = false;
    PieceList list;
    PiecesOf(mDoc.mTrackObjects, list);
    std::vector<Piece>& pieces = list.pieces;
    ResetLinks(pieces);
    const EndGrid grid(pieces);
    const Linker linker{mDoc, anyHeight};
    std::vector<int> near;
    // The first pass links pieces on the same layer, the second offers every pair again, now
    // across layers too. Pairs linked in the first pass are skipped in LinkPair because both their
    // ends are taken.
    for (int pass = 0; pass < 2; ++pass) {
        for (Piece& a : pieces) {
            if (!linker.TakesPart(a))
                continue;
            const double tolerance = linker.HeightTolerance(*a.object);
            grid.Neighbours(a, near);
            for (int index : near) {
                Piece& b = pieces[index];
                if (pass == 0 && b.object->GetLayer() != a.object->GetLayer())
                    continue;
                linker.LinkPair(a, b, tolerance);
            }
        }
    }
    MarkEndCaps(pieces);
}

// Needs only a current track list and leaves the links and their stale flag to ConnectTrackEnds,
// since the called function finds joined ends from their positions.
int TrackWork::MarkOpenJoints()
{
    if (mDoc.mConnectionsDirty || mDoc.mTrackListDirty || mDoc.mConformListDirty)
        CollectTrackObjects(true, 0, 0);
    // The qualification is needed: the plain name would find this member function, which hides the
    // one in the namespace.
    return qvx::track::MarkOpenJoints(mDoc, mDoc.mTrackObjects);
}

// Follows the same rules as ConnectTrackEnds but tries every later piece instead of asking the
// grid, so the work grows with the square of the list: 1000 pieces give 499,500 pairs to consider
// in each pass.
void TrackWork::ConnectTrackEndsByPairs(bool anyHeight)
{
    if (mDoc.mConnectionsDirty || mDoc.mTrackListDirty || mDoc.mConformListDirty)
        CollectTrackObjects(true, 0, 0);
    if (!mDoc.mLinksStale)
        return;
    mDoc.mLinksStale = false;
    PieceList list;
    PiecesOf(mDoc.mTrackObjects, list);
    std::vector<Piece>& pieces = list.pieces;
    ResetLinks(pieces);
    const Linker linker{mDoc, anyHeight};
    for (int pass = 0; pass < 2; ++pass) {
        for (Piece& a : pieces) {
            if (!linker.TakesPart(a))
                continue;
            const double tolerance = linker.HeightTolerance(*a.object);
            // Starting after a's own index visits each pair once and in the order the grid version
            // uses.
            for (size_t j = a.index + 1; j < pieces.size(); ++j) {
                Piece& b = pieces[j];
                if (pass == 0 && b.object->GetLayer() != a.object->GetLayer())
                    continue;
                linker.LinkPair(a, b, tolerance);
            }
        }
    }
    MarkEndCaps(pieces);
}

// Writes neighbour numbers straight into the selected objects. Ends count as meeting by their plan
// position alone, without a test of height or direction, and links that find no match here are
// left as they were.
void TrackWork::RelinkSelection()
{
    std::vector<WZObject*> selected;
    for (POSITION pos = mDoc.mSelection.GetHeadPosition(); pos != nullptr;)
        selected.push_back(static_cast<WZObject*>(mDoc.mSelection.GetNext(pos)));
    const auto meets = [](const WZVector3& a, const WZVector3& b) { return WZVector3::PlanDistanceSq(a, b) < kSamePointSq; };
    for (size_t i = 0; i < selected.size(); ++i) {
        WZObject* a = selected[i];
        const int kind = a->GetKind();
        const bool loopKind = kind == qvx::kKindCircle || kind == qvx::kKindHelix || kind == qvx::kKindSpline ||
                              kind == qvx::kKindTrack;
        // A closed piece names itself at both ends; a match with another selected piece further
        // down may still replace that.
        if (loopKind && WZVector3::DistanceSq(a->GetStartPoint(), a->GetEndPoint()) < kSamePointSq) {
            a->SetStartLink(a->GetNumber());
            a->SetEndLink(a->GetNumber());
        }
        if (IsKind(a, qvx::kKindText))
            continue;
        for (size_t j = i + 1; j < selected.size(); ++j) {
            WZObject* b = selected[j];
            if (IsKind(b, qvx::kKindText) || !SpheresOverlap(*a, *b, mDoc.mViewDirection))
                continue;
            const WZVector3 as = a->GetStartPoint(), ae = a->GetEndPoint();
            const WZVector3 bs = b->GetStartPoint(), be = b->GetEndPoint();
            // The four tests are independent, not alternatives: two arcs that together form a ring
            // meet at both ends and need two of them.
            if (meets(as, bs)) {
                a->SetStartLink(b->GetNumber());
                b->SetStartLink(a->GetNumber());
            }
            if (meets(as, be)) {
                a->SetStartLink(b->GetNumber());
                b->SetEndLink(a->GetNumber());
            }
            if (meets(ae, bs)) {
                a->SetEndLink(b->GetNumber());
                b->SetStartLink(a->GetNumber());
            }
            if (meets(ae, be)) {
                a->SetEndLink(b->GetNumber());
                b->SetEndLink(a->GetNumber());
            }
        }
    }
}

// Works in two steps: it first gathers the pieces whose spheres touch the changed one, then offers
// each of them both end points. Selected pieces and those on hidden, frozen or otherwise
// uneditable layers keep their heights.
void TrackWork::SnapNeighbourEnds(WZObject* changed, const WZObject* alsoSkip)
{
    if (changed == nullptr || !AutoElevation())
        return;
    // Spheres are kept up to date only in 3D: the changed piece's and each candidate's are made afresh.
    changed->ComputeBoundingSphere(nullptr);
    // Copies the values just computed, so it has to follow ComputeBoundingSphere.
    mDoc.mChangedSphere = {changed->mCenter, changed->mRadius, changed->mRadiusSq};
    const int changedNumber = changed->GetNumber();
    const int skipNumber = alsoSkip != nullptr ? alsoSkip->GetNumber() : 0;
    std::vector<WZObject*> touching;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        const WZLayer* layer = o->GetLayer();
        // Compared by number and not by address, so the object that a changed copy stands for is
        // passed over too.
        if (!o->CanCarryTrains() || o->IsSelected() || o->GetNumber() == changedNumber)
            continue;
        // The pointer is tested as well, because without alsoSkip the number is 0 and would match
        // objects that have no number.
        if (alsoSkip != nullptr && o->GetNumber() == skipNumber)
            continue;
        if (layer != nullptr && (!layer->mVisible || layer->mFrozen))
            continue;
        if (mDoc.mOnlyCurrentLayerEditable && layer != mDoc.mCurrentLayer)
            continue;
        if (IsKind(o, qvx::kKindOrigin) || IsKind(o, qvx::kKindText))
            continue;
        o->ComputeBoundingSphere(nullptr);
        // Pieces that only touch end to end: the spheres just meet, give or take rounding.
        if (SpheresOverlap(o->mCenter, o->mRadius, changed->mCenter, changed->mRadius + 1e-6, mDoc.mViewDirection))
            touching.push_back(o);
    }
    const WZVector3 start = changed->GetStartPoint();
    const WZVector3 end = changed->GetEndPoint();
    for (WZObject* o : touching) {
        // State and copy are both taken before the heights are set: the state shows whether
        // anything changed, the copy is what undo brings back.
        const std::vector<BYTE> state = StateOf(*o);
        std::unique_ptr<WZObject> before(o->CreateSame());
        o->SetElevationAtEnd(start);
        o->SetElevationAtEnd(end);
        // Touching spheres are only a hint. A piece whose state stays the same byte for byte gets
        // no undo record and no redraw.
        if (before == nullptr || StateOf(*o) == state)
            continue;
        o->RefreshPlanBounds();
        o->MarkDisplayListStale();
        // The edit that changed the piece closes the undo step: one undo gives every height back. A
        // piece changed again in the same step keeps its first record, which undo goes back to.
        if (!RecordedInThisStep(*o)) {
            // release() gives the earlier copy away to the undo record. When the piece is already
            // recorded, the copy is instead destroyed at the end of this turn of the loop.
            mDoc.RecordChange(before.release(), o, TRUE);
            NoteRecorded(*o);
        }
        mDoc.UpdateAllViews(1, o);
    }
}

// Compares the undo ring and its step count with those stored at the last record. If 7 was stored
// and the count is now 8, something else was recorded meanwhile, so the remembered objects are
// forgotten and the answer is false.
bool TrackWork::RecordedInThisStep(const WZObject& o)
{
    const Undo* ring = mDoc.CurrentUndo();
    if (ring == nullptr)
        return false;
    // Anything recorded since our last record means another step.
    if (ring != mSnapRecords.ring || ring->StepCount() != mSnapRecords.step)
        mSnapRecords = {ring, ring->StepCount(), {}};
    // The stored pointers are only compared as addresses and never followed.
    return std::find(mSnapRecords.objects.begin(), mSnapRecords.objects.end(), &o) != mSnapRecords.objects.end();
}

void TrackWork::NoteRecorded(const WZObject& o)
{
    const Undo* ring = mDoc.CurrentUndo();
    if (ring == nullptr)
        return;
    // Has to run after RecordChange, so that the stored count includes our own record and does not
    // look like another step next time.
    mSnapRecords.step = ring->StepCount();
    mSnapRecords.objects.push_back(&o);
}

// Rebuilds the list of line-only polygons, ordered by rising mean y of their two ends: ends at y 2
// and 4 sort as 3. A polygon without a layer counts as visible.
void TrackWork::CollectFlaggedPolygons()
{
    mDoc.mFlaggedPolygons.RemoveAll();
    std::vector<std::pair<double, WZObject*>> found;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        const WZLayer* layer = o->GetLayer();
        if (!IsKind(o, qvx::kKindPolygon) || !o->IsLineOnly() || (layer != nullptr && !layer->mVisible))
            continue;
        found.emplace_back((o->GetStartPoint().y + o->GetEndPoint().y) * 0.5, o);
    }
    // The stable sort compares the y value alone, so polygons at equal heights keep their document
    // order and pointer values never decide it.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found)
        mDoc.mFlaggedPolygons.AddTail(entry.second);
}

} // namespace qvx::track
