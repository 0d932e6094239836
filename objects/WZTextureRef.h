#pragma once
// WZTextureRef: how an object lays one texture of its document on its surfaces: two texture
// coordinate planes, an origin, and the repeat, colour and alpha switches. The texture itself
// belongs to the document's texture list.

#include "foundation/WZVector3.h"
#include "objects/FieldTable.h"
#include "platform/core/Afx.h"

#include <vector>

class ByteBuffer;
class CDrawContext;
class IDocumentModel;
class WZObject;
class WZTextureBase;

class WZTextureRef : public CObject {
    DECLARE_SERIAL(WZTextureRef)
public:
    // Flags of the state record.
    static constexpr DWORD kStateReplaceColor = 1u << 31;
    static constexpr DWORD kStateRepeat = 1u << 30;
    static constexpr DWORD kStateTexture = 1u << 29;
    static constexpr DWORD kStateUseAlpha = 1u << 28;

    WZTextureRef();
    WZTextureRef(const WZTextureRef& other);
    WZTextureRef& operator=(const WZTextureRef& other);

    // Every member; the texture is shared, not copied.
    void CopyFrom(const WZTextureRef& other);
    void Serialize(CArchive& ar) override;
    // The description of the stored fields.
    static const qvx::fields::Table<WZTextureRef>& Fields();
    bool WriteState(ByteBuffer& buffer) const;
    // Reads a state record at pos; the position after it, or null when it is cut short (the
    // reference is then unchanged). A texture in the record goes into doc's texture list, which
    // answers its own equal texture when it has one; a texture no document takes is dropped.
    const BYTE* ReadState(const BYTE* pos, const BYTE* end, IDocumentModel* doc);

    // Makes the texture current for what is drawn next (its GL name bound, coordinate planes through
    // the origin when generate, wrap, white with replace colour) and answers the replace-colour flag.
    // Without an uploaded texture it changes nothing. With "use alpha" outside the translucent pass
    // it becomes the view's alpha texture.
    BYTE Bind(CDrawContext& view, bool generate);
    // Undoes Bind; when the view's texture stack holds another reference, that one is bound again.
    void Unbind(CDrawContext& view);
    // With generated coordinates bound, lays the picture on the face with this normal drawn next
    // (outside glBegin): an upright face (a wall, turned less than 45 degrees from upright) takes S
    // along its horizontal edge and T up, at the planes' own scales; any other face the planes as
    // stored, which is also what an up normal restores.
    void LayOnFace(const WZVector3& normal) const;

    bool RefersTo(const WZTextureBase* texture) const { return mTexture != nullptr && mTexture == texture; }
    // Whether the texture referred to holds its pixels.
    bool HasLoadedTexture() const;

    double mOrigin[3];
    double mPlaneS[4];
    double mPlaneT[4];
    WZTextureBase* mTexture = nullptr;
    DWORD mOwnKey;
    WORD mMappingWord1;
    WORD mMappingWord2;
    BYTE mReplaceColor;
    BYTE mRepeat;
    BYTE mUseAlpha;
    BYTE mGenerated;
    BYTE mCylindrical;
};
