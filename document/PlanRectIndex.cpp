/*
 * Files the objects of a list under the grid cells their plan rectangles cover, so that a query
 * looks into one cell and the list of wide rectangles. Build sizes the grid; the edit methods then
 * keep entries, order numbers and the noted list state in step. When an edit does not fit what is
 * filed, they call Forget, and queries find nothing until the next Build. The grid must not change
 * between builds, since Erase works out an object's cells again from its stored rectangle.
 */
#include "document/PlanRectIndex.h"

#include "objects/PlanRect.h"
#include "objects/WZObject.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// A rectangle over more cells than this is checked on every query instead of filed in each cell.
constexpr std::int64_t kWideCells = 64;
constexpr int kMaxSide = 2048;

// All four edges count as inside, so a rectangle of zero width still holds the points on its line.
bool Holds(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Filling the gap with the last element avoids shifting but loses the order within a cell; Query
// sorts by order number and does not need it.
void EraseFrom(std::vector<WZObject*>& v, const WZObject* o)
{
    const auto it = std::find(v.begin(), v.end(), o);
    if (it == v.end())
        return;
    *it = v.back();
    v.pop_back();
}

} // namespace

bool PlanRectIndex::Describes(const CObList& list) const
{
    return mList == &list && mCount == list.GetCount() && mHead == list.GetHeadPosition() &&
           mTail == list.GetTailPosition();
}

void PlanRectIndex::NoteList(const CObList& list)
{
    mList = &list;
    mCount = list.GetCount();
    mHead = list.GetHeadPosition();
    mTail = list.GetTailPosition();
}

void PlanRectIndex::Build(const CObList& list)
{
    mEntries.clear();
    mCells.clear();
    mWide.clear();
    mEntries.reserve(static_cast<size_t>(list.GetCount()));

    // The grid spans the rectangles there are; later ones outside it fall into its edge cells.
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const RECT r = Normalised(static_cast<const WZObject*>(list.GetNext(pos))->GetScreenRect());
        left = any ? std::min<std::int64_t>(left, r.left) : r.left;
        top = any ? std::min<std::int64_t>(top, r.top) : r.top;
        right = any ? std::max<std::int64_t>(right, r.right) : r.right;
        bottom = any ? std::max<std::int64_t>(bottom, r.bottom) : r.bottom;
        any = true;
    }
    // About as many cells as objects: 10,000 objects give up to 100 cells a side, and kMaxSide
    // caps longer lists.
    const auto side = static_cast<int>(std::clamp(std::sqrt(static_cast<double>(list.GetCount())), 1.0,
                                                  static_cast<double>(kMaxSide)));
    const std::int64_t extent = std::max<std::int64_t>(right - left, bottom - top) + 1;
    mLeft = left;
    mTop = top;
    // Rounding up makes side cells span the longer axis. With a width of 999, a height of 400 and
    // side 3, the extent is 1000 and the cell size 334, giving 3 columns and 2 rows.
    mCellSize = std::max<std::int64_t>(1, (extent + side - 1) / side);
    mColumns = static_cast<int>(std::clamp<std::int64_t>((right - left) / mCellSize + 1, 1, side));
    mRows = static_cast<int>(std::clamp<std::int64_t>((bottom - top) / mCellSize + 1, 1, side));
    mCells.assign(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows), {});

    std::int64_t order = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        Insert(static_cast<WZObject*>(list.GetNext(pos)), order++);
    mFirstOrder = 0;
    // For an empty list this is -1, so the first appended object gets order 0.
    mLastOrder = order - 1;
    NoteList(list);
}

PlanRectIndex::Span PlanRectIndex::CellsOf(const RECT& r) const
{
    const auto column = [&](std::int64_t x) {
        return static_cast<int>(std::clamp<std::int64_t>((x - mLeft) / mCellSize, 0, mColumns - 1));
    };
    const auto row = [&](std::int64_t y) {
        return static_cast<int>(std::clamp<std::int64_t>((y - mTop) / mCellSize, 0, mRows - 1));
    };
    // Below the grid's origin the division rounds towards zero, which the clamp folds into cell 0.
    return Span{column(r.left), row(r.top), column(r.right), row(r.bottom)};
}

