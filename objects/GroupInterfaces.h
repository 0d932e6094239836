#pragma once
// What group operations ask of things that live in other folders: records of the animation subsystem
// and tree controls. Each side implements its interface; a group answers neutrally where nothing
// implements it yet.

#include "foundation/WZMatrix.h"
#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <cstdint>

class WZGroup;
class WZObject;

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
