#pragma once
// A document's animation step as the document sees it: the animation folder implements it and the
// program hands one to each document; without one, the clock counts and nothing moves.

class CDocInfo;

namespace qvx {

class IDocumentAnimation {
public:
    virtual ~IDocumentAnimation() = default;
    // Steps every animated group and every driven train by whole frames; the caller holds the
    // document lock.
    virtual void Step(CDocInfo& doc, int frames) = 0;
    // Every record back to its start, bound to the document's objects (entering or leaving 3D).
    virtual void Reset(CDocInfo& doc) = 0;
};

} // namespace qvx
