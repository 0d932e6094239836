// The document's texture list: adding without duplicates, finding by key, the in-use rule and
// removing. The texture class answers the questions about textures themselves (QvxFileRecords.h).

#include "document/CDocInfo.h"
#include "document/QvxFileRecords.h"

#include "foundation/ErrorCodes.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

namespace {

const qvx::TextureQuestions& Questions()
{
    return qvx::TheTextureQuestions();
}

bool CanList()
{
    return Questions().fromRecord != nullptr && Questions().toRecord != nullptr;
}

} // namespace

WZTexture* CDocInfo::GetFirstTexture(POSITION& pos) const
{
    pos = mTextures.GetHeadPosition();
    return GetNextTexture(pos);
}

WZTexture* CDocInfo::GetNextTexture(POSITION& pos) const
{
    while (pos != nullptr && CanList()) {
        if (WZTexture* texture = Questions().fromRecord(mTextures.GetNext(pos)))
            return texture;
    }
    pos = nullptr;
    return nullptr;
}

WZTexture* CDocInfo::AddTexture(WZTexture* texture)
{
    if (texture == nullptr || !CanList())
        return nullptr;
    POSITION pos = nullptr;
    for (WZTexture* listed = GetFirstTexture(pos); listed != nullptr; listed = GetNextTexture(pos)) {
        // Adding a listed texture again must not free it.
        if (listed == texture)
            return listed;
        if (Questions().equal != nullptr && Questions().equal(listed, texture)) {
            delete Questions().toRecord(texture);
            return listed;
        }
    }
    mTextures.AddTail(Questions().toRecord(texture));
    return texture;
}

WZTexture* CDocInfo::FindTextureByKey(int key) const
{
    if (Questions().key == nullptr)
        return nullptr;
    POSITION pos = nullptr;
    for (WZTexture* texture = GetFirstTexture(pos); texture != nullptr; texture = GetNextTexture(pos)) {
        if (Questions().key(texture) == key)
            return texture;
    }
    return nullptr;
}

bool CDocInfo::IsTextureInUse(const WZTexture* texture) const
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

int CDocInfo::RemoveTexture(WZTexture* texture)
{
    if (texture == nullptr || IsTextureInUse(texture))
        return 0;
    if (!CanList())
        return qvx::kErrNotFound;
    for (POSITION pos = mTextures.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CObject* record = mTextures.GetNext(pos);
        if (Questions().fromRecord(record) == texture) {
            mTextures.RemoveAt(at);
            delete record;
            return 0;
        }
    }
    return qvx::kErrNotFound;
}
