// The shipped template plan, textures and structures: a new plan made from the template has its
// layers, its bitmap plants give every plant method a named picture, the textures load and tile, and
// the structures are faces standing on the ground.

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "foundation/RecordPool.h"
#include "render3d/StarCatalogue.h"
#include "render3d/WZTexture.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/sprite/DefaultSprites.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "scenery/water/WZWater.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <string>
#include <vector>

namespace {

// Resets the template folder whatever a test does.
struct TemplateFolder {
    explicit TemplateFolder(const char* folder) { CQvxDoc::sDataFolder = folder; }
    ~TemplateFolder() { CQvxDoc::sDataFolder.Empty(); }
};

// Counts the message boxes a plan shows on opening: a sample must open without one.
struct QuietServices : NullProgramServices {
    int MessageBox(const CString&, UINT, UINT) override
    {
        ++boxes;
        return IDOK;
    }
    int boxes = 0;
};

// The shipped texture the structures lay on faces of that colour; null for the others.
const char* TextureOfColour(COLORREF colour)
{
    switch (colour) {
    case RGB(165, 75, 55): return "Brick";
    case RGB(150, 55, 40): return "Roof tiles";
    case RGB(140, 100, 60): return "Wood";
    case RGB(170, 165, 155): return "Rock";
    default: return nullptr;
    }
}

bool Lists(const CDocInfo& doc, const WZTextureBase* texture)
{
    POSITION pos = nullptr;
    for (const WZTextureBase* listed = doc.GetFirstTexture(pos); listed != nullptr; listed = doc.GetNextTexture(pos))
        if (listed == texture)
            return true;
    return false;
}

} // namespace

TEST(ShippedTemplate, NewPlansStartWithItsLayersOnTrack)
{
    TemplateFolder folder(CONTENT_TEMPLATE_FOLDER);
    NullProgramServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnNewDocument());
    std::vector<std::string> names;
    for (POSITION pos = plan.mDocInfo.mLayers.GetHeadPosition(); pos != nullptr;)
        names.emplace_back(static_cast<WZLayer*>(plan.mDocInfo.mLayers.GetNext(pos))->mName.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Track", "Roadbed", "Scenery", "Terrain", "Structures"}));
    const WZLayer* current = plan.mDocInfo.GetCurrentLayer();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mName, "Track");
    EXPECT_EQ(current->mNewObjectsAsTrack, 1);
}

TEST(ShippedTemplate, EveryPlantMethodHasANamedPicture)
{
    qvx::test::RegisterSceneryKindsForTests();
    ASSERT_EQ(qvx::LoadDefaultSprites(CONTENT_TEMPLATE_FOLDER "Defaults.qvx"), "");
    const char* const species[] = {"Oak",    "Birch",  "Pittosporum", "Weed",         "Pine",    "Willow", "Bamboo",
                                   "Gingko", "Cherry", "Juniper",     "Honey locust", "Dogwood", "Redwood"};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(species[i]);
        const qvx::DefaultSprite* plant = qvx::DefaultSpriteFor(qvx::kFirstDefaultSpriteMethod + i);
        ASSERT_NE(plant, nullptr);
        EXPECT_EQ(plant->name, species[i]);
        EXPECT_GT(plant->width, 0.0);
        ASSERT_NE(plant->picture, nullptr);
        const WZTexture& picture = *plant->picture;
        ASSERT_EQ(picture.mPixels.size(), static_cast<size_t>(picture.mWidth * picture.mHeight) * 4);
        // A plant stands on clear ground: the bottom corners are see-through, the middle is not.
        EXPECT_EQ(picture.mPixels[3], 0);
        const size_t middle = (static_cast<size_t>(picture.mHeight / 2) * picture.mWidth + picture.mWidth / 2) * 4;
        EXPECT_EQ(picture.mPixels[middle + 3], 255);
    }
    qvx::ClearDefaultSprites();
}

