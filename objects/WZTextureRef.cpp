/*
 * Stores, loads and copies a texture reference, driven by one field table that the constructors,
 * Serialize and the state record functions share. The table does not cover the texture pointer and
 * the state flags completely, so these functions handle them by hand. A file names the texture by
 * a key that is looked up in the document being read, while a state record carries the whole
 * texture, which ReadState hands to the document's list. Loading also reports textures without
 * pixels, using the groups and object noted in the transfer context.
 */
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

// A reference without a texture is stored as key 0, which GetTextureKey reads back as no texture
// without asking the document.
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

// The object the document lists that holds the one being read: its outermost group, else itself.
void TagTopLevelObject(qvx::TransferContext& transfer)
{
    const WZObject* top = transfer.mGroupsBeingRead.empty() ? transfer.mObjectBeingRead : transfer.mGroupsBeingRead.front();
    auto& tagged = transfer.mObjectsWithErrors;
    // An object with several missing textures is listed once, because it is searched for before it
    // is added.
    if (top != nullptr && std::find(tagged.begin(), tagged.end(), top) == tagged.end())
        tagged.push_back(top);
}

void ReportMissingFile(const WZTextureBase& texture, qvx::TransferContext* transfer)
{
    if (texture.HasPixels())
        return;
    // Without a transfer context no object can be tagged, but the line is still logged, with the
    // place given as Unknown.
    if (transfer != nullptr)
        TagTopLevelObject(*transfer);
    LogPrintf("Texture file %s missing from: %s", static_cast<const char*>(texture.GetName()),
              static_cast<const char*>(ReadingPlace(transfer)));
}

// Takes a texture made from a state record into the document's list; the listed equal texture
// replaces it there. One no document takes is freed.
WZTextureBase* Adopt(std::unique_ptr<WZTextureBase> texture, IDocumentModel* doc)
{
    // Without a document listed stays null, the texture is freed on return and the reference ends
    // up with none.
    WZTextureBase* listed = doc != nullptr ? doc->AddTexture(texture.get()) : nullptr;
    if (listed != nullptr)
        texture.release();
    return listed;
}

void PutTextureKey(CArchive& ar, const WZTextureRef& r, int)
{
    ar << KeyOf(r.mTexture);
}

// The document's texture of the key; a texture whose file is missing is reported.
void GetTextureKey(CArchive& ar, WZTextureRef& r, int)
{
    DWORD key = 0;
    ar >> key;
    IDocumentModel* doc = qvx::DocumentOf(ar);
    // Key 0, an archive without a document and a key the document does not find leave the
    // reference without a texture and log nothing; only a texture found without pixels is
    // reported.
    r.mTexture = key != 0 && doc != nullptr ? doc->FindTextureByKey(static_cast<int>(key)) : nullptr;
    if (r.mTexture != nullptr)
        ReportMissingFile(*r.mTexture, qvx::TransferOf(ar));
}

} // namespace

// Files hold the texture by its key and the flags as bits of a byte; state records hold the
// flags in the high bits of a word with the texture's own record after it (written by hand), then
// the fields below by their positions.
const qvx::fields::Table<WZTextureRef>& WZTextureRef::Fields()
{
    using R = WZTextureRef;
    using qvx::fields::Reserved;
    // Built on the first call and shared by all references. The State numbers order the state
    // record differently from the entries here: mOwnKey comes first, then the mapping words, the
    // origin and the planes, whose fourth values follow last. With the default of 10, S grows by
    // 10 for each unit of x, so a repeated picture spans 0.1 units. mCylindrical has no place in a
    // state record and is lost on that way.
    static const qvx::fields::Table<R> table{
        qvx::fields::Custom<R>("texture key", PutTextureKey, GetTextureKey),
        QVX_FIELD(R, mPlaneS[0]).Default(10.0).State(5),
        QVX_FIELD(R, mPlaneS[1]).State(5),
        QVX_FIELD(R, mPlaneS[2]).State(5),
        QVX_FIELD(R, mPlaneS[3]).State(7),
        QVX_FIELD(R, mPlaneT[0]).State(6),
        QVX_FIELD(R, mPlaneT[1]).Default(10.0).State(6),
        QVX_FIELD(R, mPlaneT[2]).State(6),
        QVX_FIELD(R, mPlaneT[3]).State(8),
        Reserved<R, BYTE>("reserved"),
        QVX_FIELD(R, mReplaceColor).FileBit(1, 0).StateByRecord(),
        QVX_FIELD(R, mRepeat).Default(1).FileBit(1, 1).StateByRecord(),
        QVX_FIELD(R, mUseAlpha).FileBit(1, 2).StateByRecord(),
        QVX_FIELD(R, mCylindrical).FileBit(1, 3).NoState(),
        QVX_ARRAY(R, mOrigin).Since(112).State(4),
        QVX_FIELD(R, mMappingWord1).Since(153).ExportFrom(153).State(2),
        QVX_FIELD(R, mMappingWord2).Since(153).ExportFrom(153).State(3),
        QVX_FIELD(R, mOwnKey).Since(153).ExportFrom(153).State(1),
        Reserved<R, DWORD>("reserved").Since(153).ExportFrom(153),
        QVX_FIELD(R, mGenerated).NoFile().NoState(),
    };
    return table;
}

