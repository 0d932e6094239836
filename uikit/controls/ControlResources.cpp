#include "uikit/controls/ControlResources.h"

#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

// '.' is light grey: the loader turns it into the button face.
const char kScript[] = R"(23000 BITMAP 7, 4, 4
BEGIN
    "#######"
    ".#####."
    "..###.."
    "...#..."
END

23001 BITMAP 4, 7, 4
BEGIN
    "#..."
    "##.."
    "###."
    "####"
    "###."
    "##.."
    "#..."
END

STRINGTABLE
BEGIN
    20624 "noclose"
    20625 "Select Directory"
    20626 "Select File"
    23100 "&Other..."
END
)";

}  // namespace

bool LoadControlResources()
{
    return ::FindResource(nullptr, MAKEINTRESOURCE(kArrowDownBitmap), RT_BITMAP) || user::LoadResourceScript(kScript);
}

}  // namespace uikit