// The shipped textures load as the 3D view loads them, at their full size, and tile: the picture's
// left column matches its right one about as well as neighbouring columns match.
TEST(ShippedTextures, EveryTextureLoadsAndTiles)
{
    for (const char* name : {"Grass", "Ground", "Rock", "Ballast", "Water", "Wood", "Brick", "Roof tiles", "Road"}) {
        SCOPED_TRACE(name);
        WZTexture texture;
        const std::string path = std::string(CONTENT_TEXTURE_FOLDER) + name + ".bmp";
        ASSERT_EQ(texture.LoadImageFile(path.c_str()), 0);
        ASSERT_EQ(texture.mImageWidth, 128);
        ASSERT_EQ(texture.mImageHeight, 128);
        ASSERT_EQ(texture.mPixels.size(), static_cast<size_t>(texture.mWidth * texture.mHeight) * 4);
        const auto columnStep = [&](int a, int b) {
            long long sum = 0;
            for (int row = 0; row < texture.mImageHeight; ++row)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(int(texture.mPixels[(static_cast<size_t>(row) * texture.mWidth + a) * 4 + c]) -
                                    int(texture.mPixels[(static_cast<size_t>(row) * texture.mWidth + b) * 4 + c]));
            return sum;
        };
        long long inside = 0;
        for (int x = 0; x + 1 < texture.mImageWidth; ++x)
            inside = std::max(inside, columnStep(x, x + 1));
        EXPECT_LE(columnStep(texture.mImageWidth - 1, 0), inside);
    }
}

// The structures libraries, one a scale: every structure is a group of 3D faces standing on the
// ground, the H0 set scaled to the scale: the bridge's deck lies on its piers, 112 H0 millimetres up.
TEST(ShippedStructures, EveryScaleHasTheStructuresMadeOfFacesOnTheGround)
{
    struct Scale {
        const char* name;
        double factor;
    };
    constexpr double kH0 = 87.08571428571;
    for (const Scale scale : {Scale{"H0", kH0}, Scale{"00", 76.2}, Scale{"N", 160.0}, Scale{"TT", 120.0},
                              Scale{"Z", 220.0}, Scale{"0", 45.0}, Scale{"G", 22.5}}) {
        SCOPED_TRACE(scale.name);
        const double k = kH0 / scale.factor;
        NullProgramServices services;
        CQvxDoc library;
        library.mDocInfo.SetServices(&services);
        ASSERT_TRUE(library.OnOpenDocument((std::string(CONTENT_LIBRARY_FOLDER "Structures ") + scale.name + ".qvx").c_str()));
        std::vector<std::string> names;
        for (POSITION pos = library.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* group = dynamic_cast<WZGroup*>(static_cast<WZObject*>(library.mDocInfo.mObjects.GetNext(pos)));
            ASSERT_NE(group, nullptr);
            CString name;
            group->GetName(name);
            names.emplace_back(name.GetString());
            SCOPED_TRACE(names.back());
            ASSERT_GT(group->GetMemberCount(), 0);
            double lowest = 1e9, highest = -1e9;
            for (POSITION m = group->GetFirstMemberPosition(); m != nullptr;) {
                const auto* face = dynamic_cast<const WZPolygon*>(static_cast<WZObject*>(group->Members().GetNext(m)));
                ASSERT_NE(face, nullptr);
                ASSERT_GE(face->GetVertexCount(), 3);
                // Brick, tiles, wood and stone wear the texture of that name from the library's own list.
                const char* texture = TextureOfColour(face->GetColor());
                const WZTextureRef* ref = face->GetTextureRef();
                ASSERT_EQ(ref != nullptr, texture != nullptr);
                if (ref != nullptr) {
                    EXPECT_EQ(std::string(ref->mTexture->GetName().GetString()), texture);
                    EXPECT_TRUE(Lists(library.mDocInfo, ref->mTexture));
                }
                for (const WZColorVertex& vertex : face->GetVertices()) {
                    lowest = std::min(lowest, vertex.pos.z);
                    highest = std::max(highest, vertex.pos.z);
                }
            }
            EXPECT_NEAR(lowest, 0.0, 1e-9);
            if (names.back() == "Bridge with piers") {
                EXPECT_NEAR(highest, 0.112 * k, 1e-5);
            }
        }
        const std::string platform = "Platform " + std::to_string(std::lround(1000.0 * k)) + " mm";
        EXPECT_EQ(names, (std::vector<std::string>{platform, "Station building", "Engine shed", "Bridge with piers",
                                                   "Tunnel portal", "House", "Town house", "Wooden shed"}));
    }
}

