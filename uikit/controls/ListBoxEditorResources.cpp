/*
 * Keeps the list editor's button pictures and tool-tip strings as resource script text and gives
 * it to the resource loader when a lookup does not find them. The script is plain data; the one
 * function decides whether it has to be loaded.
 */
#include "uikit/controls/ListBoxEditorResources.h"

#include <vector>

#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

// The ids must stay in step with kListEditorFirstBitmap and kListEditorFirstTip in the header:
// four consecutive pictures and four consecutive strings, both in the order New, Delete, Move Up,
// Move Down. Each picture is 20 rows of 22 characters, matching the size in its BITMAP line. The
// rc delimiter is needed because texts such as "New (Insert)" contain a bracket followed by a
// quote, which would end a plain raw string.
const char kListBoxEditorScript[] = R"rc(STRINGTABLE
BEGIN
    20531 "New (Insert)"
    20532 "Delete (Delete)"
    20533 "Move Up (Alt+Up Arrow)"
    20534 "Move Down (Alt+Down Arrow)"
END

20516 BITMAP 22, 20, 8
BEGIN
    "......................"
    "......................"
    ".................y...."
    ".....###########.y...."
    ".....#ooooooo#oyyyyy.."
    ".....#oooooooo##.y...."
    ".....#ooooooooo#.y...."
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....#ooooooooo#......"
    ".....###########......"
    "......................"
    "......................"
    "......................"
END

20517 BITMAP 22, 20, 8
BEGIN
    "......................"
    "......................"
    "......................"
    "......................"
    "......................"
    "......rr.......rr....."
    ".......rr.....rr......"
    "........rr...rr......."
    ".........rr.rr........"
    "..........rrr........."
    "..........rrr........."
    ".........rr.rr........"
    "........rr...rr......."
    ".......rr.....rr......"
    "......rr.......rr....."
    "......................"
    "......................"
    "......................"
    "......................"
    "......................"
END

20518 BITMAP 22, 20, 8
BEGIN
    "......................"
    "......................"
    "......................"
    "......................"
    "...........n.........."
    "..........nnn........."
    ".........nnnnn........"
    "........nnnnnnn......."
    ".......nnnnnnnnn......"
    "......nnnnnnnnnnn....."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    "......................"
    "......................"
    "......................"
    "......................"
END

20519 BITMAP 22, 20, 8
BEGIN
    "......................"
    "......................"
    "......................"
    "......................"
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    ".........nnnn........."
    "......nnnnnnnnnnn....."
    ".......nnnnnnnnn......"
    "........nnnnnnn......."
    ".........nnnnn........"
    "..........nnn........."
    "...........n.........."
    "......................"
    "......................"
    "......................"
    "......................"
END)rc";

}  // namespace

bool LoadListBoxEditorResources()
{
    // Needed as the lookup's output; its bytes are not used here.
    std::vector<unsigned char> record;
    // The first bitmap stands for the whole script: when it is found, the || skips the load and
    // the strings are taken to be there too. Otherwise the result is the loader's, so false means
    // that the script was refused.
    return user::RecordOf(MAKEINTRESOURCE(kListEditorFirstBitmap), RT_BITMAP, record) ||
           user::LoadResourceScript(kListBoxEditorScript);
}

}  // namespace uikit
