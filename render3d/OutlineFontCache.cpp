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

    auto operator<=>(const FontKey&) const = default;
};

// Each context is drawn on by one thread; the lock keeps the table whole when several draw at once.
std::mutex gFontsLock;
std::map<FontKey, std::unique_ptr<CFontData>> gFonts;

} // namespace

namespace qvx::view3d {

const CFontData* SharedOutlineFont(const CString& face, bool bold, bool italic, bool flat)
{
    const std::uint64_t context = COffscreenGLContext::CurrentSerial();
    if (context == 0 || face.IsEmpty())
        return nullptr;
    FontKey key{context, std::string(face.GetString(), static_cast<std::size_t>(face.GetLength())), bold, italic,
                flat};
    std::lock_guard<std::mutex> lock(gFontsLock);
    if (const auto found = gFonts.find(key); found != gFonts.end())
        return found->second->mListBase != 0 ? found->second.get() : nullptr;
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0)
        return nullptr;
    auto font = std::make_unique<CFontData>(face, bold ? 1 : 0, italic ? 1 : 0);
    BuildFontLists(flat ? 0.0f : 1.0f, *font);
    const CFontData* built = font->mListBase != 0 ? font.get() : nullptr;
    gFonts.emplace(std::move(key), std::move(font));
    return built;
}

void FreeOutlineFonts()
{
    const std::uint64_t context = COffscreenGLContext::CurrentSerial();
    if (context == 0)
        return;
    std::lock_guard<std::mutex> lock(gFontsLock);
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
