// The button pictures: every toolbar button, tool family, toolkit entry and entry method has one, in both
// sizes; strips lay them on the button face.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/frame/ButtonPictures.h"
#include "app/frame/FrameResources.h"
#include "objects/tools/WZPrototypeDrawing.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolMethods.h"
#include "objects/tools/WZToolSet.h"

namespace {

// The command ids the tools put on the Tool Kit: families, their entries and the entries' methods.
std::set<UINT> ToolCommands()
{
    // Being a set, it counts an id that several tables share only once.
    std::set<UINT> ids;
    for (int kind = 0; kind < qvx::kToolKinds; ++kind) {
        const ToolConstants& tool = ToolConstantsOf(kind);
        ids.insert(static_cast<UINT>(tool.commandId));
        // The list of method ids ends with a 0; a tool with a null list adds just its own family
        // command.
        for (const int* method = tool.methodIds; method && *method; ++method) {
            // Each id is looked up as a method row first. When there is none it is tried as a
            // drawing entry, which brings its own command and those of its keys.
            if (const ToolMethodRow* row = FindToolMethodRow(*method)) {
                ids.insert(static_cast<UINT>(row->constants.commandId));
                continue;
            }
            const PrototypeConstants* entry = FindDrawingConstants(*method);
            if (!entry)
                continue;
            ids.insert(static_cast<UINT>(entry->commandId));
            // Both the count and the table are tested, so an entry with a null key table adds
            // nothing beyond its own command.
            for (int i = 0; i < entry->keyCount && entry->keys; ++i)
                ids.insert(static_cast<UINT>(entry->keys[i].commandId));
        }
    }
    // An id of 0 belongs to no button, and PictureStrip takes it as a separator, so it must not
    // reach the picture checks.
    ids.erase(0u);
    return ids;
}

// Counts the pixels whose top byte, the alpha, is above 0x80: 0x81 counts as ink, 0x80 does not.
// The array must hold size * size pixels.
int InkedPixels(const uint32_t* pixels, int size)
{
    int inked = 0;
    for (int i = 0; i < size * size; ++i)
        inked += (pixels[i] >> 24) > 0x80 ? 1 : 0;
    return inked;
}

TEST(ButtonPictures, EveryButtonOfTheBarsAndTheToolsHasBothSizes)
{
    std::set<UINT> ids = ToolCommands();
    // With empty tables the loop below would have next to nothing to check and would pass, so the
    // test stops here instead.
    ASSERT_GT(ids.size(), 100u) << "the tools' tables were not found";
    for (UINT bar : {frameres::kFileBar, frameres::kDocumentBar, frameres::kPropertiesBar, frameres::kViewBar,
                     frameres::kLineStyles, frameres::kSpiralLengths}) {
        const std::vector<UINT> buttons = frameres::BarButtons(bar);
        // An empty bar adds no ids, which the loop below could not notice.
        EXPECT_FALSE(buttons.empty()) << bar;
        ids.insert(buttons.begin(), buttons.end());
    }
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        const frameres::ButtonPicture* picture = frameres::FindButtonPicture(id);
        // Fatal, because the next two lines read through the pointer; the first id without a
        // picture ends the test.
        ASSERT_NE(picture, nullptr);
        // At least 7 inked pixels in the small picture and 13 in the large one.
        EXPECT_GT(InkedPixels(picture->small, frameres::kSmallPicture), 6) << "a blank picture";
        EXPECT_GT(InkedPixels(picture->large, frameres::kLargePicture), 12) << "a blank picture";
    }
    // The Tool Kit's resource begins with the four families, which its bar keeps.
    const std::vector<UINT> kit = frameres::ToolKitButtons();
    // The next line takes four elements from the front, so a shorter list has to stop the test
    // first.
    ASSERT_GE(kit.size(), 4u);
    EXPECT_EQ(std::vector<UINT>(kit.begin(), kit.begin() + 4), (std::vector<UINT>{33000, 33001, 33002, 33003}));
    for (UINT id : ToolCommands())
        EXPECT_NE(std::find(kit.begin(), kit.end(), id), kit.end()) << id << " has no place in the kit's resource";
}

// Neighbours on a bar never look alike.
TEST(ButtonPictures, ButtonsOfOneBarDiffer)
{
    for (UINT bar : {frameres::kFileBar, frameres::kDocumentBar, frameres::kViewBar}) {
        const std::vector<UINT> buttons = frameres::BarButtons(bar);
        // Holds the addresses of the small pictures, not their pixels: the test fails when two ids
        // of one bar are given the same picture data.
        std::set<const uint32_t*> seen;
        for (UINT id : buttons)
            EXPECT_TRUE(seen.insert(frameres::FindButtonPicture(id)->small).second) << bar << ": " << id;
    }
}

TEST(ButtonPictures, StripsLayThePicturesOnTheFaceSideBySide)
{
    // The top byte is 0, as in the strip's pixels, so the two can be compared directly.
    constexpr uint32_t kFace = 0xD4D0C8;
    const frameres::ButtonPicture* line = frameres::FindButtonPicture(33004);
    ASSERT_NE(line, nullptr);
    // A separator takes no room; an id without a picture shows the bare face.
    const std::vector<uint32_t> strip = frameres::PictureStrip({33004, 0, 1}, false, kFace);
    constexpr int kSize = frameres::kSmallPicture;
    // Three ids make two cells, since the 0 takes no room. The size is checked first because the
    // loops index the strip without further tests.
    ASSERT_EQ(strip.size(), static_cast<size_t>(2 * kSize * kSize));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const uint32_t source = line->small[y * kSize + x];
            // A strip row holds both cells, so row y starts at y * 2 * kSize: pixel (3, 2) of the
            // first cell is at 4 * kSize + 3, and the same pixel of the second cell lies kSize
            // further on.
            const uint32_t shown = strip[static_cast<size_t>(y * 2 * kSize + x)];
            // Opaque pixels must arrive unchanged but for their alpha, and clear ones must leave
            // the face. Partly clear pixels are not compared.
            if ((source >> 24) == 0xFF) {
                EXPECT_EQ(shown, source & 0xFFFFFFu) << x << "," << y;
            }
            if ((source >> 24) == 0) {
                EXPECT_EQ(shown, kFace) << x << "," << y;
            }
            // The second cell belongs to id 1, which has no picture.
            EXPECT_EQ(strip[static_cast<size_t>(y * 2 * kSize + kSize + x)], kFace);
        }
    }
}

} // namespace
