#pragma once
// Sectional track: the pieces of a track library in palette order, and laying one of them onto the
// document's attach point so that it continues the track there. The document keeps the attach point;
// the pieces are copies that keep nothing of the library.

#include "platform/core/Afx.h"

#include <memory>
#include <vector>

class CDocInfo;
class WZObject;

namespace qvx::bars {

enum class BuildDirection { Right = 0, Left = 1 };

struct SectionalPieces {
    // Copies of the library's top-level groups and turnouts, the highest in the drawing first.
    std::vector<std::unique_ptr<WZObject>> pieces;
    CString title;
    // The widest piece's plan width in metres; 0 without pieces.
    double maxWidth = 0.0;
};

// Reads the library at path for the document (its current layer); empty when it cannot be read.
SectionalPieces LoadSectionalPieces(const CString& path, CDocInfo& doc);

// The piece takes the document and its current layer (the one it had may be gone) and its bounds.
void AdoptPiece(CDocInfo& doc, WZObject& piece);

// Whether the palette offers the piece: a group or a turnout that carries track.
bool IsSectionalPiece(const WZObject& piece);

// A turnout piece takes the hand of the direction (left when building to the left).
void ApplyBuildDirection(WZObject& piece, BuildDirection direction);

// Adds a copy of the piece at the attach point (one undo step) and moves the attach point to its far
// end. Null when nothing was added: a reversing curve the user declined, or a piece that cannot be
// copied.
WZObject* PlaceSectionalPiece(CDocInfo& doc, WZObject& piece, BuildDirection direction);

// The button's lower text: a straight's length, a curve's angle and radius, a turnout's name, for a
// group of one other track piece its symbol's text; else the piece's name.
CString SectionalPieceLabel(const CDocInfo& doc, const WZObject& piece);
// The text of the turnout's or the group's symbol; empty for other pieces.
CString SectionalPieceSymbol(const WZObject& piece);

} // namespace qvx::bars