void PlanRectIndex::Insert(WZObject* object, std::int64_t order)
{
    Entry entry;
    entry.order = order;
    entry.rect = Normalised(object->GetScreenRect());
    const Span s = CellsOf(entry.rect);
    const std::int64_t cells = static_cast<std::int64_t>(s.c1 - s.c0 + 1) * (s.r1 - s.r0 + 1);
    // The limit itself is still filed in cells: 8 by 8 cells make 64, while 9 by 8 make 72 and go
    // to mWide.
    entry.wide = cells > kWideCells;
    if (entry.wide) {
        mWide.push_back(object);
    } else {
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c)
                mCells[static_cast<size_t>(r) * mColumns + c].push_back(object);
    }
    mEntries[object] = entry;
}

void PlanRectIndex::Erase(WZObject* object, const Entry& entry)
{
    if (entry.wide) {
        EraseFrom(mWide, object);
        return;
    }
    // Uses the rectangle stored at insertion, because the object's own may have changed since and
    // would lead to other cells.
    const Span s = CellsOf(entry.rect);
    for (int r = s.r0; r <= s.r1; ++r)
        for (int c = s.c0; c <= s.c1; ++c)
            EraseFrom(mCells[static_cast<size_t>(r) * mColumns + c], object);
}

void PlanRectIndex::Appended(const CObList& list, WZObject* object)
{
    // There is one entry per object, so a second occurrence in the list cannot be recorded and the
    // index is given up.
    if (mList != &list || mEntries.contains(object)) {
        Forget();
        return;
    }
    Insert(object, ++mLastOrder);
    NoteList(list);
}

void PlanRectIndex::Prepended(const CObList& list, WZObject* object)
{
    if (mList != &list || mEntries.contains(object)) {
        Forget();
        return;
    }
    // Orders run downwards from 0 to -1, -2 and so on, which puts a new head before all others
    // without renumbering.
    Insert(object, --mFirstOrder);
    NoteList(list);
}

void PlanRectIndex::Removed(const CObList& list, WZObject* object)
{
    if (mList != &list)
        return;
    const auto it = mEntries.find(object);
    if (it == mEntries.end()) {
        Forget();
        return;
    }
    Erase(object, it->second);
    mEntries.erase(it);
    NoteList(list);
}

void PlanRectIndex::Replaced(const CObList& list, WZObject* oldObject, WZObject* newObject)
{
    if (mList != &list)
        return;
    const auto it = mEntries.find(oldObject);
    // Replacing an object by itself is allowed; it is filed again under its present rectangle.
    if (it == mEntries.end() || (newObject != oldObject && mEntries.contains(newObject))) {
        Forget();
        return;
    }
    // Copied before the entry is erased, so that the new object inherits the old one's place in
    // the list.
    const std::int64_t order = it->second.order;
    Erase(oldObject, it->second);
    mEntries.erase(it);
    Insert(newObject, order);
    NoteList(list);
}

void PlanRectIndex::Moved(WZObject* object)
{
    if (mList == nullptr)
        return;
    const auto it = mEntries.find(object);
    if (it == mEntries.end())
        return;
    const RECT now = Normalised(object->GetScreenRect());
    const RECT& was = it->second.rect;
    if (now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom)
        return;
    const std::int64_t order = it->second.order;
    Erase(object, it->second);
    Insert(object, order);
}

void PlanRectIndex::Query(POINT p, std::vector<WZObject*>& out) const
{
    out.clear();
    if (mList == nullptr)
        return;
    // A point outside the grid is clamped to an edge cell just as rectangles out there are, so
    // both meet in the same cell.
    const Span s = CellsOf(RECT{p.x, p.y, p.x, p.y});
    std::vector<std::pair<std::int64_t, WZObject*>> found;
    const auto take = [&](WZObject* o) {
        const Entry& entry = mEntries.at(o);
        // Sharing a cell only makes an object a candidate; the stored rectangle decides.
        if (Holds(entry.rect, p))
            found.emplace_back(entry.order, o);
    };
    for (WZObject* o : mCells[static_cast<size_t>(s.r0) * mColumns + s.c0])
        take(o);
    for (WZObject* o : mWide)
        take(o);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& f : found)
        out.push_back(f.second);
}

} // namespace qvx
