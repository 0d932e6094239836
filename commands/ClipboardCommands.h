#pragma once
// Copy, Cut, Paste, Paste in Location and Paste in Group: the selected objects go to the clipboard
// as one block (ClipboardBlock.h) and come back, into the same or another document, as new
// objects with one undo step each. Each command takes the document lock.

#include "platform/core/Types.h"

#include <cstddef>
#include <optional>
#include <vector>

class CQvxDoc;

namespace qvx {

constexpr int kCmdCopy = 57634;
constexpr int kCmdCut = 57635;
constexpr int kCmdPaste = 57637;
constexpr int kCmdPasteInLocation = 34590;
constexpr int kCmdPasteInGroup = 34714;

// The clipboard format id of the program's blocks (registered on first use).
UINT ClipboardFormat();

// Copy: the selected objects (a group whose members are selected goes once; objects on edit-locked
// layers only where the layer lets them be picked while locked). Nothing happens without a
// selection, while an object is edited, in vertex editing or under the owner's lock; a copy that
// writes no record leaves the clipboard as it was.
void CopySelection(CQvxDoc& doc);
// Cut: Copy, then the selected objects on layers that are not edit-locked leave the document as
// one undo step.
void CutSelection(CQvxDoc& doc);
// Paste (inLocation false: centred in the plan view, or on the point the select tool pressed less
// than 5 s before, scaled by the two documents' scales) and Paste in Location (where and as large
// as they were copied). A block that does not check pastes nothing and beeps.
void PasteFromClipboard(CQvxDoc& doc, bool inLocation);
// Paste in Group: the block's objects join the one selected group, as one undo step (a copy of the
// group replaces it). Any other selection only beeps.
void PasteIntoGroup(CQvxDoc& doc);

// The steps below the platform clipboard.
// The block Copy would put on the clipboard; no bytes when no record was written (outOfMemory: the
// buffer could not grow, bufferLimit bytes when not 0).
struct SelectionBlock {
    std::vector<BYTE> bytes;
    int records = 0;
    bool outOfMemory = false;
};
SelectionBlock WriteSelectionBlock(CQvxDoc& doc, UINT bufferLimit = 0);
// Pastes a block (the document lock held by the caller); false, with a beep and the document
// unchanged, when the block does not check.
bool PasteBlock(CQvxDoc& doc, const BYTE* data, std::size_t size, bool inLocation);

} // namespace qvx
