#pragma once
// WZTextureBase: what objects and documents need of one texture of a document's texture list. The
// texture class with the pictures lives above objects/ and derives from this; a texture read from a
// state record is made by its class name, so nothing here links to it.

#include "platform/core/Afx.h"

#include <memory>

class ByteBuffer;

class WZTextureBase : public CObject {
    DECLARE_DYNAMIC(WZTextureBase)
public:
    // The class of the textures a document lists, as files and state records name it.
    static constexpr const char* kClassName = "WZTexture";

    virtual bool HasPixels() const = 0;
    // Whether both are the same picture.
    virtual bool IsEqual(const WZTextureBase& other) const = 0;
    // The key texture references store in files.
    virtual DWORD GetKey() const = 0;
    virtual CString GetName() const = 0;
    // The OpenGL texture name; 0 while the texture is not uploaded.
    virtual unsigned int GetGLName() const { return 0; }
    // The texture's own state record; false when the buffer cannot grow.
    virtual bool WriteState(ByteBuffer& buffer) const = 0;
    // Reads the state record at pos; the position after it, or null when it is cut short or holds
    // an impossible size (the texture is then unchanged).
    virtual const BYTE* ReadState(const BYTE* pos, const BYTE* end) = 0;

    // A new texture from a state record at pos, pos moved past it; null (pos untouched) when the
    // record is cut short or impossible, or no texture class is linked in.
    static std::unique_ptr<WZTextureBase> FromState(const BYTE*& pos, const BYTE* end);
};
