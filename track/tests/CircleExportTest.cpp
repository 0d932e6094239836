// Arcs, circles and helices exported into a toolkit drawing, written as DXF and read by ezdxf.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "testsupport/TempFolder.h"
#include "track/circle/WZHelix.h"
#include "track/tests/Ezdxf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qvx::test::EzdxfAvailable;
using qvx::test::kPython;

// Runs a shell command and returns its output lines without line ends. A pipe that won't open
// gives an empty list, which the callers' comparisons then reject; a non-zero exit status is
// recorded as a failure, but the lines are still returned.
std::vector<std::string> Lines(const std::string& cmd)
{
    std::vector<std::string> lines;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    EXPECT_EQ(::pclose(p), 0);
    // Sorting frees the expectations from the order in which entities are stored or printed: ARC
    // sorts before CIRCLE, and "(-10" before "(30".
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> SortedEzdxfEntities(const std::string& path)
{
    return Lines(std::string(kPython) + " " + DWGKIT_CHECK_SCRIPT + " read " + path);
}

// Each entity's type, radius and colour index.
std::vector<std::string> EzdxfColours(const std::string& path)
{
    return Lines(std::string(kPython) +
                 " -c 'import sys, ezdxf\n"
                 "for e in ezdxf.readfile(sys.argv[1]).modelspace(): print(e.dxftype(), e.dxf.radius, e.dxf.color)' " +
                 path);
}

} // namespace

TEST(CircleExportTest, EzdxfReadsArcsCirclesAndHelices)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    ASSERT_NE(d, nullptr);

    WZCircle arc;
    arc.mArcRadius = 2.0;
    arc.mStartAngle = 0.0;
    arc.mEndAngle = M_PI_2;
    arc.mArcCenter = WZVector3(1.0, 1.0, 0.0);
    arc.mColor = RGB(255, 0, 0);
    // The angles stay at their defaults here, and the object has to come out as a CIRCLE rather
    // than an ARC.
    WZCircle full;
    full.mArcRadius = 1.0;
    full.mArcCenter = WZVector3(-1.0, 0.0, 0.0);
    full.mColor = RGB(0, 0, 250);
    WZHelix helix;
    helix.mArcRadius = 0.5;
    helix.mStartAngle = 0.0;
    helix.mEndAngle = 1.0;
    helix.mArcCenter = WZVector3(3.0, 0.0, 0.0);
    helix.mColor = RGB(255, 255, 0);
    // The last argument, 10, scales lengths and positions alike: the arc's radius 2 is read back
    // as 20 and its centre (1,1,0) as (10,10,0).
    for (WZCircle* c : {&arc, &full, static_cast<WZCircle*>(&helix)}) {
        DwgKitEntityRecord record;
        DwgKitEntityData data{};
        ASSERT_EQ(c->ExportToDwg(d, d->modelSpace, &record, &data, 10.0), 1);
    }
    qvx::test::TempFolder temp("circle_export_");
    const std::string path = temp.File("circles.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 4, 0, 6, 1, 1), 1);
    DwgKitFreeDrawing(d);
    DwgKitTerm();

    const std::vector<std::string> lines = SortedEzdxfEntities(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0 ARC (10,10,0)20 0 90");
    EXPECT_EQ(lines[1], "0 CIRCLE (-10,0,0)10");
    // The helix is written as a closed circle of radius 0.5 * 10 = 5; its sweep from 0 to 1 radian
    // does not appear.
    EXPECT_EQ(lines[2], "0 CIRCLE (30,0,0)5");
    // The third figure is the colour index found for the RGB value: 0,0,250 has no exact match in
    // the basic colours and still becomes 5, blue.
    const std::vector<std::string> expected = {"ARC 20.0 1", "CIRCLE 10.0 5", "CIRCLE 5.0 2"};
    EXPECT_EQ(EzdxfColours(path), expected);
}
