// Plays the input as the document's selection-wide edits on a document of track pieces: selecting,
// grouping, ungrouping, resizing, replacing with a copy and sorting. Every pick along the way must
// answer as the walk over the whole list does; at the end everything is undone and the pieces must
// be back as they were (sorting is no edit of the pieces, so the comparison goes by number).

#include "document/tests/EditServiceObjects.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

// Each undo ring keeps 50 actions: stay below that.
constexpr int kMostActions = 40;
// Used as a modulus, so a document starts with 0 to 59 pieces.
constexpr int kMostPieces = 60;

// Hands out the input byte by byte. Past the end Byte answers 0, so an operation cut short still
// gets all its operands and the input's length never needs checking first.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool More() const { return mPos < mSize; }
    int Byte() { return mPos < mSize ? mData[mPos++] : 0; }
    // A quarter-unit step plus a fraction below one: the results lie between -32 and just under
    // 32.75. Exhausted input gives -32.
    double Coordinate() { return (Byte() - 128) * 0.25 + Byte() / 256.0; }
    // Bytes 0 to 11 pick an extreme factor, 12 to 255 an ordinary one from 0.1875 to about 3.98;
    // 64 gives exactly 1. Exhausted input gives 0.0, the first extreme.
    double Factor()
    {
        static const double odd[] = {0.0, -1.0, 1e9, 1e-9, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity()};
        const int kind = Byte();
        return kind < 12 ? odd[kind % 6] : kind / 64.0;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

struct Place {
    WZVector3 start;
    WZVector3 end;
};

// Descends into groups and records only the pieces inside, keyed by number, so neither grouping
// nor list order shows in the result.
void Collect(const CObList& list, std::map<int, Place>& out)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* o = static_cast<const WZObject*>(list.GetNext(pos));
        if (const auto* group = dynamic_cast<const WZGroup*>(o))
            Collect(group->Members(), out);
        else
            out[o->GetNumber()] = Place{o->mStart, o->mEnd};
    }
}

// Compares bytes rather than values: undo has to restore the very same numbers, and a NaN left by
// an odd factor cannot upset the comparison.
bool SameBits(const WZVector3& a, const WZVector3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Wraps n round the current list: with 5 objects, 12 picks the one at index 2. Null when the list
// is empty.
WZObject* NthObject(CDocInfo& doc, int n)
{
    const INT_PTR count = doc.mCurrentList->GetCount();
    if (count == 0)
        return nullptr;
    return static_cast<WZObject*>(doc.mCurrentList->GetAt(doc.mCurrentList->FindIndex(n % count)));
}

// Makes the same pick without and then with the plan index and aborts when the objects differ. The
// index stays switched on afterwards, so later operations run with it.
void CheckPick(CDocInfo& doc, const WZVector3& at)
{
    doc.mUsePlanIndex = false;
    WZObject* plain = doc.FindObjectAt(at, false, nullptr, true, false, true, false, false);
    doc.mUsePlanIndex = true;
    if (doc.FindObjectAt(at, false, nullptr, true, false, true, false, false) != plain) {
        std::fprintf(stderr, "the pick index answers otherwise than the walk at %g, %g\n", at.x, at.y);
        std::abort();
    }
}

void Play(CDocInfo& doc, Reader& in)
{
    // Only grouping, ungrouping, resizing and replacing count as actions; selecting, sorting and
    // picking are bounded by the input alone, as each round reads at least one byte while any are
    // left.
    for (int actions = 0; in.More() && actions < kMostActions;) {
        const int op = in.Byte() % 10;
        const int n = in.Byte();
        switch (op) {
        case 0: doc.SelectObject(NthObject(doc, n), TRUE, TRUE, FALSE); break;
        case 1: doc.DeselectAll(TRUE, nullptr, nullptr, FALSE); break;
        case 2: doc.SelectAll(FALSE); break;
        case 3:
            doc.GroupSelection(true, true, false);
            ++actions;
            break;
        case 4:
            doc.Ungroup(true, true);
            ++actions;
            break;
        case 5:
            // Two bits of n choose the variant: bit 1 resizes about the point read next, bit 0
            // sets the call's second argument. For n = 3 both are on.
            doc.mResizeAboutPoint = (n & 2) != 0;
            doc.mResizePoint = WZVector3(in.Coordinate(), in.Coordinate(), 0.0);
            doc.ResizeSelection(in.Factor(), (n & 1) != 0);
            ++actions;
            break;
        case 6:
            if (WZObject* o = NthObject(doc, n)) {
                WZObject* top = nullptr;
                doc.ReplaceWithCopy(o, &top, true);
                ++actions;
            }
            break;
        // Passes -1 to 6, so a value below zero is tried too.
        case 7: doc.SortAlongViewAxis(n % 8 - 1); break;
        // Operations 8 and 9 both land here, making picks twice as frequent as any other
        // operation.
        default: CheckPick(doc, WZVector3(in.Coordinate(), in.Coordinate(), 0.0)); break;
        }
    }
}

} // namespace

// libFuzzer calls this once before the first input, so the registry path is set before any
// document exists.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string registry = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/qvx-edit-services-fuzz-registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Base";
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    const int pieces = in.Byte() % kMostPieces;
    for (int i = 0; i < pieces; ++i) {
        const WZVector3 a(in.Coordinate(), in.Coordinate(), 0.0);
        AddPiece(*doc, a, a + WZVector3(in.Coordinate(), in.Coordinate(), 0.0));
    }
    // Taken after the pieces are added and before the first edit: this is the state that undoing
    // must reach.
    std::map<int, Place> start;
    Collect(doc->mObjects, start);

    Play(*doc, in);
    doc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
    while (doc->UndoAction() == 0) {
    }
    std::map<int, Place> end;
    Collect(doc->mObjects, end);
    // Equal sizes here, together with finding every starting number below, prove that no piece was
    // lost and none was added.
    if (end.size() != start.size()) {
        std::fprintf(stderr, "%zu pieces after undoing everything, %zu before\n", end.size(), start.size());
        std::abort();
    }
    for (const auto& [number, place] : start) {
        const auto it = end.find(number);
        if (it == end.end() || !SameBits(it->second.start, place.start) || !SameBits(it->second.end, place.end)) {
            std::fprintf(stderr, "piece %d is not back in its place after undoing everything\n", number);
            std::abort();
        }
    }
    return 0;
}
