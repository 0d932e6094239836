// Lines written into a drawing of the toolkit and read back by ezdxf, an outside reader.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "testsupport/TempFolder.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The script goes to the shell inside single quotes, so it must hold no single quote itself, and
// the file name goes in bare, so it must hold no space. Error output is merged into the result: a
// Python traceback comes back as lines and shows up in the caller's comparison. A pipe that can't
// be opened gives an empty list.
std::vector<std::string> RunPython(const std::string& script, const std::string& file)
{
    const std::string command = "/usr/bin/python3 -c '" + script + "' " + file + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        // A line longer than 1023 characters would come back as several entries, since fgets stops
        // when the buffer is full.
        std::string line = buffer;
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

TEST(LineExport, EzdxfReadsLinesScaledWithTheirColourIndex)
{
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitDrawing* drawing = DwgKitNewDrawing(nullptr);
    ASSERT_NE(drawing, nullptr);
    WZLine red(WZVector3(0, 0, 0), WZVector3(10, 0, 1), nullptr);
    red.mColor = RGB(255, 0, 0);
    WZLine blue(WZVector3(1, 2, 3), WZVector3(-4, 5, 0.5), nullptr);
    // Blue is 250 here, not 255, yet index 5 is expected: the export must accept a near match.
    blue.mColor = RGB(0, 0, 250);
    for (WZLine* line : {&red, &blue}) {
        DwgKitEntityRecord entity;
        DwgKitEntityData data;
        EXPECT_EQ(line->ExportToDwg(drawing, drawing->modelSpace, &entity, &data, 2.0), 1);
    }
    qvx::test::TempFolder folder{"qvx-line-export-"};
    const std::string path = (folder.Path() / "lines.dxf").string();
    ASSERT_EQ(DwgKitSaveDrawing(drawing, path.c_str(), 1, 6, 0, 6, 1, 1), 1);
    DwgKitFreeDrawing(drawing);
    DwgKitTerm();

    const std::vector<std::string> lines = RunPython(
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace():\n"
        "    s, t = e.dxf.start, e.dxf.end\n"
        "    print(e.dxftype(), \"%g %g %g %g %g %g\" % (s.x, s.y, s.z, t.x, t.y, t.z), e.dxf.color)\n",
        path);
    // Coordinates are doubled by the scale of 2.0, z included: (-4, 5, 0.5) becomes -8 10 1.
    const std::vector<std::string> expected = {"LINE 0 0 0 20 0 2 1", "LINE 2 4 6 -8 10 1 5"};
    EXPECT_EQ(lines, expected);
}

} // namespace
