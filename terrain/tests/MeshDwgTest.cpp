// A mesh written into a drawing of the toolkit and read back by ezdxf (strict reading): one 3D face
// per face, the fourth corner repeating the first, coordinates times the scale.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Returns the script's output one string per line. Error output is merged in, so a failed import
// or an unreadable drawing appears as text in the comparison instead of as a bare empty result.
std::vector<std::string> ReadFacesWithEzdxf(const std::string& file)
{
    // The script stands between single quotes for the shell and therefore uses only double quotes
    // itself. The %g format drops trailing zeros, which is why 10.0 is expected as "10".
    const std::string command =
        "/usr/bin/python3 -c 'import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace():\n"
        "    vs = [e.dxf.get(\"vtx%d\" % i) for i in range(4)]\n"
        "    print(e.dxftype(), \" \".join(\"%g %g %g\" % (v.x, v.y, v.z) for v in vs))\n"
        "' " + file + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[1024];
    // fgets keeps the newline, which is stripped below. A line longer than the buffer would arrive
    // as several strings; a face line is far shorter.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

// Two triangles share the diagonal between nodes 0 and 2 and have different owners, so the export
// has to walk the owned faces of more than one node.
TEST(MeshDwgExport, EzdxfReadsOneScaledFacePerMeshFace)
{
    WZMesh mesh;
    std::vector<WZMeshNode*> n;
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(1, 0, 0.5), WZVector3(1, 2, 1), WZVector3(0, 2, 0.25)}) {
        n.push_back(MeshNodePool::New(p, RGB(255, 0, 0), &mesh));
        mesh.mSurface.AddVertex(n.back(), &mesh);
    }
    // Each face goes to its own first corner. The faces are expected in the file in the order of
    // their owners in the surface, node 0 before node 2.
    n[0]->AddFace(MeshFacePool::New(n[0], n[1], n[2]));
    n[2]->AddFace(MeshFacePool::New(n[2], n[3], n[0]));

    int16_t error = -1;
    // The toolkit has to be started before the first drawing is made, and the drawing is freed
    // before the toolkit is shut down.
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitDrawing* drawing = DwgKitNewDrawing(nullptr);
    ASSERT_NE(drawing, nullptr);
    DwgKitEntityRecord entity;
    DwgKitEntityData data;
    // The last argument is the scale, and the 1 returned is success.
    EXPECT_EQ(mesh.ExportToDwg(drawing, drawing->modelSpace, &entity, &data, 10.0), 1);
    qvx::test::TempFolder folder{"qvx-mesh-export-"};
    const std::string path = (folder.Path() / "mesh.dxf").string();
    ASSERT_EQ(DwgKitSaveDrawing(drawing, path.c_str(), 1, 6, 0, 6, 1, 1), 1);
    DwgKitFreeDrawing(drawing);
    DwgKitTerm();

    // With scale 10 node 3 at (0, 2, 0.25) becomes 0 20 2.5. Each face ends with its first corner
    // again.
    const std::vector<std::string> expected = {"3DFACE 0 0 0 10 0 5 10 20 10 0 0 0",
                                               "3DFACE 10 20 10 0 20 2.5 0 0 0 10 20 10"};
    EXPECT_EQ(ReadFacesWithEzdxf(path), expected);
}

}  // namespace
