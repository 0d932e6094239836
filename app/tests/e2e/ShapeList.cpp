// Lists the shapes of a plan file as the program reads it, one line each: kind, class name, vertex
// count, then every vertex (or, without vertices, the start and end point) as x y in metres; a
// group's members follow it indented. The shape journeys check with it where outlines landed; with
// --heights each polygon vertex is x y z.

#include <cstdio>
#include <string>

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "track/polygon/WZPolygon.h"
#include "track/testsupport/ProgramKinds.h"

namespace {

bool gHeights = false;
bool gFill = false;

void PrintShape(const WZObject& object, int depth)
{
    std::printf("%*s%d %s", depth * 2, "", object.GetKind(), object.GetRuntimeClass()->m_lpszClassName);
    if (const auto* polygon = dynamic_cast<const WZPolygon*>(&object)) {
        std::printf(" %d", polygon->GetVertexCount());
        for (const WZColorVertex& v : polygon->GetVertices()) {
            std::printf(" %.4f %.4f", v.pos.x, v.pos.y);
            if (gHeights)
                std::printf(" %.4f", v.pos.z);
        }
        if (gFill)
            std::printf(" fill %d %d", polygon->GetFillStyle(), polygon->GetFillPattern());
    } else {
        const WZVector3& start = object.GetStartPoint();
        const WZVector3& end = object.GetEndPoint();
        std::printf(" 2 %.4f %.4f %.4f %.4f", start.x, start.y, end.x, end.y);
    }
    std::printf("\n");
    if (const auto* group = dynamic_cast<const WZGroup*>(&object)) {
        for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
            PrintShape(*group->GetNextMember(pos), depth + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    gHeights = argc == 3 && std::string(argv[2]) == "--heights";
    gFill = argc == 3 && std::string(argv[2]) == "--fill";
    if (argc != 2 && !gHeights && !gFill) {
        std::fprintf(stderr, "usage: %s <plan file> [--heights | --fill]\n", argv[0]);
        return 2;
    }
    qvx::test::RegisterKindsForTests();
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "%s could not be read\n", argv[1]);
        return 1;
    }
    const CObList& objects = doc.Info().mObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;)
        PrintShape(*static_cast<const WZObject*>(objects.GetNext(pos)), 0);
    return 0;
}
