#pragma once
// A uniform grid over the plan rectangles of one object list, so that a pick looks at the few
// objects whose rectangle holds the point instead of at every object. Answers come in list order
// from the tail, the order the plain search walks in.

#include "platform/core/CObList.h"
#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class WZObject;

namespace qvx {

class PlanRectIndex {
public:
    // Whether the index describes this list as it stands: the same list, length and ends. Edits that
    // bypass the document's own list calls change one of them and so force a rebuild.
    bool Describes(const CObList& list) const;
    void Build(const CObList& list);
    void Forget() { mList = nullptr; }

    // An object entered the list at its tail or head, left it, or took another's place.
    void Appended(const CObList& list, WZObject* object);
    void Prepended(const CObList& list, WZObject* object);
    void Removed(const CObList& list, WZObject* object);
    void Replaced(const CObList& list, WZObject* oldObject, WZObject* newObject);
    // An object's plan rectangle changed; objects not in the index are ignored.
    void Moved(WZObject* object);

    // The objects whose rectangle holds p, latest in the list first.
    void Query(POINT p, std::vector<WZObject*>& out) const;

private:
    struct Entry {
        std::int64_t order = 0;
        RECT rect{};
        bool wide = false;
    };
    struct Span {
        int c0, r0, c1, r1;
    };

    Span CellsOf(const RECT& r) const;
    void Insert(WZObject* object, std::int64_t order);
    void Erase(WZObject* object, const Entry& entry);
    void NoteList(const CObList& list);

    const CObList* mList = nullptr;
    INT_PTR mCount = 0;
    POSITION mHead = nullptr;
    POSITION mTail = nullptr;
    std::int64_t mFirstOrder = 0;
    std::int64_t mLastOrder = 0;

    std::int64_t mLeft = 0;
    std::int64_t mTop = 0;
    std::int64_t mCellSize = 1;
    int mColumns = 1;
    int mRows = 1;
    std::unordered_map<const WZObject*, Entry> mEntries;
    std::vector<std::vector<WZObject*>> mCells;
    std::vector<WZObject*> mWide;
};

} // namespace qvx
