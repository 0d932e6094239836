// 3D drawing of a mesh: the surface flat shaded (compiled into the object's display list) or smooth
// shaded from vertex arrays, the fascia hanging from the outline in the frame's second pass (after
// every surface), and for the mesh open in the mesh editor its editing marker and vertex picking.

#include "objects/DrawContext.h"
#include "objects/ViewCone.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/MeshPickRegions.h"
#include "terrain/mesh/WZMesh.h"
#include "track/GlCalls.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

using qvx::track::GlColour;
using qvx::track::GlNormal;
using qvx::track::GlVertex;

namespace {

// The flat surface is sent in several glBegin/glEnd batches; once the running count of faces
// passes this number, DrawFlatFaces starts a new batch.
constexpr int kFlatBatchFaces = 250;
// Counts outline steps, not vertices sent: each step that draws adds one quad of four vertices,
// and a skipped step counts as well.
constexpr int kFasciaBatchVertices = 1000;
// Compared with squared lengths, so the real threshold is a length of 1e-8. Below it a vector has
// no usable direction.
constexpr double kTinySq = 1e-16;
constexpr BYTE kFillTransparent = 4;
constexpr int kMarkerPoints = 12;
// Faces a tile of the smooth arrays holds on average, and the most tiles along a side.
constexpr std::size_t kFacesPerTile = 256;
// Caps the grid at 64 * 64 = 4096 tiles. From 4096 * 256 = 1,048,576 faces upwards the tiles hold
// more faces on average instead of growing in number.
constexpr std::size_t kMaxTilesPerSide = 64;

void GlColourAlpha(COLORREF c, BYTE alpha)
{
    glColor4ub(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
}

// A zero vector comes back unchanged, which avoids dividing by zero; callers can therefore get a
// normal that is not of unit length.
WZVector3 Unit(const WZVector3& v)
{
    const double length = std::sqrt(v.LengthSq());
    return length > 0.0 ? v * (1.0 / length) : v;
}

// The sum of two normals made unit length; the second one turned round when they cancel out.
WZVector3 Blend(const WZVector3& a, const WZVector3& b)
{
    const WZVector3 sum = a + b;
    // With a = (1, 0, 0) and b = (-1, 0, 0) the sum has no direction, so the result is -b = (1, 0,
    // 0).
    return sum.LengthSq() < kTinySq ? Unit(b * -1.0) : Unit(sum);
}

void Quad(const WZVector3& a, const WZVector3& b, const WZVector3& c, const WZVector3& d)
{
    GlVertex(a);
    GlVertex(b);
    GlVertex(c);
    GlVertex(d);
}

}  // namespace

// Decides whether Draw3D queues the mesh instead of drawing it at once. Either the fill style or a
// texture that uses alpha is enough.
BOOL WZMesh::IsTransparent() const
{
    return mFillStyle == kFillTransparent || (mTextureRef != nullptr && mTextureRef->mUseAlpha != 0);
}

// Only the transparent fill style brings in mOpacity. A mesh that counts as transparent merely
// through its texture still gets 255 here.
BYTE WZMesh::SurfaceAlpha() const
{
    return mFillStyle == kFillTransparent ? mOpacity : 255;
}

void WZMesh::PrepareFor3D()
{
    WZObject::PrepareFor3D();
    ReleaseDrawCaches();
}

void WZMesh::DeleteDisplayList()
{
    // The base class handles the surface list and this override adds the fascia list. Setting the
    // name to 0 is enough to have the fascia compiled again, because DrawFascia tests for 0 as
    // well as for the stale flag. glDeleteLists needs the GL context that owns the list to be
    // current.
    WZObject::DeleteDisplayList();
    if (mFasciaList != 0)
        glDeleteLists(mFasciaList, 1);
    mFasciaList = 0;
}

// Drops the arrays and marks both lists out of date, but keeps the list names so that the next
// compilation can overwrite them. Clearing mArraysBuilt is what makes Draw3D rebuild the arrays
// for a smooth mesh.
void WZMesh::ReleaseDrawCaches()
{
    mArraysBuilt = false;
    MarkDisplayListStale();
    mArrayVertices.clear();
    mArrayIndices.clear();
    mArrayTiles.clear();
    mFasciaStale = true;
}

void WZMesh::BuildVertexArrays()
{
    // Both lists are marked stale here, so a build has to happen before DrawFromLists decides
    // whether they can be replayed.
    MarkDisplayListStale();
    mArraysBuilt = true;
    mFasciaStale = true;
    const auto& vertices = mSurface.Vertices();
    // The indices are made anew every time: a face change (a swapped diagonal) keeps the vertex
    // count but not the corners.
    std::unordered_map<const WZMeshNode*, std::uint32_t> index;
    // Maps each node to its position in the vertex array, since faces refer to their corners by
    // pointer while glDrawElements needs numbers.
    index.reserve(vertices.size());
    mArrayVertices.resize(vertices.size());
    mArrayIndices.clear();
    const BYTE alpha = SurfaceAlpha();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const WZMeshNode& n = *vertices[i];
        index.emplace(&n, static_cast<std::uint32_t>(i));
        ArrayVertex& v = mArrayVertices[i];
        v.position[0] = static_cast<float>(n.pos.x);
        v.position[1] = static_cast<float>(n.pos.y);
        v.position[2] = static_cast<float>(n.pos.z);
        for (int k = 0; k < 3; ++k)
            v.normal[k] = n.normal[k];
        v.colour[0] = GetRValue(n.colour);
        v.colour[1] = GetGValue(n.colour);
        v.colour[2] = GetBValue(n.colour);
        // The opacity is baked into every vertex, so a change of fill style or opacity shows in
        // smooth shading only after the arrays are built again.
        v.colour[3] = alpha;
        v.unused[0] = 0;
        v.unused[1] = 0;
    }
    // Faces are reached through the node that owns them, so a face shared by three nodes is added
    // once. A null entry ends a node's list.
    for (const WZMeshNode* n : vertices) {
        for (const MeshFace* f : n->mOwnedFaces) {
            if (f == nullptr)
                break;
            const auto a = index.find(f->corners[0]);
            const auto b = index.find(f->corners[1]);
            const auto c = index.find(f->corners[2]);
            // A corner that is null or not among the surface's vertices has no index; the whole
            // face is left out, which keeps the index count a multiple of three.
            if (a == index.end() || b == index.end() || c == index.end())
                continue;
            mArrayIndices.insert(mArrayIndices.end(), {a->second, b->second, c->second});
        }
    }
    OrderIndicesByTiles();
}