// The sample oval opens without a message and its four pieces close the loop, end to start.
TEST(ShippedSamples, TheOvalOpensQuietlyAndCloses)
{
    QuietServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnOpenDocument(CONTENT_SAMPLE_FOLDER "H0 oval.qvx"));
    EXPECT_EQ(services.boxes, 0);
    std::vector<const WZObject*> track;
    int structures = 0;
    for (POSITION pos = plan.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(plan.mDocInfo.mObjects.GetNext(pos));
        if (object->IsTrack())
            track.push_back(object);
        else if (dynamic_cast<const WZGroup*>(object) != nullptr)
            ++structures;
    }
    ASSERT_EQ(track.size(), 4u);
    for (size_t i = 0; i < track.size(); ++i) {
        const WZVector3& end = track[i]->GetEndPoint();
        const WZVector3& next = track[(i + 1) % track.size()]->GetStartPoint();
        EXPECT_NEAR(end.x, next.x, 1e-9) << i;
        EXPECT_NEAR(end.y, next.y, 1e-9) << i;
        EXPECT_EQ(track[i]->GetEndLink(), track[(i + 1) % track.size()]->GetNumber()) << "joined " << i;
        EXPECT_EQ(track[(i + 1) % track.size()]->GetStartLink(), track[i]->GetNumber()) << "joined " << i;
    }
    EXPECT_EQ(plan.mDocInfo.mPlanScale[2], 0.0) << "no view of its own: it opens on its extents";
    EXPECT_EQ(structures, 2) << "the platform and the station building";
    // The station's roof tiles are the plan's own texture, read back from the plan.
    int textured = 0;
    for (POSITION pos = plan.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* group = dynamic_cast<const WZGroup*>(static_cast<const WZObject*>(plan.mDocInfo.mObjects.GetNext(pos)));
        for (POSITION m = group != nullptr ? group->GetFirstMemberPosition() : nullptr; m != nullptr;) {
            const auto* face = dynamic_cast<const WZPolygon*>(static_cast<WZObject*>(group->Members().GetNext(m)));
            const WZTextureRef* ref = face != nullptr ? face->GetTextureRef() : nullptr;
            if (ref == nullptr)
                continue;
            ++textured;
            ASSERT_NE(ref->mTexture, nullptr);
            EXPECT_TRUE(Lists(plan.mDocInfo, ref->mTexture));
            EXPECT_TRUE(ref->mTexture->HasPixels());
        }
    }
    EXPECT_GT(textured, 0);
}

