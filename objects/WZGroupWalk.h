#pragma once
// Walks over a group's members and attached objects, shared by the group's query files.

#include "objects/DrawContext.h"
#include "objects/GroupInterfaces.h"
#include "objects/WZGroup.h"

#include <algorithm>

namespace qvx {

// Members first, then attached objects.
template <class Visit>
void ForEachMemberThenAttached(const WZGroup& group, Visit&& visit)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        visit(*static_cast<WZObject*>(group.Members().GetNext(pos)));
    if (group.mAttachedObjects == nullptr)
        return;
    for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;)
        visit(*static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos)));
}

// Whether a screen rectangle (of either vertical orientation) holds the pixel point.
inline bool ScreenRectHolds(const RECT& r, long x, long y)
{
    const long top = std::min(r.top, r.bottom);
    const long bottom = std::max(r.top, r.bottom);
    return x >= r.left && x < r.right && y >= top && y < bottom;
}

// Texts take part in point searches only while the document makes them pickable.
inline bool TextsPickable(const IDocumentModel* doc)
{
    return doc == nullptr || doc->AreTextsPickable();
}

inline bool IsUnpickableText(const WZObject& object, bool textsPickable)
{
    return !textsPickable && object.GetKind() == kKindText;
}

// The document's pick radius in metres (mode 0), or the pick aperture at zoom 1 without a document.
inline double GroupPickTolerance(const WZGroup& group)
{
    return group.mDoc != nullptr ? group.mDoc->GetPickTolerance(false) : PixelPickTolerance(1.0, false);
}

} // namespace qvx
