// Pieces read from a part-library file, exported through the objects' own DWG export to DXF and read
// back by ezdxf: an outside reader finds the line ends and the arc's centre, radius and angles.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "objects/WZGroup.h"
#include "partlib/tests/BdfTestSupport.h"
#include "testsupport/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kSystemPython = "/usr/bin/python3";

// Runs the check script on the file and takes one entity from each output line. The result is
// sorted, so the order in which the export wrote the entities does not matter to the caller.
std::vector<std::string> EzdxfEntities(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string command = std::string(kSystemPython) + " " + DWGKIT_CHECK_SCRIPT + " read '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // On a line without a space find gives npos, and npos + 1 wraps to 0, so the whole line is
        // kept.
        lines.push_back(line.substr(line.find(' ') + 1)); // without the layer name
    }
    // A script that fails gives a non-zero status and fails the test here, even if some lines were
    // read.
    EXPECT_EQ(::pclose(pipe), 0);
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool HaveEzdxf()
{
    return std::system((std::string(kSystemPython) + " -c 'import ezdxf' 2>/dev/null").c_str()) == 0;
}

class BdfDxfExportTest : public qvx::partlib::test::LibraryFixture {};

} // namespace

TEST_F(BdfDxfExportTest, EzdxfFindsTheLineEndsAndTheArc)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    Read("Structure 1 s\nLine 0 0 100 0\nStraightTrack 0 10 200 10\nCurvedTrack 0 0 500 30\nEndStructure\n");
    WZGroup* group = GroupAt(0);
    ASSERT_NE(group, nullptr);

    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitDrawing* drawing = DwgKitNewDrawing(nullptr);
    ASSERT_NE(drawing, nullptr);
    // GetNext returns the member at pos and moves pos on, which ends the loop at null.
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group->Members().GetNext(pos));
        DwgKitEntityRecord record;
        DwgKitEntityData data{};
        // Millimetres in the drawing.
        EXPECT_EQ(member->ExportToDwg(drawing, drawing->modelSpace, &record, &data, 1000.0), 1);
    }
    qvx::test::TempFolder folder("bdf_export_");
    const std::string path = folder.File("pieces.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(drawing, path.c_str(), 1, 4, 0, 6, 1, 1), 1);
    // The file is complete and the drawing is freed before the library is shut down; ezdxf then
    // reads from disk alone.
    DwgKitFreeDrawing(drawing);
    DwgKitTerm();

    // In sorted order, as EzdxfEntities returns them. The arc starts at the origin heading along
    // x, so its centre is 500 above, and 30 degrees of turn run from 270 to 300.
    const std::vector<std::string> expected = {
        "ARC (0,500,0)500 270 300",
        "LINE (0,0,0)(100,0,0)",
        "LINE (0,10,0)(200,10,0)",
    };
    EXPECT_EQ(EzdxfEntities(path), expected);
}
