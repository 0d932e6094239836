// The zoom commands of the View menu where the Tool Kit's zoom entries do not answer them.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"

namespace {

constexpr int kZoomInBox = 33013;
constexpr int kZoomPrevious = 33014;
constexpr int kZoomNext = 33015;
constexpr int kZoomOut = 33016;
constexpr int kZoomFullGrid = 33017;
constexpr int kZoomAllObjects = 33018;
constexpr int kZoomFavorite = 33019;
constexpr int kSetFavorite = 33032;
constexpr int kCenterOnOrigin = 34244;
constexpr int kCenterOnCamera = 34980;

} // namespace

void DocCommands::OnZoomCommand(int id)
{
    WZToolSet& tools = mDoc.Tools();
    auto* zoom = dynamic_cast<WZZoomTool*>(tools.ToolOfKind(qvx::kToolZoom));
    if (zoom == nullptr || mDoc.mDocInfo.mIn3DMode)
        return;
    if (id == kZoomInBox) {
        // The box is then drawn with the zoom tool.
        const WZTool* draw = tools.ToolOfKind(qvx::kToolDraw);
        if (!mDoc.IsEditingHandles() && (draw == nullptr || !draw->IsBusy()))
            mDoc.SelectToolFamily(qvx::kToolZoom, false);
        return;
    }
    // Going back during an edit would leave the edit marks where the old zoom drew them.
    if (id == kZoomPrevious && (mDoc.HasEditedObject() || mDoc.IsEditingHandles()))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    switch (id) {
    case kZoomPrevious: zoom->StepBack(); break;
    case kZoomNext: zoom->StepForward(); break;
    case kZoomOut: zoom->ZoomByFactor(0.5); break;
    case kZoomFullGrid: zoom->ZoomFullPage(); break;
    case kZoomAllObjects: zoom->ZoomToAllObjects(); break;
    case kZoomFavorite: zoom->ZoomToFavorite(); break;
    case kSetFavorite: zoom->SetFavorite(); break;
    case kCenterOnOrigin: zoom->CenterOn3DOrigin(); break;
    case kCenterOnCamera: zoom->CenterOnCamera(); break;
    default: break;
    }
}
