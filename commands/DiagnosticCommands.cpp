// What reaches outside the document: profiling on and off, the dump of every preference, the start of
// the converter program and the plan written as a picture.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "document/TestObjects.h"
#include "foundation/Locks.h"
#include "foundation/LogFile.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kConverterName = "Converter";
constexpr int kMathSphere = 0;
constexpr double kLargestTestSphere = 10000.0;
constexpr double kSmallestTestRadius = 1e-07;

bool ShownInPlanOr3D(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || layer->mVisible != 0 || layer->mAlwaysVisible3D != 0;
}

// The selected test objects as one named group, added to groups; nothing when none was made.
void GroupTestObjects(CDocInfo& info, const char* name, CObList& groups)
{
    if (info.mSelection.IsEmpty())
        return;
    WZGroup* group = info.GroupSelection(false, false, true);
    if (group == nullptr)
        return;
    info.AssignObjectNumber(group, TRUE, nullptr);
    group->mName = name;
    groups.AddTail(group);
}

} // namespace

void DocCommands::OnToggleProfiling(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    const bool on = prefs->mEnableProfiling == 0;
    prefs->SetEnableProfiling(on ? 1 : 0);
    mDoc.mDocInfo.Services().MessageBox(on ? "Profiling is enabled" : "Profiling is disabled",
                                         MB_OK | MB_ICONINFORMATION, 0);
}

void DocCommands::OnDumpPreferences(int)
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->WriteDataFile();
}

// The converter beside the program, started by its path alone: no shell, no setting names it.
void DocCommands::OnRunConverter(int)
{
    const std::string program = qvx::ProgramFolder() + kConverterName;
    std::string error;
    const pid_t pid = qvx::StartProcess({program}, qvx::ProgramFolder(), error);
    if (pid < 0) {
        CString text;
        text.Format("Could not start %s, %s", program.c_str(), error.c_str());
        mDoc.mDocInfo.Services().MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    qvx::ReapProcessWhenDone(pid);
}

void DocCommands::OnScreenToClipboard(int)
{
    // The view takes the document's lock for its frame itself.
    if (mDoc.mDocInfo.mIn3DMode)
        mHost->CopyViewToClipboard(mDoc);
}

// Every object's bounding sphere and plan circle as objects, with the document's sphere and the 3D
// view's outline, grouped behind everything else.
void DocCommands::OnShowTestSpheres(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!info.mIn3DMode || mDoc.ContentsDeleted())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const CObList& source = info.mSelection.IsEmpty() ? *info.mCurrentList : info.mSelection;
    std::vector<WZObject*> work;
    for (POSITION pos = source.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(source.GetNext(pos));
        if (ShownInPlanOr3D(*object))
            work.push_back(object);
    }
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    qvx::ViewFrustum frustum;
    mHost->ViewFrustumOf(mDoc, frustum);
    CObList shown;
    qvx::ShowTestSpheres(info, frustum, shown);

    CString name;
    CObList groups;
    for (WZObject* object : work) {
        if (object->mRadius > kLargestTestSphere) {
            LogPrintf("Invalid test sphere radius (%lg), object %s\n", object->mRadius,
                      object->GetName(name).GetString());
            continue;
        }
        if (object->mRadiusSq <= 0.0)
            continue;
        const double radius = std::max(kSmallestTestRadius, object->mRadius);
        auto* sphere = dynamic_cast<WZMath*>(info.AddTestMath(kMathSphere, radius));
        if (sphere == nullptr)
            continue;
        sphere->SetCentre(object->mCenter);
        sphere->SetLineColor(0x00FF00);
        sphere->RefreshPlanBounds();
        CString sphereName;
        sphereName.Format("BS-%d", object->GetNumber());
        sphere->SetName(sphereName);
        info.SelectObject(sphere, TRUE, FALSE, TRUE);
    }
    GroupTestObjects(info, "Bounding spheres", groups);

    const double largestCircle = info.mDrawingSize.x + info.mDrawingSize.y;
    for (WZObject* object : work) {
        if (object->mRadius > largestCircle) {
            LogPrintf("Invalid bounding circle radius (%lg), object %s\n", object->mRadius,
                      object->GetName(name).GetString());
            continue;
        }
        if (object->mRadiusSq <= 0.0)
            continue;
        WZObject* circle =
            qvx::AddTestCircle(info, object->mCenter, std::max(kSmallestTestRadius, object->mRadius));
        if (circle == nullptr)
            continue;
        circle->SetLineColor(0xFF00FF);
        info.SelectObject(circle, TRUE, FALSE, TRUE);
    }
    GroupTestObjects(info, "Bounding circles (2D spheres)", groups);

    if (groups.IsEmpty())
        return;
    info.SelectObjectList(groups);
    if (WZGroup* all = info.GroupSelection(true, false, true))
        info.AssignObjectNumber(all, TRUE, nullptr);
    OnMoveToBack(0);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::OnViewToFile(int id)
{
    constexpr int kScreenToFile = 34585;
    const CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress() || info.OpenGroupCount() > 0 || info.mLoading)
        return;
    // The 3D view renders on this thread and takes the document's lock for each frame itself.
    if (info.mIn3DMode) {
        mHost->ExportViewPicture(mDoc, id == kScreenToFile);
        return;
    }
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ExportPlanPicture(mDoc);
}