WZTextureRef::WZTextureRef()
{
    // Most members have no initialiser in the class, so their starting values come from the table;
    // a new member without an entry there would start undefined.
    qvx::fields::SetDefaults(Fields(), *this);
}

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
    qvx::fields::Copy(Fields(), *this, other);
    // The table knows the texture only as a pair of archive functions, so the pointer is copied
    // here.
    mTexture = other.mTexture;
}

bool WZTextureRef::HasLoadedTexture() const
{
    return mTexture != nullptr && mTexture->HasPixels();
}

void WZTextureRef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int v = qvx::FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, v);
    // Older files hold no origin, and their repeat bit is overruled: whatever was read, the
    // picture repeats.
    if (v < 112) {
        std::fill(std::begin(mOrigin), std::end(mOrigin), 0.0);
        mRepeat = 1;
    }
    // These fields are absent before version 153; clearing them keeps values from an earlier use
    // of this object from surviving the load.
    if (v < 153)
        mMappingWord1 = mMappingWord2 = mOwnKey = 0;
}

bool WZTextureRef::WriteState(ByteBuffer& buffer) const
{
    // A texture without pixels is left out of the record, so reading it back gives a reference
    // with no texture.
    const bool withTexture = HasLoadedTexture();
    // The flags go first because ReadState needs kStateTexture to know whether a texture record
    // follows. Repeat and a loaded texture alone give 0x60000000.
    const DWORD flags = (mReplaceColor ? kStateReplaceColor : 0) | (mRepeat ? kStateRepeat : 0) |
                        (withTexture ? kStateTexture : 0) | (mUseAlpha ? kStateUseAlpha : 0);
    const UINT before = buffer.GetLength();
    bool ok = buffer.PushUInt(flags) != 0;
    if (ok && withTexture)
        ok = mTexture->WriteState(buffer);
    ok = ok && qvx::fields::WriteState(Fields(), buffer, *this);
    // Whatever was pushed before a failure is cut off again, so the buffer holds a whole record or
    // none of this one.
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
    // Held locally until the fields have been read too; a record cut short after the texture frees
    // it here, and the document's list is never touched.
    std::unique_ptr<WZTextureBase> texture;
    if ((flags & kStateTexture) != 0) {
        texture = WZTextureBase::FromState(pos, end);
        if (texture == nullptr)
            return nullptr;
    }
    pos = qvx::fields::ReadState(Fields(), pos, end, *this);
    if (pos == nullptr)
        return nullptr;
    mReplaceColor = (flags & kStateReplaceColor) != 0 ? 1 : 0;
    mRepeat = (flags & kStateRepeat) != 0 ? 1 : 0;
    mUseAlpha = (flags & kStateUseAlpha) != 0 ? 1 : 0;
    // Comes last because it can change the document. A record without a texture clears the one the
    // reference had.
    mTexture = texture != nullptr ? Adopt(std::move(texture), doc) : nullptr;
    return pos;
}
