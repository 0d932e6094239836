/*
 * Turns manifest lines into texture rules and applies them to a parts library. A caller gathers
 * the parsed rules and passes them on together. For each rule the picture is loaded and handed to
 * the library, then a walk through the parts and their nested groups gives the polygons of exactly
 * that colour their own reference to the shared picture.
 */
#include "partlib/tool/StructureTextures.h"

#include "objects/WZGroup.h"
#include "render3d/WZTexture.h"
#include "track/polygon/WZPolygon.h"

#include <cstdio>
#include <memory>
#include <sstream>

namespace qvx::content {

namespace {

// Every polygon of the part, in groups at any depth.
template <class Visit> void ForEachPolygon(WZObject& object, Visit visit)
{
    if (auto* polygon = dynamic_cast<WZPolygon*>(&object)) {
        visit(*polygon);
        return;
    }
    auto* group = dynamic_cast<WZGroup*>(&object);
    if (group == nullptr)
        return;
    for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
        if (WZObject* member = group->GetNextMember(pos))
            ForEachPolygon(*member, visit);
}

// The factors are pictures per model metre: 2 metres of prototype at scale 87 is about 0.023 in
// the model, so the factor is about 43.5. A length of zero would divide by zero; ParseTextureRule
// marks such rules bad.
std::unique_ptr<WZTextureRef> LaidTexture(WZTextureBase* texture, double modelLength)
{
    auto ref = std::make_unique<WZTextureRef>();
    ref->mTexture = texture;
    // Along the plan's x and y, which a wall turns into along it and up.
    ref->mPlaneS[0] = 1.0 / modelLength;
    ref->mPlaneT[1] = 1.0 / modelLength;
    ref->mReplaceColor = 1;
    ref->mRepeat = 1;
    return ref;
}

} // namespace

bool ParseTextureRule(const std::string& text, TextureRule& rule, bool& bad)
{
    std::istringstream words(text);
    // Keeps the decimal point a dot, whatever locale the program runs in.
    words.imbue(std::locale::classic());
    std::string keyword;
    if (!(words >> keyword) || keyword != "texture")
        return false;
    // The -1 marks a number never reached: "texture 10 20" leaves blue at -1, which fails the byte
    // test.
    int red = -1, green = -1, blue = -1;
    words >> red >> green >> blue >> rule.metres;
    // Takes the rest of the line, so a picture name may contain spaces.
    std::getline(words >> std::ws, rule.name);
    const auto byte = [](int value) { return value >= 0 && value <= 255; };
    bad = !byte(red) || !byte(green) || !byte(blue) || !(rule.metres > 0.0) || rule.name.empty();
    if (bad)
        std::fprintf(stderr, "not a texture line: %s\n", text.c_str());
    rule.colour = RGB(red, green, blue);
    return true;
}

bool DressWithTextures(CDocInfo& library, const std::vector<TextureRule>& rules, const std::filesystem::path& folder)
{
    const double scale = library.mModelScale > 0.0 ? library.mModelScale : 1.0;
    for (const TextureRule& rule : rules) {
        const std::filesystem::path path = folder / (rule.name + ".bmp");
        auto picture = std::make_unique<WZTexture>();
        if (picture->LoadImageFile(path.string().c_str()) != 0 || !picture->HasPixels()) {
            std::fprintf(stderr, "%s: cannot be read as a texture\n", path.string().c_str());
            // Rules before this one stay applied, so after a failure the library is partly
            // dressed.
            return false;
        }
        WZTextureBase* texture = library.AddTexture(picture.release());
        for (POSITION pos = library.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* part = static_cast<WZObject*>(library.mObjects.GetNext(pos));
            ForEachPolygon(*part, [&](WZPolygon& polygon) {
                if (polygon.GetColor() == rule.colour)
                    polygon.SetTextureRef(LaidTexture(texture, rule.metres / scale));
            });
        }
    }
    return true;
}

} // namespace qvx::content
