#pragma once
// Holds an icon handle with the size it is drawn at. The holder never destroys the icon.

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"
#include "platform/user/Cursor.h"

class SECIcon : public CObject {
    DECLARE_DYNAMIC(SECIcon)
public:
    SECIcon() = default;

    virtual BOOL LoadIcon(UINT id, int width, int height);
    virtual BOOL LoadIcon(LPCTSTR name, int width, int height);
    virtual void Draw(CDC* dc, int x, int y, int width, int height, CBrush* background);
    virtual void Draw(CDC* dc, int x, int y, CBrush* background);

    // The drawing size becomes twice the icon's hot spot.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return mIcon; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

protected:
    HICON mIcon = nullptr;
    int mWidth = -1;
    int mHeight = -1;
};
