/*
 * Makes a new document in memory, gives it its layers, units and grid, fills it with plant sprites
 * and saves it. Each row of the look table becomes a drawn picture, then a texture of the
 * document, then a sprite that refers to that texture. The pictures are computed from pixel
 * positions alone, with no image files or random source.
 */
#include "partlib/tool/TemplateBuild.h"

#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"
#include "render3d/WZTexture.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/sprite/WZSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace qvx::content {

namespace {

// The layers of a new plan: track first (new objects on it are track), then what lies around it.
constexpr const char* kLayerNames[] = {"Track", "Roadbed", "Scenery", "Terrain", "Structures"};

// Selects the outline test in InCrown; Round and Cone also get a trunk from InTrunk, while Bush
// and Canes start at the ground.
enum class Crown { Round, Cone, Bush, Canes };

// How each species is drawn, in the order of the plant methods (Oak first).
struct PlantLook {
    Crown crown;
    BYTE r, g, b;
    double width; // metres in the model
};
// The position of a row is its species: AddPlants adds the index to 36, so Oak is 36 and Redwood
// 48. A row inserted in the middle would give the later looks the wrong names.
constexpr PlantLook kLooks[] = {
    {Crown::Round, 46, 110, 30, 0.14},  // Oak
    {Crown::Round, 120, 170, 60, 0.09}, // Birch
    {Crown::Bush, 60, 120, 50, 0.06},   // Pittosporum
    {Crown::Bush, 110, 150, 40, 0.03},  // Weed
    {Crown::Cone, 30, 90, 40, 0.08},    // Pine
    {Crown::Round, 110, 160, 70, 0.13}, // Willow
    {Crown::Canes, 120, 170, 60, 0.05}, // Bamboo
    {Crown::Round, 150, 180, 50, 0.10}, // Gingko
    {Crown::Round, 230, 150, 180, 0.09}, // Cherry
    {Crown::Cone, 40, 100, 70, 0.05},   // Juniper
    {Crown::Round, 140, 170, 40, 0.12}, // Honey locust
    {Crown::Round, 240, 230, 230, 0.08}, // Dogwood
    {Crown::Cone, 50, 90, 45, 0.12},    // Redwood
};
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 128;

// A fixed pseudo-random shade per pixel, so the leaves look leafy and every build draws the same.
int Shade(int x, int y)
{
    // Unsigned arithmetic, because these products are meant to wrap around; signed overflow would
    // be undefined.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The top byte modulo 40 gives 0 to 39, so the shade runs from -20 to 19.
    return static_cast<int>((h >> 24) % 40) - 20;
}

// The limits are fractions of the picture. A round crown is an ellipse centred at v 0.62 that
// starts at about 0.23; a cone is 0.95 wide to each side at v 0.12 and half that at 0.56. Canes
// repeat every 0.2 of u and fill the first 35 percent of each step; the 0.85 limit cuts off the
// outermost left one, and the tops drop towards the sides.
bool InCrown(Crown crown, double u, double v)
{
    // u across (-1..1), v up (0 at the foot, 1 at the top).
    switch (crown) {
    case Crown::Round: return (u * u) / 0.9 + ((v - 0.62) * (v - 0.62)) / 0.15 < 1.0;
    case Crown::Cone: return v > 0.12 && std::fabs(u) < 0.95 * (1.0 - v) / 0.88;
    case Crown::Bush: return (u * u) / 0.95 + ((v - 0.3) * (v - 0.3)) / 0.09 < 1.0;
    case Crown::Canes: return std::fabs(u) < 0.85 && std::fmod((u + 1.0) * 5.0, 1.0) < 0.35 && v < 0.95 - 0.2 * std::fabs(u);
    }
    return false;
}

bool InTrunk(Crown crown, double u, double v)
{
    // Reaches up to 0.45, well into the crown, so that no gap shows between them. DrawPlant tests
    // the crown first, so only the part below it is seen.
    return (crown == Crown::Round || crown == Crown::Cone) && std::fabs(u) < 0.07 && v < 0.45;
}

std::unique_ptr<WZTexture> DrawPlant(const PlantLook& look, const CString& name)
{
    auto picture = std::make_unique<WZTexture>();
    picture->mName = name;
    picture->mWidth = picture->mImageWidth = kPictureWidth;
    picture->mHeight = picture->mImageHeight = kPictureHeight;
    // Four bytes a pixel: red, green, blue, alpha. Pixels that neither crown nor trunk covers keep
    // alpha 0 and stay transparent.
    picture->mPixels.assign(static_cast<size_t>(kPictureWidth * kPictureHeight) * 4, 0);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            // Samples at pixel centres, so u runs symmetrically from -0.984 to 0.984. Row 0 is the
            // foot of the plant, v being counted upwards.
            const double u = (x + 0.5) / kPictureWidth * 2.0 - 1.0;
            const double v = (y + 0.5) / kPictureHeight;
            BYTE* p = &picture->mPixels[(static_cast<size_t>(y) * kPictureWidth + x) * 4];
            const int s = Shade(x, y);
            // Clamped because a light colour can leave the byte range: 240 with shade 19 is 259
            // and would wrap to 3.
            const auto tone = [s](int c) { return static_cast<BYTE>(std::clamp(c + s, 0, 255)); };
            if (InCrown(look.crown, u, v)) {
                p[0] = tone(look.r), p[1] = tone(look.g), p[2] = tone(look.b), p[3] = 255;
            } else if (InTrunk(look.crown, u, v)) {
                p[0] = tone(96), p[1] = tone(64), p[2] = tone(36), p[3] = 255;
            }
        }
    }
    return picture;
}