// A square grid over the plan extent of the faces; each face goes to the tile of its centroid, in
// its order, and each tile's sphere holds all its corners.
void WZMesh::OrderIndicesByTiles()
{
    // Runs as a counting sort: find each face's tile, count faces per tile, turn the counts into
    // start offsets, then copy the faces across. Without faces the tile list stays empty and
    // DrawArrayTiles draws nothing.
    mArrayTiles.clear();
    const std::size_t faces = mArrayIndices.size() / 3;
    if (faces == 0)
        return;
    // Picks the side so that side * side tiles hold about kFacesPerTile faces each. For 10,000
    // faces, 10,000 / 256 is about 39.1, its root 6.25, so the side is 7 and the grid has 49
    // tiles.
    const auto side = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(faces) / kFacesPerTile))), 1,
        kMaxTilesPerSide);
    const auto at = [&](std::uint32_t i) { return mArrayVertices[i].position; };
    // The extent is taken from the indexed corners rather than from all vertices, so a vertex
    // without a face cannot stretch the grid.
    float low[2] = {at(mArrayIndices[0])[0], at(mArrayIndices[0])[1]};
    float high[2] = {low[0], low[1]};
    for (const std::uint32_t i : mArrayIndices) {
        for (int k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], at(i)[k]);
            high[k] = std::max(high[k], at(i)[k]);
        }
    }
    // A value at the upper edge gives exactly side, one past the last cell, so it is pulled back
    // to side - 1. If all faces lie on one line in plan, the span is 0 and everything goes to cell
    // 0 instead of dividing by zero.
    const auto cell = [&](float v, int k) {
        const float span = high[k] - low[k];
        const auto c = span > 0.0f ? static_cast<std::size_t>((v - low[k]) / span * static_cast<float>(side)) : 0;
        return std::min(c, side - 1);
    };
    std::vector<std::size_t> tileOf(faces);
    std::vector<std::uint32_t> counts(side * side, 0);
    for (std::size_t f = 0; f < faces; ++f) {
        float centroid[2] = {0.0f, 0.0f};
        for (int corner = 0; corner < 3; ++corner)
            for (int k = 0; k < 2; ++k)
                centroid[k] += at(mArrayIndices[3 * f + static_cast<std::size_t>(corner)])[k] / 3.0f;
        // Tiles are numbered row by row, y choosing the row and x the column. Tiles next to each
        // other in x therefore lie next to each other in the index array, which lets
        // DrawArrayTiles join them.
        tileOf[f] = cell(centroid[1], 1) * side + cell(centroid[0], 0);
        ++counts[tileOf[f]];
    }
    // Start offset of each tile, counted in indices. Face counts of 2, 0 and 3 give offsets 0, 6
    // and 6, and a total of 15.
    std::vector<std::uint32_t> next(side * side, 0);
    std::uint32_t running = 0;
    for (std::size_t t = 0; t < counts.size(); ++t) {
        next[t] = running;
        running += 3 * counts[t];
    }
    std::vector<std::uint32_t> ordered(mArrayIndices.size());
    for (std::size_t f = 0; f < faces; ++f) {
        std::copy_n(mArrayIndices.begin() + static_cast<std::ptrdiff_t>(3 * f), 3,
                    ordered.begin() + next[tileOf[f]]);
        // Moves the tile's write position past the three indices just copied, so the faces of a
        // tile keep their relative order.
        next[tileOf[f]] += 3;
    }
    mArrayIndices.swap(ordered);
    // Walks the tiles in the same order as the offsets above, so first is the start of each tile
    // without storing it. Empty tiles get no record and take no indices.
    std::uint32_t first = 0;
    for (const std::uint32_t count : counts) {
        if (count == 0)
            continue;
        ArrayTile tile;
        tile.first = first;
        tile.count = 3 * count;
        WZVector3 lower(at(mArrayIndices[first])[0], at(mArrayIndices[first])[1], at(mArrayIndices[first])[2]);
        WZVector3 upper = lower;
        for (std::uint32_t k = first; k < first + tile.count; ++k) {
            const WZVector3 p(at(mArrayIndices[k])[0], at(mArrayIndices[k])[1], at(mArrayIndices[k])[2]);
            lower = WZVector3(std::min(lower.x, p.x), std::min(lower.y, p.y), std::min(lower.z, p.z));
            upper = WZVector3(std::max(upper.x, p.x), std::max(upper.y, p.y), std::max(upper.z, p.z));
        }
        // The sphere surrounds the bounding box of the tile's corners: its centre is the middle of
        // the box and its radius half the diagonal. Faces reaching over the cell's edge are
        // covered too, since the box comes from corners and not from the cell.
        tile.centre = (lower + upper) * 0.5;
        tile.radius = std::sqrt(WZVector3::DistanceSq(lower, upper)) * 0.5;
        mArrayTiles.push_back(tile);
        first += tile.count;
    }
}

