/*
 * Walks the document's top-level objects twice, calling the shading interface of those that have
 * one. The second pass needs what the first prepared on all objects, so it is skipped when a
 * shutdown ends the first early.
 */
#include "document/SmoothShadingPass.h"

#include "document/CDocInfo.h"
#include "foundation/Progress.h"
#include "foundation/ZelThread.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

namespace qvx {

namespace {

// An object without a layer counts as shown; otherwise either layer flag is enough.
bool ShownIn3D(const WZObject& object)
{
    const WZLayer* layer = object.mLayer;
    return layer == nullptr || layer->mVisible != 0 || layer->mAlwaysVisible3D != 0;
}

// Runs one pass; false when the program shut down or the dialog was cancelled on the way.
template <class Step>
bool ShadingPass(CDocInfo& doc, IProgress* progress, Step step)
{
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mObjects.GetNext(pos));
        if (IsShuttingDown())
            return false;
        if (progress != nullptr && progress->IsCancelled())
            doc.mCancelRequested = true;
        if (object == nullptr || !ShownIn3D(*object))
            continue;
        if (auto* shading = dynamic_cast<ISmoothShading*>(object))
            step(*shading);
        if (progress != nullptr)
            progress->Update(doc.mProgressCount);
    }
    return true;
}

} // namespace

// Integer halves: 1000 objects give 0 and so no dialog, 1001 give 500 steps.
int ShadingDialogSteps(int count)
{
    return count > kShadingDialogThreshold ? count / 2 : 0;
}

void ComputeSmoothShading(CDocInfo& doc, IProgress* progress)
{
    doc.mProgressWindow = progress;
    doc.mCancelRequested = false;
    doc.mProgressCount = 0;
    if (ShadingPass(doc, progress, [](ISmoothShading& s) { s.PrepareSmoothShading(0); }))
        ShadingPass(doc, progress, [](ISmoothShading& s) { s.ComputeShading(0); });
    // The caller owns the progress object, so the document must not keep its pointer after the
    // passes.
    doc.mProgressWindow = nullptr;
}

} // namespace qvx
