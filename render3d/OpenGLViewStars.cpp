/*
 * Draws the star chart as a sphere of stars centred on the eye, compiled into a display list. The
 * catalogue is loaded first; each frame then compares a key of radius, sprite scale, star count
 * and catalogue generation with the one the list was built from, and rebuilds the list if they
 * differ. Brighter stars get a blended glow from a texture made once, and every star gets a point.
 * List and texture belong to the GL context, so it must be current when they are made, drawn or
 * freed.
 */
#include "render3d/OpenGLView.h"

#include "document/CDocInfo.h"
#include "foundation/RecordPool.h"
#include "preferences/CWZPreferences.h"
#include "render3d/StarCatalogue.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpriteSize = 32;
// Half the quad's side before scaling, so a sprite is 2.3 times its scale across.
constexpr double kSpriteCorner = 1.15;
// Compared with a star's size: at 0.2 or below it is drawn as a point only.
constexpr float kSpriteBrightness = 0.2f;
constexpr double kDegreesPerRadian = 57.29577951308232;

// A soft round glow, white with the light in its alpha, for the blended star sprites.
std::vector<std::uint8_t> StarSpritePixels()
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSpriteSize * kSpriteSize * 4));
    const double middle = (kSpriteSize - 1) / 2.0;
    for (int row = 0; row < kSpriteSize; ++row)
        for (int column = 0; column < kSpriteSize; ++column) {
            const double dx = (column - middle) / middle, dy = (row - middle) / middle;
            // The light falls off with the squared distance from the middle at 15.5. A pixel next
            // to the middle gets alpha 252, the middle of an edge 1 and a corner 0, so no square
            // outline shows.
            const double glow = std::exp(-6.0 * (dx * dx + dy * dy));
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>((row * kSpriteSize + column) * 4)];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<std::uint8_t>(std::lround(255.0 * glow));
        }
    return pixels;
}

// Both angles are in radians. Declination 0 and right ascension 0 give (radius, 0, 0); a
// declination of a quarter turn gives the top of the sphere.
WZVector3 StarPosition(const StarRecord& star, double radius)
{
    const double flat = radius * std::cos(star.declination);
    return WZVector3(flat * std::cos(star.rightAscension), flat * std::sin(star.rightAscension),
                     radius * std::sin(star.declination));
}

void StarColour(const StarRecord& star)
{
    glColor3ub(GetRValue(star.colour), GetGValue(star.colour), GetBValue(star.colour));
}

// A quad at the star, turned to face the eye at the origin.
void DrawStarSprite(const WZVector3& p, double scale)
{
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    // The quad lies in its own xz plane. This turn about z brings its y axis onto the star's
    // heading, -90 degrees for a star at (r, 0, 0), and the next tilts it up by the star's
    // elevation.
    glRotated(std::atan2(-p.y, -p.x) * kDegreesPerRadian + 90.0, 0.0, 0.0, 1.0);
    glRotated(-std::atan2(-p.z, std::hypot(p.x, p.y)) * kDegreesPerRadian, 1.0, 0.0, 0.0);
    glScaled(scale, scale, scale);
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex3d(kSpriteCorner, 0.0, kSpriteCorner);
    glTexCoord2d(1.0, 0.0);
    glVertex3d(-kSpriteCorner, 0.0, kSpriteCorner);
    glTexCoord2d(1.0, 1.0);
    glVertex3d(-kSpriteCorner, 0.0, -kSpriteCorner);
    glTexCoord2d(0.0, 1.0);
    glVertex3d(kSpriteCorner, 0.0, -kSpriteCorner);
    glEnd();
    glPopMatrix();
}

} // namespace

void COpenGLView::LoadStarsIfShown()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (mDoc == nullptr || prefs == nullptr || !mDoc->ShowsStarChart())
        return;
    // No catalogue leaves the sky empty; the next set-up tries again.
    qvx::LoadStarCatalogue(prefs->mPaintColorPath.c_str(), mDoc->mStarMagnitudeLimit);
}

// Does nothing once the texture exists. The pixels are kept after upload, so making it again after
// FreeStarSky needs no new calculation.
bool COpenGLView::MakeStarTexture()
{
    if (mStarTexture != 0)
        return true;
    if (mStarPixels.empty())
        mStarPixels = StarSpritePixels();
    glGenTextures(1, &mStarTexture);
    if (mStarTexture == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, mStarTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSpriteSize, kSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, mStarPixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void COpenGLView::CompileStarSky(double radius, double spriteScale)
{
    const std::vector<StarRecord>& stars = StarCatalogue();
    mStarList = glGenLists(1);
    if (mStarList == 0)
        return;
    glNewList(mStarList, GL_COMPILE);
    // The sky writes no depth, so it cannot hide scenery drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without the texture the sky still appears, as points alone.
    if (mStarTexture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mStarTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // Runs backwards, so the catalogue's first stars are drawn last and lie on top.
        for (auto star = stars.rbegin(); star != stars.rend(); ++star) {
            if (!(star->size > kSpriteBrightness))
                continue;
            StarColour(*star);
            DrawStarSprite(StarPosition(*star, radius), (star->size + 1.5) * spriteScale);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBegin(GL_POINTS);
    for (auto star = stars.rbegin(); star != stars.rend(); ++star) {
        StarColour(*star);
        const WZVector3 p = StarPosition(*star, radius);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    glEndList();
}

void COpenGLView::DrawStarSky()
{
    if (mDoc == nullptr || !mDoc->ShowsStarChart() || StarCatalogue().empty())
        return;
    const double farDistance = mProjection.farClip;
    // Stays inside the far plane: at a far distance of 1000 the stars stand at 900.
    const double radius = 0.9 * farDistance;
    // With a far distance of 1000, a field of view of 60 and a longer side of 1200, the scale is
    // 0.5. The 1 in the maximum prevents division by zero.
    const double spriteScale =
        0.01 * farDistance * mDoc->mFieldOfViewEasing.current / std::max({mLayout.width, mLayout.height, 1});
    // The sprites' size follows the window and the field of view, the stars a reload: a change compiles
    // the sky anew.
    const StarSkyKey key{radius, spriteScale, StarCatalogue().size(), qvx::StarCatalogueGeneration()};
    if (mStarList != 0 && !(key == mStarKey)) {
        glDeleteLists(mStarList, 1);
        mStarList = 0;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The sky moves with the eye.
    glTranslated(mDraw.mEyePoint.x, mDraw.mEyePoint.y, mDraw.mEyePoint.z);
    if (mStarList == 0) {
        // The texture comes before the list, which records its name. If no list could be made, the
        // next frame tries again.
        MakeStarTexture();
        CompileStarSky(radius, spriteScale);
        mStarKey = key;
    }
    if (mStarList != 0)
        glCallList(mStarList);
    glPopMatrix();
    glPopAttrib();
}

void COpenGLView::FreeStarSky()
{
    if (mStarList != 0)
        glDeleteLists(mStarList, 1);
    if (mStarTexture != 0)
        glDeleteTextures(1, &mStarTexture);
    // Zeroed so that the next DrawStarSky builds both anew instead of using freed names.
    mStarList = 0;
    mStarTexture = 0;
}
