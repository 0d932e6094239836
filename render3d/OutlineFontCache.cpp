/*
 * Keeps display lists for outline fonts and for whole lines of text in tables keyed by the serial
 * of the current GL context. A font is found or built first; its address then becomes part of the
 * key under which a line's list is recorded from its glyph meshes. One mutex covers the tables and
 * stays held while lists are made. FreeOutlineFonts drops both kinds for the current context.
 */
#include "render3d/OutlineFontCache.h"

#include "platform/gl/OffscreenGLContext.h"
#include "render3d/CFontData.h"

#include <GL/gl.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct FontKey {
    std::uint64_t context = 0;
    std::string face;
    bool bold = false;
    bool italic = false;
    bool flat = false;
    bool coarse = false;

    auto operator<=>(const FontKey&) const = default;
};

struct LineKey {
    std::uint64_t context = 0;
    const CFontData* font = nullptr;
    std::string line;

    auto operator<=>(const LineKey&) const = default;
};

// Lines kept on one context before they are all dropped and made anew as drawn: texts edited over a
// long session leave lines nothing draws any more.
constexpr std::size_t kLinesPerContext = 4096;

// Each context is drawn on by one thread; the lock keeps the tables whole when several draw at once.
std::mutex gFontsLock;
std::map<FontKey, std::unique_ptr<CFontData>> gFonts;
std::map<LineKey, GLuint> gLines;
std::map<std::uint64_t, std::size_t> gLineCounts;

// The caller holds gFontsLock and has this context current, because glDeleteLists acts on
// whichever context is current.
void FreeLineLists(std::uint64_t context)
{
    for (auto it = gLines.begin(); it != gLines.end();) {
        if (it->first.context != context) {
            ++it;
            continue;
        }
        glDeleteLists(it->second, 1);
        it = gLines.erase(it);
    }
    gLineCounts.erase(context);
}

} // namespace

namespace qvx::view3d {

const CFontData* SharedOutlineFont(const CString& face, bool bold, bool italic, bool flat, bool coarse)
{
    const std::uint64_t context = COffscreenGLContext::CurrentSerial();
    if (context == 0 || face.IsEmpty())
        return nullptr;
    FontKey key{context, std::string(face.GetString(), static_cast<std::size_t>(face.GetLength())), bold, italic,
                flat, coarse};
    std::lock_guard<std::mutex> lock(gFontsLock);
    if (const auto found = gFonts.find(key); found != gFonts.end())
        return found->second->mListBase != 0 ? found->second.get() : nullptr;
    // Tested after the lookup, so a font already built can still be used inside a list being
    // recorded. Nothing is stored on this path, and a later call tries again.
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0)
        return nullptr;
    auto font = std::make_unique<CFontData>(face, bold ? 1 : 0, italic ? 1 : 0);
    BuildFontLists(flat ? 0.0f : 1.0f, *font, coarse ? kCoarseDeviation : 0.0);
    // Read before the move; the object keeps its address when its owner goes into the map. A font
    // without lists is stored as well, which keeps the build from being repeated.
    const CFontData* built = font->mListBase != 0 ? font.get() : nullptr;
    gFonts.emplace(std::move(key), std::move(font));
    return built;
}

unsigned int SharedLineList(const CFontData& font, const std::string& line)
{
    const std::uint64_t context = COffscreenGLContext::CurrentSerial();
    if (context == 0)
        return 0;
    LineKey key{context, &font, line};
    std::lock_guard<std::mutex> lock(gFontsLock);
    if (const auto found = gLines.find(key); found != gLines.end())
        return found->second;
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0)
        return 0;
    // With 4096 lines stored, the next new one first drops them all and the count restarts at 1.
    // List numbers handed out earlier are then dead, so a caller must ask again rather than keep
    // one.
    if (gLineCounts[context] >= kLinesPerContext)
        FreeLineLists(context);
    const GLuint list = glGenLists(1);
    if (list == 0)
        return 0;
    glNewList(list, GL_COMPILE);
    float normal[3] = {0.0f, 0.0f, 1.0f};
    glNormal3fv(normal);
    double x = 0.0;
    // The unsigned type turns bytes from 128 up into indices 128 to 255 instead of negative ones.
    for (unsigned char ch : line) {
        DrawGlyphMesh(font.mMeshes[ch], x, 0.0, normal);
        x += font.mGlyphs[ch].gmfCellIncX;
    }
    glEndList();
    gLines.emplace(std::move(key), list);
    ++gLineCounts[context];
    return list;
}

void FreeOutlineFonts()
{
    const std::uint64_t context = COffscreenGLContext::CurrentSerial();
    if (context == 0)
        return;
    std::lock_guard<std::mutex> lock(gFontsLock);
    // Lines go first: their keys hold font addresses, and a later font at a reused address would
    // otherwise match an old line.
    FreeLineLists(context);
    for (auto it = gFonts.begin(); it != gFonts.end();) {
        if (it->first.context != context) {
            ++it;
            continue;
        }
        FreeFontLists(*it->second);
        it = gFonts.erase(it);
    }
}

} // namespace qvx::view3d
