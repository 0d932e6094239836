#include "objects/WZTextureRef.h"

#include "foundation/LogFile.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "objects/WZObject.h"
#include "objects/WZTextureBase.h"

#include <algorithm>
#include <memory>
#include <utility>

IMPLEMENT_SERIAL(WZTextureRef, CObject, 1)

namespace {

DWORD KeyOf(const WZTextureBase* texture)
{
    return texture != nullptr ? texture->GetKey() : 0;
}

// "Outer / Inner / Object [12]": where a reference to a missing texture file was read.
CString ReadingPlace(const qvx::TransferContext* transfer)
{
    CString place;
    CString name;
    if (transfer != nullptr) {
        for (const WZObject* group : transfer->mGroupsBeingRead)
            place += group->GetDisplayName(name) + " / ";
    }
    const WZObject* object = transfer != nullptr ? transfer->mObjectBeingRead : nullptr;
    place += object != nullptr ? object->GetDisplayName(name) : CString("Unknown");
    return place;
}

void ReportMissingFile(const WZTextureBase& texture, const qvx::TransferContext* transfer)
{
    if (texture.HasPixels())
        return;
    LogPrintf("Texture file %s missing from: %s", static_cast<const char*>(texture.GetName()),
              static_cast<const char*>(ReadingPlace(transfer)));
}

// Takes a texture made from a state record into the document's list; the listed equal texture
// replaces it there. One no document takes is freed.
WZTextureBase* Adopt(std::unique_ptr<WZTextureBase> texture, IDocumentModel* doc)
{
    WZTextureBase* listed = doc != nullptr ? doc->AddTexture(texture.get()) : nullptr;
    if (listed != nullptr)
        texture.release();
    return listed;
}

} // namespace

WZTextureRef::WZTextureRef(const WZTextureRef& other) : CObject()
{
    CopyFrom(other);
}

WZTextureRef& WZTextureRef::operator=(const WZTextureRef& other)
{
    CopyFrom(other);
    return *this;
}

void WZTextureRef::CopyFrom(const WZTextureRef& other)
{
    if (this == &other)
        return;
    std::copy(std::begin(other.mOrigin), std::end(other.mOrigin), mOrigin);
    std::copy(std::begin(other.mPlaneS), std::end(other.mPlaneS), mPlaneS);
    std::copy(std::begin(other.mPlaneT), std::end(other.mPlaneT), mPlaneT);
    mTexture = other.mTexture;
    mOwnKey = other.mOwnKey;
    mMappingWord1 = other.mMappingWord1;
    mMappingWord2 = other.mMappingWord2;
    mReplaceColor = other.mReplaceColor;
    mRepeat = other.mRepeat;
    mUseAlpha = other.mUseAlpha;
    mGenerated = other.mGenerated;
    mCylindrical = other.mCylindrical;
}

bool WZTextureRef::HasLoadedTexture() const
{
    return mTexture != nullptr && mTexture->HasPixels();
}

