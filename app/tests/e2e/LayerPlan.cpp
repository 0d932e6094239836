// The layer journey's helper. "make <file>" writes a plan of two layers: the current one,
// empty, and "Scenery" with red straights below and right of the origin. "list <file>" prints each layer of a
// plan file as the program reads it: number, visible and frozen flags, current mark and name; "ballast
// <file>" its ballast, second ballast, roadbed and bottom surface switches, inner ballast width,
// superelevation switch, angle and range, and name;
// "objects <file>" each object's number and its layer's name; "options <file>" the layer manager's
// "Keep visible layers", "Keep frozen layers", "Re-activate last layer" and "Objects within a Group use
// Group's Layer"; "grid <file>" the grid mode (1: squares) and the squares' minor grid. "textured
// <file>" writes a plan of a straight and a group of straights whose texture file is missing, so that
// opening it tags the group with an error.

#include <cstdio>
#include <cstring>
#include <utility>

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"
#include "render3d/WZTexture.h"
#include "track/line/WZLine.h"
#include "track/testsupport/ProgramKinds.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

int MakePlan(const char* path, NullProgramServices& services)
{
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    // The top view opens at about 20 pixels a metre, its top left corner at the origin.
    info.mPlanScale[2] = 300.0;
    auto* scenery = new WZLayer(&info);
    scenery->mName = "Scenery";
    scenery->mColor = kRed;
    info.AddLayer(nullptr, scenery, true);
    for (int i = 0; i < 12; ++i) {
        auto* line = new WZLine(&info);
        const double y = -0.5 - 0.25 * i;
        line->SetStartPoint(WZVector3(0.5, y, 0.0));
        line->SetEndPoint(WZVector3(12.0, y - 1.0, 0.0));
        line->SetColor(kRed);
        line->SetLayer(scenery, FALSE);
        info.AssignObjectNumber(line, TRUE, nullptr);
        info.AddObject(line, TRUE, TRUE);
    }
    return doc.OnSaveDocument(path) ? 0 : 1;
}

WZLine* NewStraight(CDocInfo& info, double y)
{
    auto* line = new WZLine(&info);
    line->SetStartPoint(WZVector3(1.0, y, 0.0));
    line->SetEndPoint(WZVector3(10.0, y, 0.0));
    line->SetColor(kRed);
    info.AssignObjectNumber(line, TRUE, nullptr);
    return line;
}

// Textures are kept as files beside the plan; one without pixels writes none, so its file is missing.
int MakeTexturedPlan(const char* path, NullProgramServices& services)
{
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    info.mPlanScale[2] = 300.0;
    info.SetSwitch(1, 4, true);
    auto* texture = new WZTexture;
    texture->mName = "lost";
    texture->mWidth = texture->mHeight = texture->mImageWidth = texture->mImageHeight = 2;
    info.mTextures.AddTail(texture);
    auto* group = new WZGroup(&info);
    group->mTexture = new WZTextureRef;
    group->mTexture->mTexture = texture;
    group->AddMember(NewStraight(info, -2.0));
    group->AddMember(NewStraight(info, -3.0));
    info.AssignObjectNumber(group, TRUE, nullptr);
    info.AddObject(group, TRUE, TRUE);
    info.AddObject(NewStraight(info, -6.0), TRUE, TRUE);
    return doc.OnSaveDocument(path) ? 0 : 1;
}

enum class Listing { kLayers, kGrades, kBallast, kSwitches, kObjects, kOptions, kGrid };

// list: number, visible, frozen, current, name; grades: number, whether the grade is checked and the
// maximum grade in percent; switches: references while frozen, hidden contour lines, smooth shade, no
// terrain conform, no follow track, hidden rails, hidden ties, third rail, gauge, text display, name.
int ListLayers(const char* path, NullProgramServices& services, Listing listing)
{
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnOpenDocument(path)) {
        std::fprintf(stderr, "%s could not be read\n", path);
        return 1;
    }
    const CDocInfo& info = doc.Info();
    if (listing == Listing::kOptions) {
        std::printf("%d %d %d %d\n", info.KeepVisibleLayers(), info.KeepFrozenLayers(), info.ReactivateLastLayer(),
            !info.mMultiLayerGroups);
        return 0;
    }
    if (listing == Listing::kGrid) {
        std::printf("%d %d\n", info.mGridMode, info.mTessaryMinorMode);
        return 0;
    }
    if (listing == Listing::kObjects) {
        for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
            const auto* object = static_cast<const WZObject*>(info.mObjects.GetNext(pos));
            const WZLayer* layer = object->GetLayer();
            std::printf("%d %s\n", object->GetNumber(), layer != nullptr ? layer->mName.GetString() : "-");
        }
        return 0;
    }
    for (POSITION pos = info.mLayers.GetHeadPosition(); pos != nullptr;) {
        const auto* layer = static_cast<const WZLayer*>(info.mLayers.GetNext(pos));
        if (listing == Listing::kGrades)
            std::printf("%d %d %.17g\n", layer->mNumber, layer->mCheckMaxGrade, layer->mMaxGrade);
        else if (listing == Listing::kBallast)
            std::printf("%d %d %d %d %.17g %d %.17g %d %s\n", layer->mBallast, layer->mSecondBallast, layer->mRoadbed,
                layer->mBottomSurface, layer->mBallastInnerWidth, layer->mSuperelevate, layer->mSuperelevationAngle,
                layer->mSuperelevationRange, layer->mName.GetString());
        else if (listing == Listing::kSwitches)
            std::printf("%d %d %d %d %d %d %d %d %d %d %s\n", layer->mAllowReferencesWhileFrozen,
                layer->mHideContourPlaneLines, layer->mSmoothShadeAll, layer->mPreventTerrainConform,
                layer->mDoNotFollowTrack, layer->mHideRailsAndTies, layer->mHideTies, layer->mThirdRail,
                layer->mTrackStandard, layer->mTextDisplay, layer->mName.GetString());
        else
            std::printf("%d %d %d %d %s\n", layer->mNumber, layer->mVisible, layer->mFrozen,
                layer == info.mCurrentLayer ? 1 : 0, layer->mName.GetString());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s make|list|grades|ballast|switches|objects|options|grid|textured <plan file>\n", argv[0]);
        return 2;
    }
    qvx::test::RegisterKindsForTests();
    NullProgramServices services;
    if (std::strcmp(argv[1], "make") == 0)
        return MakePlan(argv[2], services);
    if (std::strcmp(argv[1], "textured") == 0)
        return MakeTexturedPlan(argv[2], services);
    const std::pair<const char*, Listing> listings[] = {{"list", Listing::kLayers}, {"grades", Listing::kGrades},
        {"ballast", Listing::kBallast}, {"switches", Listing::kSwitches}, {"objects", Listing::kObjects},
        {"options", Listing::kOptions}, {"grid", Listing::kGrid}};
    for (const auto& [name, listing] : listings) {
        if (std::strcmp(argv[1], name) == 0)
            return ListLayers(argv[2], services, listing);
    }
    std::fprintf(stderr, "usage: %s make|list|grades|ballast|switches|objects|options|grid|textured <plan file>\n", argv[0]);
    return 2;
}
