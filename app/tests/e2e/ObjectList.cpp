// Lists the objects of a plan file as the program reads it, one line each: kind, class name, start
// and end point in metres, object number, the numbers of the neighbours at its start and end, and the
// line colour as six hexadecimal digits (blue, green, red). Texts add their size in metres, 1 when
// shown in 3D (else 0), and their words in quotes, line feeds as "|"; images their file in quotes;
// models their name and path in quotes and how many objects share their loaded model; sprites their
// name in quotes, width in metres and picture's name in quotes (empty without one); plants their
// name in quotes, depth, most leaves per branch and trunk width basis; waters their rows, columns and
// boundary; reference and view points their name in quotes; tunnel openings their height in metres; groups their member count, lowest and
// highest elevation, whether they reflect water and their texture's name in quotes, if they have
// one; polygons their texture's name in quotes, if they have one; turnouts their lowest and highest plan corner, which tell the side their routes leave on,
// and their part number in quotes;
// routes 1 when they run as a closed loop (else 0). With --elevations it lists instead each object's number, start and end height, and the
// heights of a polygon's further vertices; with --styles each object's number, line style, width in
// metres (17 digits), number of parallel lines and start and end markers, whether it shows its
// length and whether it is drawn as railroad track; with --bodies every math body's name, kind,
// radius, centre and facets; with --lengths each object's number, plan length and radius in metres
// (a helix's plan length counts its whole turns).
// The Xvfb runs check with it what the program saved through its dialog. With --settings first it
// lists instead a few of the settings the File Settings and spiral length dialogs edit, one "name
// values" line each.

#include <cstdio>
#include <cstring>

#include "document/QvxDoc.h"
#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/PointInterfaces.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "objects/WZObject.h"
#include "objects/WZSymbol.h"
#include "objects/WZTextureBase.h"
#include "objects/WZTextureRef.h"
#include "scenery/image/WZImage.h"
#include "scenery/model/SharedModels.h"
#include "scenery/model/WZObj.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/sprite/WZSprite.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/text/WZText.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "scenery/water/WZWater.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutData.h"

namespace {

void PrintTrackPart(const WZObject& object)
{
    if (object.GetKind() == qvx::kKindTurnout) {
        WZVector3 highest;
        WZVector3 lowest;
        object.GetCorners(highest, lowest);
        std::printf(" corners %.3f %.3f %.3f %.3f", lowest.x, lowest.y, highest.x, highest.y);
        if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object))
            std::printf(" part \"%s\"", turnout->GetPartNumber().GetString());
    } else if (object.GetKind() == qvx::kKindTrack) {
        std::printf(" closed %d", object.IsClosedOutline() ? 1 : 0);
    }
}

void PrintTextPart(const WZObject& object)
{
    const auto* text = dynamic_cast<const WZText*>(&object);
    if (text == nullptr)
        return;
    CString words = text->GetText();
    words.Replace("\n", "|");
    std::printf(" %.4f %d \"%s\"", text->GetSize(), text->mShowIn3D ? 1 : 0, words.GetString());
}

void PrintImagePart(const WZObject& object)
{
    if (const auto* image = dynamic_cast<const WZImage*>(&object))
        std::printf(" \"%s\"", image->GetFileName().GetString());
    // A model: its name, path and how many objects share its loaded model (0: none loaded).
    if (const auto* model = dynamic_cast<const WZObj*>(&object))
        std::printf(" \"%s\" \"%s\" %d", model->GetName().GetString(), model->GetPath().GetString(),
                    qvx::SharedModels::Instance().References(model->GetModel()));
    if (const auto* sprite = dynamic_cast<const WZSprite*>(&object)) {
        const WZTextureRef* ref = sprite->GetTextureRef();
        const CString picture = ref != nullptr && ref->mTexture != nullptr ? ref->mTexture->GetName() : CString();
        std::printf(" \"%s\" %.4f \"%s\"", sprite->GetSpriteName().GetString(), sprite->GetWidth(),
                    picture.GetString());
    }
}