// Every tile the view's cone may see, neighbouring tiles in one call. The cone is in world
// coordinates: a mesh inside a group, drawn under the group's matrix, or compiled into a list that
// later frames replay from elsewhere, draws all of them.
void WZMesh::DrawArrayTiles(const CDrawContext& view) const
{
    const bool cull = view.mConePlaced && !view.mCompiling && GetParent() == nullptr;
    // A run is a stretch of consecutive indices still to be drawn. Tiles of 300, 150 and 600
    // indices go out as one call of 1050 when all are visible, and as two calls, 300 and 600, when
    // the middle one is culled.
    std::uint32_t runFirst = 0;
    std::uint32_t runCount = 0;
    const auto flush = [&] {
        if (runCount > 0)
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                           mArrayIndices.data() + runFirst);
        runCount = 0;
    };
    for (const ArrayTile& tile : mArrayTiles) {
        if (cull && !qvx::view3d::SphereMayBeVisible(view.mCone, tile.centre, tile.radius)) {
            // A culled tile leaves a gap in the indices, so the run before it must be drawn now;
            // the next visible tile starts a new one.
            flush();
            continue;
        }
        if (runCount == 0)
            runFirst = tile.first;
        runCount += tile.count;
    }
    // Draws the run that reaches the last tile, which no culled tile has ended.
    flush();
}

