#pragma once
// The outline fonts of 3D text, built once per face, style and depth on each rendering context and
// shared by every text drawn there: a text only calls the lists. Lists belong to the context they were
// made on, so a picture drawn on a context of its own builds its own.

#include "platform/core/Afx.h"

#include <string>

class CFontData;

namespace qvx::view3d {

// Texts fewer pixels high than this on screen may be drawn from the coarse lists, whose curves stray up
// to kCoarseDeviation em from the face's: the em of a common face is at most about 1.3 times the text's
// height, so their letters stray at most a third of a pixel from the fine ones, with far fewer corners.
constexpr double kCoarseBelowPixels = 16.0;
constexpr double kCoarseDeviation = 1.0 / 64;

// The font's lists on the current context, built on first use. Flat fonts have no sides (for letters
// without thickness); coarse ones cut curves to kCoarseDeviation, fine ones to the face's design unit.
// Null when none of our contexts is current, while a list is being compiled (no list can be made inside
// another), or when the face gives no lists (tried once per context).
const CFontData* SharedOutlineFont(const CString& face, bool bold, bool italic, bool flat, bool coarse = false);

// One list drawing a whole line in the font (the letters' faces moved by their advances, one batch in
// place of a list per letter), made on first use on the current context and shared like the fonts.
// 0 while a list is being compiled or when no list can be made: the caller then calls the letters.
unsigned int SharedLineList(const CFontData& font, const std::string& line);

// Deletes the current context's font lists and forgets them; the context's owner calls it before the
// context ends.
void FreeOutlineFonts();

} // namespace qvx::view3d
