// Writes the plan the printing run prints: one plain straight of a given length in millimetres, lying
// along x on a page grid of one page at full size (1:1), without registration marks or page numbers,
// so that the printed length can be measured on the page. With "contour" in place of the length it
// writes a plan of one contour line of three vertices at height 0 instead; with "reference" a line from
// (3 m, 4 m, 12 m) to the origin and a reference point "Corner" at the origin; with "point" that
// reference point alone, at (1 m, 1 m).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/planview/PrintPages.h"
#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZPoint.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/testsupport/ProgramKinds.h"

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr int kTopView = 2;

} // namespace

namespace {

void AddToPlan(CDocInfo& info, WZObject* object)
{
    object->SetLayer(info.mCurrentLayer, FALSE);
    info.AssignObjectNumber(object, TRUE, nullptr);
    info.AddObject(object, FALSE, FALSE);
}

void AddContourLine(CDocInfo& info)
{
    auto* line = new WZPolygon(&info);
    for (double x : {0.02, 0.12, 0.22})
        line->AppendPoint(WZVector3(x, 0.05, 0.0));
    AddToPlan(info, line);
}

void AddReferencePlan(CDocInfo& info)
{
    auto* line = new WZLine(WZVector3(3.0, 4.0, 12.0), WZVector3(0.0, 0.0, 0.0), &info);
    line->SetTrack(FALSE, FALSE);
    AddToPlan(info, line);
    auto* corner = new WZReferencePoint(&info);
    corner->mName = "Corner";
    AddToPlan(info, corner);
}

void AddPointPlan(CDocInfo& info)
{
    auto* corner = new WZReferencePoint(&info);
    corner->mName = "Corner";
    corner->SetStartPoint(WZVector3(1.0, 1.0, 0.0));
    AddToPlan(info, corner);
}

int WriteSmallPlan(const char* path, void (*fill)(CDocInfo&))
{
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    fill(doc.Info());
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "%s could not be written\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind == "contour" || kind == "reference" || kind == "point") {
        qvx::test::RegisterKindsForTests();
        return WriteSmallPlan(argv[1], kind == "contour" ? AddContourLine : kind == "point" ? AddPointPlan : AddReferencePlan);
    }
    char* end = nullptr;
    const double millimetres = argc == 3 ? std::strtod(argv[2], &end) : 0.0;
    if (argc != 3 || end == argv[2] || *end != '\0' || !(millimetres > 0.0 && millimetres < 250.0)) {
        std::fprintf(stderr, "usage: %s <plan file> <length in mm, below 250>\n", argv[0]);
        return 2;
    }
    qvx::test::RegisterKindsForTests();
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    // Off the grid lines, so that no grid line runs along the straight.
    const double y = 0.0537;
    auto* line = new WZLine(WZVector3(0.02, y, 0.0), WZVector3(0.02 + millimetres / 1000.0, y, 0.0), &info);
    line->SetLayer(info.mCurrentLayer, FALSE);
    // A plain line: the measure is its length, not a track piece's ties and ballast.
    line->SetTrack(FALSE, FALSE);
    info.AssignObjectNumber(line, TRUE, nullptr);
    info.AddObject(line, FALSE, FALSE);
    double* layout = info.mPrintLayout[kTopView];
    layout[kLayoutPositionX] = 0.0;
    layout[kLayoutPositionY] = 0.15;
    layout[kLayoutScale] = kMetresPerFoot;
    info.mPrintPageRows[kTopView] = 1;
    info.mPrintPageColumns[kTopView] = 1;
    info.SetSwitch(kRegistrationMarksSwitch[0], kRegistrationMarksSwitch[1], false);
    info.SetSwitch(kPageNumbersSwitch[0], kPageNumbersSwitch[1], false);
    if (!doc.OnSaveDocument(argv[1])) {
        std::fprintf(stderr, "%s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