void WZMesh::Draw3D(CDrawContext& view, int, COLORREF)
{
    // A path being drawn shows only in a plan drawn through OpenGL, which this program does not do.
    if (view.mColorMode == kHiddenStyle || !mOutlinePath.empty() || mSurface.Vertices().empty())
        return;
    const bool translucent = IsTransparent() || view.mAlphaTexture != nullptr;
    // A translucent mesh is only queued here. Picking goes straight on, and so does a call with
    // mDeferredSwitch set, which would otherwise queue the mesh again instead of drawing it.
    if (translucent && !view.mPicking && !view.mDeferredSwitch) {
        QueueTransparent(view);
        return;
    }
    const bool smooth = Has(mFlagsB, kSmoothShading);
    // This must come before DrawFromLists: the build marks the lists stale, and a list replayed
    // first would show the old geometry.
    if (smooth && !mArraysBuilt)
        BuildVertexArrays();
    const bool edited = view.mEditedMesh == this;
    // The edited mesh pushes no name of its own, because its pick regions push one each.
    const bool named = view.mPicking && !edited;
    if (named)
        glPushName(static_cast<GLuint>(mNumber));
    if (!DrawFromLists(view)) {
        bool fasciaOnly = false;
        if (Has(mFlagsB, kShowFascia) && !view.mPicking) {
            if (view.mSecondPass) {
                DrawFascia(view, edited);
                // In the second pass an ordinary mesh adds only its fascia, its surface having had
                // its turn in the first. The edited mesh carries on to the marker and the surface
                // code.
                fasciaOnly = !edited;
            } else {
                view.mSecondPassList.push_back(this);
            }
        }
        if (!fasciaOnly) {
            if (named)
                glLoadName(0);
            if (edited && !view.mPicking)
                DrawEditMarker(view);
            const bool listIsCurrent = mDisplayList != 0 && !IsDisplayListStale();
            // Smooth meshes stay out of the list because their tiles are culled against each
            // frame's view. The edited mesh is drawn directly, and GL does not allow a new list to
            // be opened while another is being compiled.
            const bool compile = !smooth && !edited && !listIsCurrent && !view.mCompiling;
            if (compile) {
                if (mDisplayList == 0)
                    mDisplayList = glGenLists(1);
                // Compiles and draws in one go, so the mesh is visible in the frame that builds
                // its list. The stale flag is cleared along with it, and later frames replay the
                // list through DrawFromLists.
                glNewList(mDisplayList, GL_COMPILE_AND_EXECUTE);
                mFlags3 &= static_cast<BYTE>(~qvx::kFlag3ListStale);
            }
            const bool cullWasOn = BeginSurfaceState();
            if (edited && view.mPicking)
                DrawEditPickRegions(view);
            else if (!view.mHoverHighlight && !mHideFaces)
                DrawSurface3D(view);
            EndSurfaceState(cullWasOn);
            if (compile)
                glEndList();
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        }
    }
    if (named)
        glPopName();
}

// The compiled surface outside the second pass (the fascia then asks for that pass), the compiled
// fascia in it. False when neither list can serve.
bool WZMesh::DrawFromLists(CDrawContext& view)
{
    // While picking, or while an outer list is being compiled, the caller has to send the geometry
    // itself.
    if (view.mCompiling || view.mPicking)
        return false;
    if (!view.mSecondPass && mDisplayList != 0 && !IsDisplayListStale()) {
        glCallList(mDisplayList);
        // The surface list does not contain the fascia, so a replayed surface must still ask for
        // the second pass. An outline of two nodes or fewer encloses nothing and is not queued.
        if (Has(mFlagsB, kShowFascia) && mSurface.Outline().size() > 2)
            view.mSecondPassList.push_back(this);
        return true;
    }
    if (view.mSecondPass && mFasciaList != 0 && !mFasciaStale) {
        glCallList(mFasciaList);
        return true;
    }
    return false;
}

bool WZMesh::BeginSurfaceState() const
{
    // Remembered for EndSurfaceState, which must be called with this value once the geometry is
    // sent. The query is answered at once, even while a list is being compiled.
    const bool cullWasOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    const bool hideUnderside = Has(mFlagsA, kHideUnderside);
    const WZGroup* group = GetParent();
    // A group culls or not for all its members; a member mesh with the other setting overrides it.
    if (group != nullptr && (group->GetGroupSwitchD() != FALSE) != hideUnderside) {
        if (hideUnderside)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    } else if (group == nullptr && hideUnderside) {
        glEnable(GL_CULL_FACE);
    }
    // Has GL bring normals back to unit length after the model matrix, which a scaled group would
    // otherwise leave too long or too short for the lighting.
    glEnable(GL_NORMALIZE);
    return cullWasOn;
}