void PrintScenePart(const WZObject& object)
{
    if (const auto* plant = dynamic_cast<const WZRuleFractal*>(&object))
        std::printf(" \"%s\" %d %d %d height %.4f", plant->mName.GetString(), plant->mDepth,
                    plant->mMaxLeavesPerBranch, plant->mWidthBasis, plant->mBoxMax.z - plant->mBoxMin.z);
    if (const auto* water = dynamic_cast<const WZWater*>(&object))
        std::printf(" %d %d %d", water->mRows, water->mColumns, water->mBoundary);
    if (const auto* named = dynamic_cast<const qvx::INamedPoint*>(&object))
        std::printf(" \"%s\"", named->PointName().GetString());
    if (const auto* tunnel = dynamic_cast<const WZTunnelOpening*>(&object))
        std::printf(" %.5f", tunnel->GetHeight());
    if (const auto* group = dynamic_cast<const WZGroup*>(&object)) {
        std::printf(" members %d %.4f %.4f water %d", static_cast<int>(group->Members().GetCount()),
                    group->GetMinElevation(), group->GetMaxElevation(), group->GetReflectsWater() ? 1 : 0);
        if (group->mTexture != nullptr && group->mTexture->mTexture != nullptr)
            std::printf(" texture \"%s\"", group->mTexture->mTexture->GetName().GetString());
    }
    if (const auto* polygon = dynamic_cast<const WZPolygon*>(&object)) {
        const WZTextureRef* texture = polygon->GetTextureRef();
        if (texture != nullptr && texture->mTexture != nullptr)
            std::printf(" texture \"%s\"", texture->mTexture->GetName().GetString());
    }
}

// The heights of the vertices that start a polygon's second and later edges.
void PrintInnerHeights(const WZObject& object)
{
    const auto* edges = dynamic_cast<const qvx::IPolygonEdges*>(&object);
    if (edges == nullptr)
        return;
    for (int i = 1; i < edges->SegmentCount(); ++i) {
        WZVector3 start;
        WZVector3 end;
        edges->GetSegment(i, start, end);
        std::printf(" %.4f", start.z);
    }
}

} // namespace

