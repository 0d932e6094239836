#pragma once
// A parallel copy that runs on along linked track: copying one piece parallel goes on to the
// selected pieces linked at its ends, and from their copies on again. Each piece is copied once,
// so a closed loop of linked pieces ends where it started.

#include <memory>

class IDocumentModel;
class WZObject;
struct ParallelCopyRun;

// Opens the document's running parallel copy, or joins the one already open. Pieces that make
// partners of their own (easements) ask it for partners made before and note theirs; the scope
// that opened the copy follows the links and closes it.
class ParallelCopyScope {
public:
    explicit ParallelCopyScope(IDocumentModel* doc);
    ~ParallelCopyScope();
    ParallelCopyScope(const ParallelCopyScope&) = delete;
    ParallelCopyScope& operator=(const ParallelCopyScope&) = delete;

    // copy is the parallel copy of source; the links of source are followed from it. A source
    // noted before keeps its first copy.
    void Note(const WZObject& source, WZObject& copy);
    // The parallel copy made of source so far, or null.
    WZObject* CopyOf(const WZObject& source) const;
    // The opening scope follows the links of every noted source: a selected neighbour without a
    // copy gets one (numbered, added, recorded as more of the same undo step, made parallel at the
    // distance), and each copy is linked to its neighbours' copies. Answers the result of the last
    // parallel placement, 0 when there was none; a joining scope answers 0 at once.
    int Walk(double distance);

private:
    int FollowLinks(const WZObject& source, WZObject& copy, double distance);

    IDocumentModel* mDoc;
    std::unique_ptr<ParallelCopyRun> mOwned;
    ParallelCopyRun* mRun;
};
