// Lists what a plan file holds of the 3D view: the stored camera and field of view, each turnout's
// switches and each view point, one line each. The 3D journeys check with it what the program saved.

#include <cstdio>

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZObject.h"
#include "objects/tools/DrawingHooks.h"
#include "render3d/WZViewPoint.h"
#include "terrain/testsupport/TerrainProgramKinds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <plan file>\n", argv[0]);
        return 2;
    }
    qvx::test::RegisterTerrainKindsForTests();
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "%s could not be read\n", argv[1]);
        return 1;
    }
    const CDocInfo& info = doc.Info();
    std::printf("camera %.4f %.4f %.4f %.4f %.4f %.4f\n", info.mCameraEye.x, info.mCameraEye.y, info.mCameraEye.z,
                info.mCameraTarget.x, info.mCameraTarget.y, info.mCameraTarget.z);
    std::printf("fov %.4f\n", info.mFieldOfView);
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(info.mObjects.GetNext(pos));
        if (const auto* turnout = dynamic_cast<const ITurnoutSwitches*>(object))
            std::printf("turnout %d %d %d\n", object->GetNumber(), turnout->IsThrown(1) ? 1 : 0,
                        turnout->IsThrown(2) ? 1 : 0);
        if (const auto* point = dynamic_cast<const WZViewPoint*>(object))
            std::printf("viewpoint %d %.3f %.3f %.2f %.2f %.2f\n", object->GetNumber(), point->mStart.x,
                        point->mStart.y, point->mDistance1, point->mDistance2, point->mDistance3);
    }
    return 0;
}