namespace {

void PrintSettings(const CDocInfo& info)
{
    std::printf("grid %d %.6f %.6f\n", info.mShowGrid, info.mGridMajorX, info.mGridMinorX);
    std::printf("comments %s\n", info.mComments.GetString());
    std::printf("units %d %.6f\n", info.mUnitMode, info.mModelScale);
    std::printf("snap %.6f %.6f %.6f\n", info.mSnapDistance[0], info.mSnapDistance[1], info.mSnapDistance[2]);
    std::printf("gauge %s\n", info.mTrackStandardNames[0].GetString());
    // The freeze switch and the stored password as a python check reads it.
    std::printf("frozen %d %s\n", info.mOwnerFlags & 0x01, info.mTextD12.GetString());
    std::printf("stars %d %g\n", info.ShowsStarChart() ? 1 : 0, info.mStarMagnitudeLimit);
    std::printf("textures %d %s\n", info.UseTextureFiles() ? 1 : 0, info.mExportFolder.GetString());
    const auto* dimensions = dynamic_cast<const WZSymbol*>(info.DefaultSymbol());
    std::printf("dimensions %d\n", dimensions != nullptr && !dimensions->mHidden ? 1 : 0);
    std::printf("custom colours");
    for (DWORD colour : info.mKeptT16)
        std::printf(" %06lx", static_cast<unsigned long>(colour));
    std::printf("\n");
    // The remembered turnout design of each type by name, "-" for an unnamed one.
    std::printf("turnouts");
    for (const auto& record : info.mTurnoutSettings) {
        const auto* data = dynamic_cast<const WZTurnoutData*>(record.get());
        std::printf(" %s", data != nullptr && !data->name.IsEmpty() ? data->name.GetString() : "-");
    }
    std::printf("\n");
    std::printf("spiral %d %d %d %lu %.17g %.17g\n", info.mSpiralLengths[0], info.mSpiralLengths[1],
                info.mSpiralLengths[2], static_cast<unsigned long>(info.mSpiralLength), info.mCurveLength,
                info.mCurveAngleLimit);
    std::printf("dimensions %.17g %.17g\n", info.mSettingLength4, info.mSymbolTextSize);
    for (POSITION pos = info.mLayers.GetHeadPosition(); pos != nullptr;) {
        const auto* layer = static_cast<const WZLayer*>(info.mLayers.GetNext(pos));
        std::printf("layer %d \"%s\"\n", layer->mNumber, layer->mName.GetString());
    }
}

// Every math body of the list and of the groups in it: name, kind code, radius and centre.
void PrintBodies(const CObList& objects)
{
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(objects.GetNext(pos));
        if (const auto* group = dynamic_cast<const WZGroup*>(object))
            PrintBodies(group->Members());
        if (const auto* body = dynamic_cast<const WZMath*>(object))
            std::printf("body \"%s\" %d %.4f %.3f %.3f %.3f facets %d\n", body->GetBodyName().GetString(),
                        body->GetBodyKind(), body->GetRadius(), body->mBodyCentre.x, body->mBodyCentre.y,
                        body->mBodyCentre.z, body->mFacets);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool settings = argc == 3 && std::strcmp(argv[1], "--settings") == 0;
    const bool elevations = argc == 3 && std::strcmp(argv[1], "--elevations") == 0;
    const bool bodies = argc == 3 && std::strcmp(argv[1], "--bodies") == 0;
    const bool styles = argc == 3 && std::strcmp(argv[1], "--styles") == 0;
    const bool lengths = argc == 3 && std::strcmp(argv[1], "--lengths") == 0;
    if (argc != 2 && !settings && !elevations && !bodies && !styles && !lengths) {
        std::fprintf(stderr, "usage: %s [--settings | --elevations | --bodies | --styles | --lengths] <plan file>\n",
                     argv[0]);
        return 2;
    }
    const char* file = argv[argc - 1];
    qvx::test::RegisterSceneryKindsForTests();
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnOpenDocument(file)) {
        std::fprintf(stderr, "%s could not be read\n", file);
        return 1;
    }
    if (settings) {
        PrintSettings(doc.Info());
        return 0;
    }
    const CObList& objects = doc.Info().mObjects;
    if (bodies) {
        PrintBodies(objects);
        return 0;
    }
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(objects.GetNext(pos));
        const WZVector3& start = object->GetStartPoint();
        const WZVector3& end = object->GetEndPoint();
        if (styles) {
            std::printf("%d style %d width %.17g lines %d markers %d %d length %d track %d\n", object->GetNumber(),
                        object->GetStyleIndex(), object->GetWidth(), object->mTrackDrawMode + 1,
                        object->GetStartMarker(), object->GetEndMarker(), object->GetShowLength() ? 1 : 0,
                        object->IsTrack() ? 1 : 0);
            continue;
        }
        if (lengths) {
            std::printf("%d %.6f %.6f\n", object->GetNumber(), object->Length2D(), object->GetRadius());
            continue;
        }
        if (elevations) {
            std::printf("%d %.4f %.4f", object->GetNumber(), start.z, end.z);
            PrintInnerHeights(*object);
            std::printf("\n");
            continue;
        }
        std::printf("%d %s %.3f %.3f %.3f %.3f %d %d %d %06x", object->GetKind(),
                    object->GetRuntimeClass()->m_lpszClassName, start.x, start.y, end.x, end.y, object->GetNumber(),
                    object->GetStartLink(), object->GetEndLink(), static_cast<unsigned>(object->GetColor()));
        PrintTextPart(*object);
        PrintImagePart(*object);
        PrintScenePart(*object);
        PrintTrackPart(*object);
        std::printf("\n");
    }
    return 0;
}