void WZMesh::EndSurfaceState(bool cullWasOn) const
{
    // Puts culling back as it was before BeginSurfaceState. Normalising is not remembered: it is
    // off afterwards, whatever it was before.
    if (cullWasOn)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glDisable(GL_NORMALIZE);
}

void WZMesh::DrawSurface3D(CDrawContext& view)
{
    // Starts from the innermost texture on the stack, and the mesh's own texture, if it is loaded
    // and textures are shown, has the last word. When the texture replaces the colour, white is
    // set here and DrawFlatFaces sends no face or corner colours.
    bool replaceColour = !view.mTextureStack.empty() && view.mTextureStack.back()->mReplaceColor != 0;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool textured = mTextureRef != nullptr && mTextureRef->HasLoadedTexture() &&
                          (prefs == nullptr || prefs->mShowTextures != 0);
    if (textured)
        replaceColour = mTextureRef->Bind(view, mTexCoords.size() <= 1) != 0;
    const BYTE alpha = SurfaceAlpha();
    if (replaceColour) {
        GlColourAlpha(RGB(255, 255, 255), alpha);
    } else {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        GlColourAlpha(AdjustColor(view, mColor), alpha);
    }
    if (Has(mFlagsB, kSmoothShading)) {
        // With no indices there is nothing to draw, and this also keeps the code from going
        // through the data pointer of an empty vertex array.
        if (!mArrayIndices.empty()) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            const GLsizei stride = sizeof(ArrayVertex);
            // GL reads straight from mArrayVertices while the tiles are drawn, so the vector must
            // not be resized between here and the last draw call. The stride steps over the other
            // fields of ArrayVertex.
            glVertexPointer(3, GL_FLOAT, stride, mArrayVertices.data()->position);
            glNormalPointer(GL_FLOAT, stride, mArrayVertices.data()->normal);
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, mArrayVertices.data()->colour);
            DrawArrayTiles(view);
            // The arrays are switched off again so that later array drawing does not read this
            // mesh's memory.
            glDisableClientState(GL_VERTEX_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
        }
    } else {
        DrawFlatFaces(view, replaceColour);
    }
    if (textured)
        mTextureRef->Unbind(view);
}

void WZMesh::DrawFlatFaces(CDrawContext& view, bool replaceColour) const
{
    const bool grey = view.mColorMode == 0;
    const BYTE alpha = SurfaceAlpha();
    const std::size_t texCount = mTexCoords.size();
    // Colour and texture coordinates go before the position, because glVertex takes whatever is
    // current at that moment. An index beyond the coordinate list falls back to entry 0.
    const auto corner = [&](const MeshFace& f, int i, bool coloured) {
        const WZMeshNode* n = f.corners[i];
        if (coloured)
            GlColourAlpha(grey ? AdjustColor(view, n->colour) : n->colour, alpha);
        if (texCount > 1) {
            const auto at = static_cast<std::size_t>(f.texCorners[i]);
            const auto& uv = at < texCount ? mTexCoords[at] : mTexCoords[0];
            glTexCoord2f(uv.first, uv.second);
        }
        GlVertex(n->pos);
    };
    glBegin(GL_TRIANGLES);
    int running = 0;
    for (const WZMeshNode* node : mSurface.Vertices()) {
        running += static_cast<int>(node->mOwnedFaces.size());
        // Batches break only between nodes, so one node's faces stay together. After nodes with
        // 200 and 100 faces the count is 300, over 250: the 100 go into a new batch, whose count
        // starts again at 0.
        if (running > kFlatBatchFaces) {
            running = 0;
            glEnd();
            glBegin(GL_TRIANGLES);
        }
        for (const MeshFace* f : node->mOwnedFaces) {
            if (f == nullptr)
                break;
            if (f->corners[0] == nullptr || f->corners[1] == nullptr || f->corners[2] == nullptr)
                continue;
            // A face whose corners are all fixed gets one colour for the whole triangle; any other
            // takes its nodes' colours corner by corner.
            const bool fixed = f->AllFixed();
            if (fixed && !replaceColour)
                GlColourAlpha(AdjustColor(view, f->colour), alpha);
            glNormal3fv(f->normal);
            const bool perCorner = !fixed && !replaceColour;
            for (int i = 0; i < 3; ++i)
                corner(*f, i, perCorner);
        }
    }
    glEnd();
}

