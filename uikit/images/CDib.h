#pragma once
// The program's small device-independent bitmap: a bitmap loaded from a resource or a .bmp file,
// with a palette from its colour table, drawn at its own size. The splash screen draws through it.

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Geometry.h"

#include <vector>

class CDC;

class CDib : public CBitmap {
    DECLARE_DYNAMIC(CDib)
public:
    CDib() = default;
    ~CDib() override;

    // Nonzero on success.
    BOOL Load(UINT id);
    BOOL LoadFromFile(LPCTSTR path);
    // Fills `palette` from the colour table, or with a halftone palette for true-colour pictures.
    BOOL CreatePalette(CPalette& palette);
    // Draws the whole picture at (0, 0) at its own size; 0 without a picture.
    BOOL Draw(CDC* dc);
    CSize GetSize() const;
    // Copies up to 256 entries and returns how many there are (0 without a colour table).
    UINT GetColorTable(RGBQUAD* colours) const;
    BOOL DeleteObject();

    BITMAP m_bm {};
    CPalette m_palette;

private:
    BOOL Adopt(HBITMAP handle, std::vector<BYTE> info, std::vector<BYTE> pixels);
    UINT TableEntries() const;

    std::vector<BYTE> m_info; // info header and colour table
    std::vector<BYTE> m_pixels; // the rows as the header describes them
};
