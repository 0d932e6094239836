// Progress of long mesh operations through the program's services and the document's cancel flag.

#include "terrain/mesh/MeshProgress.h"

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"

namespace {

// Wraps another progress object, forwarding all calls and adding the document's cancel flag as a
// second way to stop.
class DocumentProgress : public qvx::IProgress {
public:
    DocumentProgress(std::unique_ptr<qvx::IProgress> shown, const CDocInfo* info)
        : mShown(std::move(shown)), mInfo(info)
    {
    }
    void SetMessage(const CString& text) override { mShown->SetMessage(text); }
    void SetSubMessage(const CString& text) override { mShown->SetSubMessage(text); }
    void SetTotal(int steps) override { mShown->SetTotal(steps); }
    void Update(int steps) override { mShown->Update(steps); }
    // The flag is read afresh on each call, so a request made during the operation is seen at the
    // next check.
    bool IsCancelled() const override { return mShown->IsCancelled() || (mInfo != nullptr && mInfo->mCancelRequested); }

private:
    std::unique_ptr<qvx::IProgress> mShown;
    // Borrowed, not owned: the document must outlive this object.
    const CDocInfo* mInfo;
};

}  // namespace

namespace qvx {

std::unique_ptr<IProgress> MeshProgressFor(IDocumentModel* doc, const char* title)
{
    std::unique_ptr<IProgress> shown;
    if (doc != nullptr)
        shown = doc->Services().StartProgress(title);
    // Covers both a missing document and a service that gave no progress, so the wrapper can use
    // its inner object unchecked.
    if (shown == nullptr)
        shown = std::make_unique<SilentProgress>();
    shown->SetMessage(title);
    // A document of another type casts to null, leaving only the inner object's cancel.
    return std::make_unique<DocumentProgress>(std::move(shown), dynamic_cast<const CDocInfo*>(doc));
}

}  // namespace qvx