// A vertical band from each fascia segment of the outline down to the bottom line, with normals
// blended across the corners of a loop so the band shades smoothly round it.
void WZMesh::DrawFascia(CDrawContext& view, bool edited)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool listsWanted = prefs == nullptr || prefs->mDiagFlag7 != 0;
    // The fascia list is built on first use or after a change, but never for the edited mesh or
    // inside another compilation. In those cases the quads are simply sent directly.
    const bool compile = listsWanted && !edited && (mFasciaList == 0 || mFasciaStale) &&
                         !view.mCompiling;
    if (compile) {
        if (mFasciaList == 0)
            mFasciaList = glGenLists(1);
        glNewList(mFasciaList, GL_COMPILE_AND_EXECUTE);
        mFasciaStale = false;
    }
    const bool cullWasOn = BeginSurfaceState();
    glBegin(GL_QUADS);
    GlColour(AdjustColor(view, mFasciaColor));
    const double bottomLine = mColouring.mBaseHeight - mFasciaHeight;
    // The band is at least mFasciaMinHeight deep. With the bottom line at 98 and a minimum of 0.5,
    // a vertex at 101 reaches down to 98, while one at 98.3 is only 0.3 above the line and its
    // band ends at 97.8.
    const auto bottom = [&](const WZMeshNode* v) {
        const double z = v->pos.z - bottomLine < mFasciaMinHeight ? v->pos.z - mFasciaMinHeight : bottomLine;
        return WZVector3(v->pos.x, v->pos.y, z);
    };
    // Horizontal normal of the band from a to b, pointing to the left of that direction seen from
    // above: going along +x gives +y.
    const auto sideNormal = [&](const WZMeshNode* a, const WZMeshNode* b) {
        return Unit(WZVector3::Cross(b->pos - a->pos, bottom(b) - a->pos));
    };
    const auto& outline = mSurface.Outline();
    const std::size_t count = outline.size();
    // The outline holds its loops one after another in a single list. The first two nodes of the
    // current loop are kept because its last segment must return to the first, and the blend there
    // needs the second.
    const WZMeshNode* loopStart = nullptr;
    const WZMeshNode* loopSecond = nullptr;
    bool closing = false;
    WZVector3 previous;
    int walked = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (++walked > kFasciaBatchVertices) {
            walked = 0;
            glEnd();
            glBegin(GL_QUADS);
        }
        const WZMeshNode* p = outline[i];
        const bool wrapped = i + 1 == count;
        // For the last node this wraps to the start of the whole outline, which belongs to the
        // first loop; the closing branch below then puts in the current loop's own start.
        const WZMeshNode* q = outline[(i + 1) % count];
        const WZMeshNode* r = i + 2 < count ? outline[i + 2] : (wrapped && count > 1 ? outline[1] : nullptr);
        if (!p->Has(qvx::kNodeFascia) || !q->Has(qvx::kNodeFascia))
            continue;
        // Read before closing is updated: if the previous segment ended a loop, its normal belongs
        // to another band and must not be blended into this one.
        const bool newLoop = closing;
        if (wrapped || (!closing && q->Has(qvx::kNodeLoopStart))) {
            // This segment closes the loop back to its first vertex.
            if (loopStart != nullptr)
                q = loopStart;
            r = loopSecond;
            loopStart = nullptr;
            loopSecond = nullptr;
            closing = true;
        } else if (r == nullptr || r->Has(qvx::kNodeLoopStart)) {
            // q is the last node of its loop, so the node after it is the loop's first. For loops
            // A B C and D E F, the segment B to C would otherwise be blended towards D.
            r = loopStart;
        } else {
            if (loopStart == nullptr) {
                loopStart = p;
                loopSecond = q;
            }
            closing = false;
        }
        // q may have been replaced above, so its flag is tested again. Two nodes at the same plan
        // position give no direction for a normal.
        if (!q->Has(qvx::kNodeFascia) || WZVector3::PlanDistanceSq(p->pos, q->pos) < kTinySq)
            continue;
        const WZVector3 segment = sideNormal(p, q);
        const WZVector3 atP = newLoop ? segment : Blend(previous, segment);
        previous = segment;
        // Without a following node, or when it is q itself, there is no next segment to blend
        // with, and the end keeps this segment's normal.
        const WZVector3 atQ = r != nullptr && r != q ? Blend(segment, sideNormal(q, r)) : segment;
        GlNormal(atP);
        // The corners run bottom, top, top, bottom, so the winding agrees with sideNormal and
        // culling treats the side the normal points to as the front.
        GlVertex(bottom(p));
        GlVertex(p->pos);
        GlNormal(atQ);
        GlVertex(q->pos);
        GlVertex(bottom(q));
    }
    glEnd();
    EndSurfaceState(cullWasOn);
    if (compile)
        glEndList();
}