void WZTextureRef::Serialize(CArchive& ar)
{
    IDocumentModel* doc = qvx::DocumentOf(ar);
    if (ar.IsStoring()) {
        // Earlier releases get the fields their own version reads.
        const int exportVersion = qvx::ExportVersionOf(ar);
        const int version = exportVersion != 0 ? exportVersion : qvx::kCurrentFileVersion;
        ar << KeyOf(mTexture);
        for (double v : mPlaneS)
            ar << v;
        for (double v : mPlaneT)
            ar << v;
        const BYTE flags = (mReplaceColor ? 1 : 0) | (mRepeat ? 2 : 0) | (mUseAlpha ? 4 : 0) | (mCylindrical ? 8 : 0);
        ar << static_cast<BYTE>(0) << flags;
        for (double v : mOrigin)
            ar << v;
        if (version < 153)
            return;
        ar << mMappingWord1 << mMappingWord2 << mOwnKey << static_cast<DWORD>(0);
        return;
    }

    const int v = qvx::FileVersionOf(ar);
    DWORD key = 0;
    BYTE reserved = 0;
    BYTE flags = 0;
    ar >> key;
    for (double& d : mPlaneS)
        ar >> d;
    for (double& d : mPlaneT)
        ar >> d;
    ar >> reserved >> flags;
    mReplaceColor = flags & 1;
    mRepeat = (flags >> 1) & 1;
    mUseAlpha = (flags >> 2) & 1;
    mCylindrical = (flags >> 3) & 1;
    if (v >= 112) {
        for (double& d : mOrigin)
            ar >> d;
    } else {
        std::fill(std::begin(mOrigin), std::end(mOrigin), 0.0);
        mRepeat = 1;
    }
    mMappingWord1 = 0;
    mMappingWord2 = 0;
    mOwnKey = 0;
    if (v >= 153) {
        DWORD dropped = 0;
        ar >> mMappingWord1 >> mMappingWord2 >> mOwnKey >> dropped;
    }
    mTexture = key != 0 && doc != nullptr ? doc->FindTextureByKey(static_cast<int>(key)) : nullptr;
    if (mTexture != nullptr)
        ReportMissingFile(*mTexture, qvx::TransferOf(ar));
}

bool WZTextureRef::WriteState(ByteBuffer& buffer) const
{
    const bool withTexture = HasLoadedTexture();
    const DWORD flags = (mReplaceColor ? kStateReplaceColor : 0) | (mRepeat ? kStateRepeat : 0) |
                        (withTexture ? kStateTexture : 0) | (mUseAlpha ? kStateUseAlpha : 0);
    const UINT before = buffer.GetLength();
    bool ok = buffer.PushUInt(flags) != 0;
    if (ok && withTexture)
        ok = mTexture->WriteState(buffer);
    ok = ok && buffer.PushUInt(mOwnKey) && buffer.PushUShort(mMappingWord1) && buffer.PushUShort(mMappingWord2);
    for (const double* v : {mOrigin, mPlaneS, mPlaneT})
        ok = ok && buffer.PushDouble(v[0]) && buffer.PushDouble(v[1]) && buffer.PushDouble(v[2]);
    ok = ok && buffer.PushDouble(mPlaneS[3]) && buffer.PushDouble(mPlaneT[3]);
    if (!ok)
        buffer.Truncate(before);
    return ok;
}

const BYTE* WZTextureRef::ReadState(const BYTE* pos, const BYTE* end, IDocumentModel* doc)
{
    unsigned int flags = 0;
    pos = ReadUInt(pos, end, flags);
    if (pos == nullptr)
        return nullptr;
    std::unique_ptr<WZTextureBase> texture;
    if ((flags & kStateTexture) != 0) {
        texture = WZTextureBase::FromState(pos, end);
        if (texture == nullptr)
            return nullptr;
    }
    unsigned int ownKey = 0;
    unsigned short word1 = 0;
    unsigned short word2 = 0;
    double values[11] = {};
    pos = ReadUInt(pos, end, ownKey);
    pos = ReadUShort(pos, end, word1);
    pos = ReadUShort(pos, end, word2);
    for (double& d : values)
        pos = ReadDouble(pos, end, d);
    if (pos == nullptr)
        return nullptr;
    mReplaceColor = (flags & kStateReplaceColor) != 0 ? 1 : 0;
    mRepeat = (flags & kStateRepeat) != 0 ? 1 : 0;
    mUseAlpha = (flags & kStateUseAlpha) != 0 ? 1 : 0;
    mOwnKey = ownKey;
    mMappingWord1 = word1;
    mMappingWord2 = word2;
    for (int i = 0; i < 3; ++i) {
        mOrigin[i] = values[i];
        mPlaneS[i] = values[3 + i];
        mPlaneT[i] = values[6 + i];
    }
    mPlaneS[3] = values[9];
    mPlaneT[3] = values[10];
    mTexture = texture != nullptr ? Adopt(std::move(texture), doc) : nullptr;
    return pos;
}