// The terrain sample opens without a message: its oval closes with the east curve's middle in the
// tunnel, the hill is opened at both portals and stands over the tunnel, a pond and trees lie in it,
// and its script starts the engine pushing three cars that stand on its south straight.
TEST(ShippedSamples, TheHillSampleOpensQuietlyWithATunnelThroughItsHillAndATrainItsScriptStarts)
{
    QuietServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnOpenDocument(CONTENT_SAMPLE_FOLDER "H0 hill and tunnel.qvx"));
    EXPECT_EQ(services.boxes, 0);
    std::vector<const WZObject*> track;
    std::vector<const WZTunnelOpening*> portals;
    std::vector<const WZGroup*> cars;
    const WZMesh* terrain = nullptr;
    int ponds = 0, trees = 0;
    for (POSITION pos = plan.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(plan.mDocInfo.mObjects.GetNext(pos));
        if (const auto* portal = dynamic_cast<const WZTunnelOpening*>(object))
            portals.push_back(portal);
        else if (const auto* group = dynamic_cast<const WZGroup*>(object); group != nullptr && group->IsRollingStock())
            cars.push_back(group);
        else if (object->IsTrack())
            track.push_back(object);
        else if (dynamic_cast<const WZMesh*>(object) != nullptr)
            terrain = static_cast<const WZMesh*>(object);
        ponds += dynamic_cast<const WZWater*>(object) != nullptr;
        trees += dynamic_cast<const WZRuleFractal*>(object) != nullptr;
    }
    ASSERT_EQ(track.size(), 6u);
    double tunnelTop = 0.0;
    for (size_t i = 0; i < track.size(); ++i) {
        EXPECT_EQ(track[i]->GetEndLink(), track[(i + 1) % track.size()]->GetNumber()) << "joined " << i;
        EXPECT_EQ(track[i]->IsTunnel() != 0, i == 2) << i;
    }
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(portals.size(), 2u);
    for (const WZTunnelOpening* portal : portals) {
        EXPECT_TRUE(terrain->HoldsTunnelCut(*portal));
        tunnelTop = std::max(tunnelTop, portal->GetHeight());
    }
    EXPECT_GT(terrain->GetMaxElevation(), 2.0 * tunnelTop) << "the hill stands well over the portals";
    EXPECT_EQ(ponds, 1);
    EXPECT_GE(trees, 5);
    ASSERT_EQ(cars.size(), 4u);
    EXPECT_EQ(std::count_if(cars.begin(), cars.end(), [](const WZGroup* car) { return car->IsLocomotive() != 0; }), 1);
    const CString& script = plan.mDocInfo.mAnimationScript;
    EXPECT_NE(script.Find("function on3D()"), -1);
    const WZObject* engine = plan.mDocInfo.FindGroupByName("Diesel locomotive");
    ASSERT_NE(engine, nullptr) << "the engine the script names";
    EXPECT_NE(script.Find("obj.setSpeed(\"Diesel locomotive\", 30)"), -1);
}

// The surface's elevation over a plan point; none where no face lies under it.
std::optional<double> SurfaceAt(const WZMesh& mesh, const WZVector3& p)
{
    for (const WZMeshNode* node : mesh.mSurface.Vertices()) {
        for (const MeshFace* face : node->mOwnedFaces) {
            const WZVector3 a = face->Corner(0), b = face->Corner(1), c = face->Corner(2);
            const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::abs(area) < 1e-12)
                continue;
            const double u = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
            const double v = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
            const double w = 1.0 - u - v;
            if (u >= -1e-9 && v >= -1e-9 && w >= -1e-9)
                return u * a.z + v * b.z + w * c.z;
        }
    }
    return std::nullopt;
}

