#include "objects/WZHandle.h"

#include <algorithm>

IMPLEMENT_SERIAL(WZHandle, WZPoint, 1)

namespace {

bool sTable[WZHandle::kTableSize] = {};

int TakeEntry()
{
    for (int i = 1; i < WZHandle::kTableSize; ++i) {
        if (!sTable[i]) {
            sTable[i] = true;
            return i;
        }
    }
    return 0;
}

} // namespace

WZHandle::WZHandle(CDocContext* doc) : WZPoint(doc)
{
    mKind = qvx::kKindHandle;
    mColor = kHandleColour;
    mTableEntry = TakeEntry();
    if (mTableEntry != 0)
        mNumber = -mTableEntry;
    else if (doc != nullptr)
        doc->AssignObjectNumber(this, TRUE, nullptr);
}

WZHandle::WZHandle() : WZPoint()
{
    mKind = qvx::kKindHandle;
    mColor = kHandleColour;
}

// A copy keeps the source's number but not its table entry: deleting the copy must not free an
// entry the source still holds.
WZHandle::WZHandle(const WZHandle& source) : WZPoint()
{
    CopyFrom(&source);
}

WZHandle& WZHandle::operator=(const WZHandle& source)
{
    CopyFrom(&source);
    return *this;
}

WZHandle::~WZHandle()
{
    ReleaseTableEntry();
}

void WZHandle::ReleaseTableEntry()
{
    if (mTableEntry > 0 && mTableEntry < kTableSize)
        sTable[mTableEntry] = false;
    mTableEntry = 0;
}

void WZHandle::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    mValue = 0;
    mLinkedObject = nullptr;
}

void WZHandle::GetBounds()
{
    WZPoint::GetBounds();
    mMarkerRect = mScreenRect;
    if (mLinkedObject == nullptr || mColor == kHandleColour)
        return;
    const RECT& other = mLinkedObject->GetScreenRect();
    mScreenRect.left = std::min(mScreenRect.left, std::min(other.left, other.right));
    mScreenRect.right = std::max(mScreenRect.right, std::max(other.left, other.right));
    mScreenRect.top = std::min(mScreenRect.top, std::min(other.top, other.bottom));
    mScreenRect.bottom = std::max(mScreenRect.bottom, std::max(other.top, other.bottom));
}

int WZHandle::CountTableEntries()
{
    return static_cast<int>(std::count(std::begin(sTable), std::end(sTable), true));
}

bool WZHandle::IsTableEntryTaken(int index)
{
    return index > 0 && index < kTableSize && sTable[index];
}
