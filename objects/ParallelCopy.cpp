// The parallel copy along linked track. The run lives in the scope that opened it; the document
// only points at it while it is open, so that the copies made inside join it.

#include "objects/ParallelCopy.h"

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"

#include <utility>
#include <vector>

struct ParallelCopyRun {
    // Each source with its copy, in the order they were noted; the first `followed` have had
    // their links followed.
    std::vector<std::pair<const WZObject*, WZObject*>> copies;
    size_t followed = 0;
};

ParallelCopyScope::ParallelCopyScope(IDocumentModel* doc) : mDoc(doc)
{
    if (mDoc != nullptr && mDoc->mParallelRun != nullptr) {
        mRun = mDoc->mParallelRun;
        return;
    }
    mOwned = std::make_unique<ParallelCopyRun>();
    mRun = mOwned.get();
    if (mDoc != nullptr)
        mDoc->mParallelRun = mRun;
}

ParallelCopyScope::~ParallelCopyScope()
{
    if (mOwned != nullptr && mDoc != nullptr)
        mDoc->mParallelRun = nullptr;
}

void ParallelCopyScope::Note(const WZObject& source, WZObject& copy)
{
    if (CopyOf(source) == nullptr)
        mRun->copies.emplace_back(&source, &copy);
}

WZObject* ParallelCopyScope::CopyOf(const WZObject& source) const
{
    for (const auto& [s, copy] : mRun->copies) {
        if (s == &source)
            return copy;
    }
    return nullptr;
}

int ParallelCopyScope::Walk(double distance)
{
    if (mOwned == nullptr || mDoc == nullptr)
        return 0;
    // Copies made while following are noted at the back and followed in turn: a loop, not a
    // recursion, however long the track.
    int result = 0;
    while (mRun->followed < mRun->copies.size()) {
        const auto [source, copy] = mRun->copies[mRun->followed++];
        if (const int placed = FollowLinks(*source, *copy, distance); placed != -1)
            result = placed;
    }
    return result;
}

// The result of the last placement made here, or -1 when none was made.
int ParallelCopyScope::FollowLinks(const WZObject& source, WZObject& copy, double distance)
{
    int result = -1;
    for (const int end : {0, 1}) {
        const int number = source.GetLink(end);
        // A link taken over from the source names the source's neighbour: the copy is linked to
        // that neighbour's copy instead, or to nothing.
        if (number != 0 && copy.GetLink(end) == number)
            copy.SetLink(end, 0);
        WZObject* neighbour = number != 0 ? mDoc->FindObjectByNumber(number) : nullptr;
        if (neighbour == nullptr || neighbour == &source || neighbour == &copy ||
            neighbour->GetKind() == qvx::kKindGroup)
            continue;
        WZObject* partner = CopyOf(*neighbour);
        if (partner == nullptr) {
            if (!neighbour->IsSelected() && !neighbour->IsSecondarySelected())
                continue;
            partner = neighbour->CreateSame();
            if (partner == nullptr) {
                result = qvx::kErrNoMemory;
                continue;
            }
            partner->SetSelected(FALSE);
            partner->SetSecondarySelected(FALSE, FALSE, FALSE);
            partner->SetStartLink(0);
            partner->SetEndLink(0);
            mDoc->AssignObjectNumber(partner, FALSE, nullptr);
            mDoc->AddObject(partner, FALSE, TRUE);
            mDoc->RecordChange(nullptr, partner, TRUE);
            Note(*neighbour, *partner);
            // The copy's end at the joint tells the neighbour's copy which side to take.
            const WZVector3 reference = copy.NearestVertex(source.GetEndByIndex(end));
            result = partner->OffsetFrom(neighbour, distance, 1, &reference);
        }
        copy.LinkEnds(partner);
    }
    return result;
}
