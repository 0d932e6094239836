// The document's texture list: adding without duplicates, finding by key, the in-use rule and
// removing.

#include "document/CDocInfo.h"
#include "document/QvxFileRecords.h"
#include "document/TextureCopies.h"

#include "foundation/ErrorCodes.h"
#include "objects/ByteBuffer.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/WZTextureBase.h"

#include <memory>

WZTextureBase* CDocInfo::GetFirstTexture(POSITION& pos) const
{
    pos = mTextures.GetHeadPosition();
    return GetNextTexture(pos);
}

WZTextureBase* CDocInfo::GetNextTexture(POSITION& pos) const
{
    while (pos != nullptr) {
        if (auto* texture = dynamic_cast<WZTextureBase*>(mTextures.GetNext(pos)))
            return texture;
    }
    pos = nullptr;
    return nullptr;
}

WZTextureBase* CDocInfo::AddTexture(WZTextureBase* texture)
{
    if (texture == nullptr)
        return nullptr;
    POSITION pos = nullptr;
    for (WZTextureBase* listed = GetFirstTexture(pos); listed != nullptr; listed = GetNextTexture(pos)) {
        // Adding a listed texture again must not free it.
        if (listed == texture)
            return listed;
        if (listed->IsEqual(*texture)) {
            delete texture;
            return listed;
        }
    }
    mTextures.AddTail(texture);
    return texture;
}

WZTextureBase* CDocInfo::FindTextureByKey(int key) const
{
    POSITION pos = nullptr;
    for (WZTextureBase* texture = GetFirstTexture(pos); texture != nullptr; texture = GetNextTexture(pos)) {
        if (static_cast<int>(texture->GetKey()) == key)
            return texture;
    }
    return nullptr;
}

bool CDocInfo::IsTextureInUse(const WZTextureBase* texture) const
{
    // The whole drawing counts, not only an open group's members: a texture used outside the group
    // must never be freed while the group is edited.
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<const WZObject*>(mObjects.GetNext(pos))->UsesTexture(texture))
            return true;
    }
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<const WZLayer*>(mLayers.GetNext(pos))->UsesTexture(texture))
            return true;
    }
    // While a file is read or written the rings do not count: what they hold is not saved.
    if (mFileTransfer)
        return false;
    for (const auto& ring : mUndoRings) {
        if (ring != nullptr && ring->UsesTexture(texture))
            return true;
    }
    return false;
}

int CDocInfo::RemoveTexture(WZTextureBase* texture)
{
    if (texture == nullptr || IsTextureInUse(texture))
        return 0;
    for (POSITION pos = mTextures.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CObject* record = mTextures.GetNext(pos);
        if (record == texture) {
            mTextures.RemoveAt(at);
            delete record;
            return 0;
        }
    }
    return qvx::kErrNotFound;
}

void qvx::TakeTexturesOf(CDocInfo& to, WZObject& copy, const CDocInfo& from)
{
    POSITION pos = nullptr;
    for (WZTextureBase* texture = from.GetFirstTexture(pos); texture != nullptr; texture = from.GetNextTexture(pos)) {
        if (!copy.UsesTexture(texture))
            continue;
        ByteBuffer state;
        std::unique_ptr<WZTextureBase> own;
        if (texture->WriteState(state)) {
            const BYTE* at = state.GetData();
            own = WZTextureBase::FromState(at, at + state.GetLength());
        }
        copy.ReplaceTexture(texture, own ? to.AddTexture(own.release()) : nullptr);
    }
}
