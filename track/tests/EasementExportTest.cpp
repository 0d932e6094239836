// Clothoids and spirals exported into a toolkit drawing, written as DXF and read back by ezdxf: a
// chain of lines from the visible start to the end.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "testsupport/TempFolder.h"
#include "track/clothoid/WZClothoid.h"
#include "track/spiral/WZSpiral.h"
#include "track/tests/Ezdxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qvx::test::EzdxfAvailable;
using qvx::test::kPython;

// One exported line in drawing units, that is, after the export scale has been applied.
struct Segment {
    double x0, y0, x1, y1;
};

// The LINE entities of the file by colour index, in file order (strict reading).
std::map<int, std::vector<Segment>> ReadLines(const std::string& path)
{
    // The script sits in single quotes for the shell, which leaves its double quotes intact, and
    // the path reaches it as sys.argv[1]. Each LINE prints five numbers: colour, start x and y,
    // end x and y.
    const std::string cmd = std::string(kPython) +
                            " -c 'import sys, ezdxf\n"
                            "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                            "    if e.dxftype() == \"LINE\": print(e.dxf.color, e.dxf.start.x, e.dxf.start.y, "
                            "e.dxf.end.x, e.dxf.end.y)' " +
                            path;
    std::map<int, std::vector<Segment>> lines;
    FILE* p = ::popen(cmd.c_str(), "r");
    // An empty map is enough to report the failure, since ExpectChain then stops at its minimum of
    // 20 segments.
    if (p == nullptr)
        return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
        std::istringstream in(buffer);
        int colour = 0;
        Segment s{};
        in >> colour >> s.x0 >> s.y0 >> s.x1 >> s.y1;
        // Appending keeps the file order, on which the joint checks in ExpectChain depend.
        lines[colour].push_back(s);
    }
    // If ezdxf rejects the file, Python ends with an uncaught exception and a non-zero status, so
    // this line also checks that the DXF is readable.
    EXPECT_EQ(::pclose(p), 0);
    return lines;
}

// Compares the outer ends with the curve's own points times the scale, then requires each segment
// to start where the one before it ended. Segments out of order or with a gap fail at the joint.
void ExpectChain(const std::vector<Segment>& chain, const WZVector3& start, const WZVector3& end, double scale)
{
    // Has to be an ASSERT: front() and back() below are undefined on an empty vector.
    ASSERT_GE(chain.size(), 20u);
    EXPECT_NEAR(chain.front().x0, start.x * scale, 1e-6);
    EXPECT_NEAR(chain.front().y0, start.y * scale, 1e-6);
    EXPECT_NEAR(chain.back().x1, end.x * scale, 1e-6);
    EXPECT_NEAR(chain.back().y1, end.y * scale, 1e-6);
    for (size_t i = 1; i < chain.size(); ++i) {
        EXPECT_NEAR(chain[i].x0, chain[i - 1].x1, 1e-9);
        EXPECT_NEAR(chain[i].y0, chain[i - 1].y1, 1e-9);
    }
}

} // namespace

TEST(EasementExportTest, EzdxfReadsChainsOfLines)
{
    // Checked before the toolkit is initialised, so a skipped run has nothing to shut down.
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    ASSERT_NE(d, nullptr);

    WZClothoid clothoid;
    clothoid.mTotalLength = 2.0;
    clothoid.mEndRadius = 1.0;
    // The start radius cuts off the flat beginning of the curve, so the chain is expected to start
    // at GetStartPoint, not at mStart.
    clothoid.SetStartRadius(4.0);
    clothoid.mColor = RGB(255, 0, 0);
    clothoid.RefreshPlanBounds();
    WZSpiral spiral;
    spiral.mLength = 1.5;
    spiral.mArcRadius = 2.0;
    spiral.mHand = -1.0;
    spiral.mStart = WZVector3(5.0, 1.0, 0.0);
    spiral.SetStartRadius(6.0);
    // 250 is slightly off the pure blue of colour index 5, yet the lines are looked up under 5
    // below, so the export has to settle on the nearest index.
    spiral.mColor = RGB(0, 0, 250);
    spiral.RefreshPlanBounds();
    for (WZObject* o : {static_cast<WZObject*>(&clothoid), static_cast<WZObject*>(&spiral)}) {
        DwgKitEntityRecord record;
        DwgKitEntityData data{};
        EXPECT_EQ(o->ExportToDwg(d, d->modelSpace, &record, &data, 10.0), 1);
    }
    qvx::test::TempFolder temp("easement_export_");
    const std::string path = temp.File("easements.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 4, 0, 6, 1, 1), 1);
    // The order matters: the drawing is saved, then freed, and the toolkit is closed last. What
    // follows works from the file on disk and the two curves alone.
    DwgKitFreeDrawing(d);
    DwgKitTerm();

    std::map<int, std::vector<Segment>> lines = ReadLines(path);
    {
        SCOPED_TRACE("clothoid");
        // Indexing the map creates an empty chain if no line has this colour, which ExpectChain
        // reports as too short.
        ExpectChain(lines[1], clothoid.GetStartPoint(), clothoid.mEnd, 10.0);
    }
    {
        SCOPED_TRACE("spiral");
        ExpectChain(lines[5], spiral.GetStartPoint(), spiral.mEnd, 10.0);
    }
}
