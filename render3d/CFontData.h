#pragma once
// CFontData: one outline font of 3D text (face name, weight, slant) with its 256 display lists,
// one per character code of the ANSI code page, and what each glyph measures. Documents keep one
// per font their texts use; the 3D view builds and frees the lists on its own context.

#include "platform/core/Afx.h"

#include <vector>

// What one glyph's list measures, in units of the font's em.
struct GLYPHMETRICSFLOAT {
    float gmfBlackBoxX = 0.0f;
    float gmfBlackBoxY = 0.0f;
    struct {
        float x = 0.0f;
        float y = 0.0f;
    } gmfptGlyphOrigin; // upper left of the black box
    float gmfCellIncX = 0.0f;
    float gmfCellIncY = 0.0f;
};

// One glyph's faces as its list draws them, in units of the em before its advance: each corner a
// normal and a position, six floats (the precision the list keeps).
struct GlyphMesh {
    std::vector<float> triangles;
    std::vector<float> quads;
};

class CFontData : public CObject {
public:
    static constexpr int kGlyphCount = 256;

    CFontData(const CString& faceName, BYTE bold, BYTE italic);

    CString mFaceName;
    int mListBase = 0;              // first of 256 lists; 0 = not built
    float mDescentFraction = 1.0f;  // descent / (ascent + descent)
    float mHeightScale = 1.0f;      // the cell height of the font over its em height
    GLYPHMETRICSFLOAT mGlyphs[kGlyphCount];
    GlyphMesh mMeshes[kGlyphCount];
    BYTE mBold;
    BYTE mItalic;
};

// Builds the font's 256 display lists on the current GL context: each glyph's outline filled on
// z = 0 facing +z, again at z = -extrusion facing -z, joined by its sides, then a move of its
// advance along x (so a string draws with glCallLists). Without extrusion only the front is made: the
// back would lie on it and never pass the depth test. The face name is looked up as a family
// (fontconfig picks the nearest installed face), never opened as a path. Stores and answers the
// list base; 0 (and nothing kept) with an empty name, no face, or no lists to be had. deviation: how far,
// in ems, the straight pieces of a curve may stray from it; one design unit of the face at the least.
int BuildFontLists(float extrusion, CFontData& font, double deviation = 0.0);
// Deletes the font's lists when it has them; list base 0 after.
void FreeFontLists(CFontData& font);
// Sends a glyph's faces moved by (x, y) em, as its list draws them at (0, 0). normal: the current
// normal, given anew only where a corner's differs, and kept up to date.
void DrawGlyphMesh(const GlyphMesh& mesh, double x, double y, float normal[3]);
