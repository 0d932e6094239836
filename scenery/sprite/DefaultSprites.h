#pragma once
// The ready-made bitmap plants: the sprites of the template document Defaults.qvx, read once at
// start-up. The Bitmap plant entry's methods (36 "Oak" .. 49) place a sprite with the picture, name
// and width of one of them. The table owns copies of the pictures, so the template need not stay open.

#include "platform/core/Afx.h"

#include <memory>

class WZSprite;
class WZTexture;
class WZTextureRef;

namespace qvx {

inline constexpr int kDefaultSpriteCount = 14;
inline constexpr int kFirstDefaultSpriteMethod = 36;

struct DefaultSprite {
    CString name;
    double width = 0.0;
    // The reference's settings and the picture it points at (both null without a picture).
    std::unique_ptr<WZTextureRef> ref;
    std::unique_ptr<WZTexture> picture;
};

// Fills the table from the template at path: its first fourteen sprites from the top of the plan down
// (the largest start y first; equal ones in file order). The table is emptied first, and stays empty
// when the file is missing or cannot be read; the answer then says why for the log, else it is empty.
CString LoadDefaultSprites(const CString& path);
void ClearDefaultSprites();
// The entry for a method: method - 36, the first entry for methods outside 36..49; null when empty.
const DefaultSprite* DefaultSpriteFor(int method);
// Gives the sprite the name, width and a copy of the picture of the method's entry; the copy is taken
// into the sprite's document's textures, where an equal picture is shared. False when there is none.
bool ApplyDefaultSprite(WZSprite& sprite, int method);

} // namespace qvx