// A hollow inverted cone above the editing point, sized by the camera's distance to its target.
void WZMesh::DrawEditMarker(const CDrawContext& view) const
{
    const WZVector3& p = view.mEditPoint;
    // Scaling with the camera distance keeps the marker about the same size on screen. At a
    // distance of 100, r is 0.635: the upper ring lies 2.54 above the point and the lower ring, a
    // quarter as wide, 1.27 above it.
    const double r = 0.00635 * std::sqrt((view.mEyePoint - view.mTargetPoint).LengthSq());
    const float step = static_cast<float>(qvx::kPi / 6.0);
    WZVector3 upper[kMarkerPoints];
    WZVector3 lower[kMarkerPoints];
    for (int i = 0; i < kMarkerPoints; ++i) {
        const double a = static_cast<double>(step) * i;
        upper[i] = WZVector3(p.x + r * std::cos(a), p.y + r * std::sin(a), p.z + 4.0 * r);
        lower[i] = WZVector3(p.x + r / 4.0 * std::cos(a), p.y + r / 4.0 * std::sin(a), p.z + 2.0 * r);
    }
    // Dividing by 510 gives half the marker's colour as emission (255 becomes 0.5), so the marker
    // stays visible even where no light falls on it.
    const GLfloat glow[4] = {GetRValue(mConeColor) / 510.0f, GetGValue(mConeColor) / 510.0f,
                             GetBValue(mConeColor) / 510.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, glow);
    GlColour(mConeColor);
    glBegin(GL_POLYGON);
    glNormal3d(0.0, 0.0, 1.0);
    for (int i = kMarkerPoints - 1; i >= 0; --i)
        GlVertex(upper[i]);
    glEnd();
    glBegin(GL_POLYGON);
    glNormal3d(0.0, 0.0, -1.0);
    for (const WZVector3& v : lower)
        GlVertex(v);
    glEnd();
    for (int i = 0; i < kMarkerPoints; ++i) {
        const int next = (i + 1) % kMarkerPoints;
        const double a = static_cast<double>(step) * i;
        glBegin(GL_POLYGON);
        glNormal3d(std::cos(a), std::sin(a), 0.0);
        GlVertex(lower[i]);
        GlVertex(upper[i]);
        glNormal3d(std::cos(a + step), std::sin(a + step), 0.0);
        GlVertex(upper[next]);
        GlVertex(lower[next]);
        glEnd();
    }
    // Emission is material state that outlasts the marker; without this reset everything drawn
    // later would glow in the marker's colour.
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
}

// The regions of the faces near the editing point, each named by its corner; the editor widens the
// reach over its attempts.
void WZMesh::DrawEditPickRegions(const CDrawContext& view) const
{
    qvx::mesh::ForEachEditPickRegion(*this, view.mEditPickAttempt, view.mEditPoint, nullptr,
                                     [](std::uint32_t name, const qvx::mesh::PickRegion& region) {
                                         // The name stack may not be changed between glBegin and
                                         // glEnd, so each region has its own pair inside its name.
                                         glPushName(name);
                                         glBegin(GL_QUADS);
                                         Quad(region[0], region[1], region[2], region[3]);
                                         glEnd();
                                         glPopName();
                                     });
}

void WZMesh::PrepareSmoothShading(int flag)
{
    // The document is asked whether it supports neighbour shading; if it does not, or there is no
    // document, nothing happens.
    auto* neighbours = dynamic_cast<qvx::IShadingNeighbours*>(mDoc);
    if (neighbours == nullptr)
        return;
    const auto onEdge = [](const MeshFace& f) {
        return f.corners[0]->Has(qvx::kNodePerimeter) || f.corners[1]->Has(qvx::kNodePerimeter) ||
               f.corners[2]->Has(qvx::kNodePerimeter);
    };
    for (const WZMeshNode* node : mSurface.Vertices()) {
        for (const MeshFace* f : node->mOwnedFaces) {
            if (f == nullptr)
                break;
            // One perimeter corner is enough for a face to count as lying on the edge. The request
            // goes out for each such face, so the document can get it many times in one call.
            if (onEdge(*f))
                neighbours->ResetNeighbourShading(this, flag, false);
        }
    }
}
