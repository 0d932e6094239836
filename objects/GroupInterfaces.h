#pragma once
// What group operations ask of things that live in other folders: the document's state beyond the
// object context, records of the animation subsystem and tree controls. Each side
// implements its interface; a group answers neutrally where nothing implements it yet.

#include "foundation/WZMatrix.h"
#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <cstdint>

class CDocContext;
class WZGroup;
class WZObject;

// The document values the group queries and transforms read.
class IGroupDocument {
public:
    virtual ~IGroupDocument() = default;
    // The outermost group the animation step is animating; null outside the step.
    virtual WZGroup* GetAnimatingGroup() const = 0;
    // The pick radius in metres (a wider one while handles are edited when handleMode is set).
    virtual double GetPickTolerance(bool handleMode) const = 0;
    // Whether texts take part in point searches.
    virtual bool AreTextsPickable() const = 0;
    // The radius of the sphere round all the document's objects.
    virtual double GetDocumentRadius() const = 0;
    // Whether circles count among the members that keep a group from being dissolved.
    virtual bool AreCirclesSpecial() const = 0;
};

// The document's group values, or null when the context does not offer them.
const IGroupDocument* GroupDocumentOf(const CDocContext* doc);

// Half a pixel (a whole one in handle mode) at the zoom, widened by the preference PrecisionToSelect.
double HalfPixelPickTolerance(double zoom, bool handleMode);

// A record kept in a group's lists that answers to a name (animation records).
class INamedRecord {
public:
    virtual ~INamedRecord() = default;
    virtual CString GetRecordName() const = 0;
};

// The least of a tree control that listing a group needs: an item appended as the last child.
using ObjectTreeItem = std::intptr_t;
constexpr ObjectTreeItem kObjectTreeRoot = -0x10000;

class IObjectTree {
public:
    virtual ~IObjectTree() = default;
    // state and stateMask as a tree control takes them (state image index << 12, mask 0xF000).
    virtual ObjectTreeItem InsertLast(ObjectTreeItem parent, const CString& text, UINT state, UINT stateMask,
                                      WZObject* data, int image) = 0;
};

// A group's transform chain, which the animation records build: applied to the group's matrix
// before the group's own move and turns.
class ITransformChain {
public:
    virtual ~ITransformChain() = default;
    // Applies every record of the chain to m, in the chain's order.
    virtual void ApplyTo(WZMatrix& m) const = 0;
};