// In the terrain sample the open track runs clear of the ground up to the portals: the hill closes
// over it only in the tunnel. At each opening the library's tunnel portal stands turned to the track,
// its face towards the open side, and the hill over the opening stands higher than the portal.
TEST(ShippedSamples, TheHillSampleTrackRunsClearOfTheGroundIntoPortalsTurnedToIt)
{
    QuietServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnOpenDocument(CONTENT_SAMPLE_FOLDER "H0 hill and tunnel.qvx"));
    std::vector<const WZObject*> openTrack, portals;
    std::vector<const WZTunnelOpening*> openings;
    const WZMesh* terrain = nullptr;
    for (POSITION pos = plan.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(plan.mDocInfo.mObjects.GetNext(pos));
        CString name;
        if (const auto* opening = dynamic_cast<const WZTunnelOpening*>(object))
            openings.push_back(opening);
        else if (object->IsTrack() && !object->IsTunnel())
            openTrack.push_back(object);
        else if (const auto* mesh = dynamic_cast<const WZMesh*>(object))
            terrain = mesh;
        else if (object->GetName(name) == "Tunnel portal")
            portals.push_back(object);
    }
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(openings.size(), 2u);
    ASSERT_EQ(portals.size(), 2u);
    constexpr double kRailHeight = 0.004;
    for (const WZObject* piece : openTrack) {
        for (int i = 0; i <= 100; ++i) {
            WZVector3 p;
            piece->PointAtParameter(p, i / 100.0);
            // At the portal the hill over the tunnel begins.
            const bool atPortal = std::any_of(openings.begin(), openings.end(), [&](const WZTunnelOpening* opening) {
                const WZVector3 middle = (opening->GetStartPoint() + opening->GetEndPoint()) * 0.5;
                return std::hypot(middle.x - p.x, middle.y - p.y) < 0.005;
            });
            if (atPortal)
                continue;
            const std::optional<double> ground = SurfaceAt(*terrain, p);
            EXPECT_LT(ground.value_or(p.z), p.z + kRailHeight) << "the ground over the open track at " << p.x << ", " << p.y;
        }
    }
    for (const WZTunnelOpening* opening : openings) {
        const WZVector3 start = opening->GetStartPoint(), end = opening->GetEndPoint();
        const WZVector3 middle = (start + end) * 0.5;
        const double length = std::hypot(end.x - start.x, end.y - start.y);
        WZVector3 along((end.x - start.x) / length, (end.y - start.y) / length, 0.0);
        // The open side lies left of the base line.
        const WZVector3 open(-along.y, along.x, 0.0);
        const std::optional<double> over = SurfaceAt(*terrain, middle - open * 0.03);
        ASSERT_TRUE(over.has_value());
        EXPECT_GT(*over, opening->GetHeight()) << "the hill over the tunnel behind the portal";
        const auto near = std::find_if(portals.begin(), portals.end(), [&](const WZObject* portal) {
            WZVector3 upper, lower;
            portal->GetExtents(upper, lower);
            const WZVector3 centre = (upper + lower) * 0.5;
            const double across = (centre.x - middle.x) * along.x + (centre.y - middle.y) * along.y;
            const double out = (centre.x - middle.x) * open.x + (centre.y - middle.y) * open.y;
            return std::abs(across) < 0.003 && out > 0.003 && out < 0.05;
        });
        EXPECT_NE(near, portals.end()) << "a portal across the track at " << middle.x << ", " << middle.y;
    }
}

// The star catalogue loads from the support files, brightest first; a magnitude limit keeps the
// brighter part; the pole star stands by the celestial pole.
TEST(ShippedStars, TheCatalogueLoadsBrightestFirstWithThePoleStarAtThePole)
{
    struct Freed {
        ~Freed() { FreeStarCatalogue(); }
    } freed;
    constexpr double kRadiansPerDegree = 0.017453292;
    ASSERT_EQ(qvx::ReloadStarCatalogue(6.0, CONTENT_SUPPORT_FOLDER), 0);
    const std::vector<StarRecord>& stars = StarCatalogue();
    ASSERT_GE(stars.size(), 80u);
    EXPECT_FLOAT_EQ(stars.front().magnitude, -1.46f) << "Sirius";
    EXPECT_NEAR(stars.front().declination, -16.7161 * kRadiansPerDegree, 1e-5);
    EXPECT_TRUE(std::is_sorted(stars.begin(), stars.end(),
                               [](const StarRecord& a, const StarRecord& b) { return a.magnitude < b.magnitude; }));
    EXPECT_EQ(std::count_if(stars.begin(), stars.end(),
                            [&](const StarRecord& star) { return star.declination > 89.0 * kRadiansPerDegree; }),
              1);
    ASSERT_EQ(qvx::ReloadStarCatalogue(1.0, CONTENT_SUPPORT_FOLDER), 0);
    EXPECT_EQ(StarCatalogue().size(), 16u) << "the stars of magnitude 1.0 and brighter";
}