void AddLayers(CDocInfo& doc)
{
    // Relies on the layer a new document already has: it is renamed to be the track layer, and the
    // others are added behind it one after another in the order of the names.
    auto* track = static_cast<WZLayer*>(doc.mLayers.GetHead());
    track->mName = kLayerNames[0];
    track->mNewObjectsAsTrack = 1;
    WZLayer* after = track;
    for (std::size_t i = 1; i < std::size(kLayerNames); ++i) {
        auto* layer = new WZLayer(&doc);
        layer->mName = kLayerNames[i];
        layer->mNewObjectsAsTrack = 0;
        doc.AddLayer(after, layer, true);
        after = layer;
    }
    doc.SetCurrentLayer(track);
}

// Each sprite sits 0.2 lower than the one before, from y 2.0 for the first to -0.4 for the
// thirteenth, so the order of the table can be read back from the heights; x only cycles through
// four columns.
void AddPlants(CDocInfo& doc)
{
    constexpr int kFirstSpecies = 36;
    for (int i = 0; i < static_cast<int>(std::size(kLooks)); ++i) {
        const CString name = WZRuleFractal::SpeciesName(kFirstSpecies + i);
        auto* picture = static_cast<WZTexture*>(doc.AddTexture(DrawPlant(kLooks[i], name).release()));
        auto ref = std::make_unique<WZTextureRef>();
        ref->mTexture = picture;
        auto* sprite = new WZSprite(&doc);
        sprite->SetWidth(kLooks[i].width);
        // The plant methods take the sprites from the top of the plan down.
        sprite->PlaceAt(WZVector3(0.2 * (i % 4), 2.0 - 0.2 * i, 0.0));
        sprite->SetName(name);
        sprite->SetTextureRef(std::move(ref));
        doc.AddObject(sprite, TRUE, TRUE);
    }
}

} // namespace

bool BuildTemplate(const std::string& path)
{
    // Declared before the document, so it is destroyed after it: the document holds a pointer to
    // it.
    NullProgramServices services;
    CQvxDoc templ;
    templ.mDocInfo.SetServices(&services);
    if (!templ.OnNewDocument())
        return false;
    CDocInfo& doc = templ.mDocInfo;
    AddLayers(doc);
    doc.SetUnitMode(7); // centimetres
    doc.mGridMajorX = doc.mGridMajorY = 0.1;
    doc.mGridMinorX = doc.mGridMinorY = 0.05;
    AddPlants(doc);
    // The error code is not looked at: a folder that could not be made shows up as a failed save
    // below, and having no old file to remove is no error.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::filesystem::remove(path, error);
    if (!templ.OnSaveDocument(path.c_str())) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace qvx::content
