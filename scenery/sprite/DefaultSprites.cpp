/*
 * Keeps one table of ready-made sprites for the whole program and stamps them onto newly placed
 * ones. Loading empties the table, opens the template as a local library, orders its sprites and
 * copies name, width and picture into the entries. Applying looks up an entry by method and gives
 * the sprite copies, so the table's own pictures are never handed out. Emptying or reloading
 * destroys those pictures, so an entry's picture pointer must not be kept across either.
 */
#include "scenery/sprite/DefaultSprites.h"

#include "document/Library.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZTextureRef.h"
#include "render3d/WZTexture.h"
#include "scenery/sprite/WZSprite.h"

#include <algorithm>
#include <array>
#include <unistd.h>
#include <vector>

namespace qvx {
namespace {

std::array<DefaultSprite, kDefaultSpriteCount>& Table()
{
    static std::array<DefaultSprite, kDefaultSpriteCount> table;
    return table;
}

// A default made from a template sprite, with a picture of its own.
DefaultSprite Take(const WZSprite& sprite)
{
    DefaultSprite entry;
    entry.name = sprite.GetSpriteName();
    entry.width = sprite.GetWidth();
    if (const WZTexture* picture = sprite.Picture(); picture != nullptr) {
        entry.picture = std::make_unique<WZTexture>(*picture);
        entry.ref = std::make_unique<WZTextureRef>(*sprite.GetTextureRef());
        // The copied reference still points at the template's texture, so it is turned to the
        // entry's own copy, which lives as long as the entry.
        entry.ref->mTexture = entry.picture.get();
    }
    return entry;
}

} // namespace

CString LoadDefaultSprites(const CString& path)
{
    ClearDefaultSprites();
    if (::access(path, R_OK) != 0)
        return "\"" + path + "\" not found: bitmap plants are placed without pictures";
    // Must stay open until the copying below is done: the collected sprite pointers are borrowed
    // from its document.
    CLibrary library;
    if (!library.Open(path))
        return "\"" + path + "\" cannot be read: bitmap plants are placed without pictures";
    std::vector<const WZSprite*> sprites;
    const CObList* list = library.Doc().mCurrentList;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(list->GetNext(pos));
        if (object != nullptr && object->GetKind() == kKindSprite)
            if (const auto* sprite = dynamic_cast<const WZSprite*>(object))
                sprites.push_back(sprite);
    }
    std::stable_sort(sprites.begin(), sprites.end(),
        [](const WZSprite* a, const WZSprite* b) { return a->mStart.y > b->mStart.y; });
    // With fewer sprites than entries the rest stay cleared, and their width of 0 makes
    // DefaultSpriteFor answer null.
    const size_t count = std::min(sprites.size(), Table().size());
    for (size_t i = 0; i < count; ++i)
        Table()[i] = Take(*sprites[i]);
    return CString();
}

void ClearDefaultSprites()
{
    for (DefaultSprite& entry : Table())
        entry = DefaultSprite();
}

const DefaultSprite* DefaultSpriteFor(int method)
{
    // Method 38 gives entry 2; method 50 would give 14, which is past the end, and falls back to
    // entry 0.
    int index = method - kFirstDefaultSpriteMethod;
    if (index < 0 || index >= kDefaultSpriteCount)
        index = 0;
    const DefaultSprite& entry = Table()[static_cast<size_t>(index)];
    return entry.width > 0.0 ? &entry : nullptr;
}

bool ApplyDefaultSprite(WZSprite& sprite, int method)
{
    const DefaultSprite* entry = DefaultSpriteFor(method);
    if (entry == nullptr)
        return false;
    // Stays null when the entry has no picture, the sprite has no document or the document does
    // not take the texture. The sprite then still gets the name and width, but loses any picture
    // it had.
    std::unique_ptr<WZTextureRef> ref;
    IDocumentModel* doc = sprite.GetDocument();
    if (entry->picture != nullptr && doc != nullptr) {
        auto* copy = new WZTexture(*entry->picture);
        // The document may answer with a texture other than the copy, so the reference must point
        // at the answer. On null the copy still belongs to this function and is deleted.
        if (WZTextureBase* listed = doc->AddTexture(copy); listed != nullptr) {
            ref = std::make_unique<WZTextureRef>(*entry->ref);
            ref->mTexture = listed;
        } else {
            delete copy;
        }
    }
    sprite.SetName(entry->name);
    sprite.SetTextureRef(std::move(ref));
    sprite.SetWidth(entry->width);
    return true;
}

} // namespace qvx
