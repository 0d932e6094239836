#pragma once
// The outline fonts of 3D text, built once per face, style and depth on each rendering context and
// shared by every text drawn there: a text only calls the lists. Lists belong to the context they were
// made on, so a picture drawn on a context of its own builds its own.

#include "platform/core/Afx.h"

#include <string>

class CFontData;

namespace qvx::view3d {

// The font's lists on the current context, built on first use. Flat fonts have no sides (for letters
// without thickness). Null when none of our contexts is current, while a list is being compiled (no
// list can be made inside another), or when the face gives no lists (tried once per context).
const CFontData* SharedOutlineFont(const CString& face, bool bold, bool italic, bool flat);

// One list drawing a whole line in the font (the letters' faces moved by their advances, one batch in
// place of a list per letter), made on first use on the current context and shared like the fonts.
// 0 while a list is being compiled or when no list can be made: the caller then calls the letters.
unsigned int SharedLineList(const CFontData& font, const std::string& line);

// Deletes the current context's font lists and forgets them; the context's owner calls it before the
// context ends.
void FreeOutlineFonts();

} // namespace qvx::view3d
