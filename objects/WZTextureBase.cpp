/*
 * Makes a texture of the class registered under kClassName from a state record, moving the
 * caller's position only after the whole record was read.
 */
#include "objects/WZTextureBase.h"

IMPLEMENT_DYNAMIC(WZTextureBase, CObject)

std::unique_ptr<WZTextureBase> WZTextureBase::FromState(const BYTE*& pos, const BYTE* end)
{
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(kClassName));
    std::unique_ptr<WZTextureBase> texture(dynamic_cast<WZTextureBase*>(made.get()));
    if (texture == nullptr)
        return nullptr;
    // Both pointers hold the one object here, so made lets go before it would free it again.
    made.release();
    const BYTE* after = texture->ReadState(pos, end);
    if (after == nullptr)
        return nullptr;
    pos = after;
    return texture;
}
