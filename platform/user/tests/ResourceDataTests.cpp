/*
 * Checks the binary menu template in both directions. One small menu exists as script text and as
 * hand-written words: the first test loads the script, compares the resource's bytes with the
 * words, and builds a menu from those bytes again. The second feeds damaged copies of the same
 * words to the template reader, which must answer with null and an error text or, for random
 * damage, at least not crash. The words become little-endian bytes before either test uses them.
 */
#include <random>
#include <string>
#include <vector>

#include "platform/user/Menu.h"
#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"
#include "platform/user/tests/Fixture.h"

namespace {

// The text is UTF-8: C3 BC and C3 9F are the characters 0xFC and 0xDF, one word each in the
// template.
const char* kMenuScript = "901 MENU\n"
                          "BEGIN\n"
                          "    POPUP \"&File\"\n"
                          "    BEGIN\n"
                          "        MENUITEM \"&New\", 57600\n"
                          "        MENUITEM SEPARATOR\n"
                          "        MENUITEM \"Gr\xC3\xBC\xC3\x9F\", 5, GRAYED\n"
                          "    END\n"
                          "    MENUITEM \"&Help\", 6\n"
                          "END\n";

// The same menu written out by hand, word by word (little-endian).
const std::vector<unsigned> kExpectedWords = {
    0, 0,                                                   // header
    0x0010, '&', 'F', 'i', 'l', 'e', 0,                     // pop-up
    0x0000, 57600, '&', 'N', 'e', 'w', 0,                   // item
    0x0000, 0, 0,                                           // separator
    0x0081, 5, 'G', 'r', 0xFC, 0xDF, 0,                     // grayed, last of the pop-up
    0x0080, 6, '&', 'H', 'e', 'l', 'p', 0,                  // last of the bar
};

std::vector<unsigned char> Bytes(const std::vector<unsigned>& words)
{
    std::vector<unsigned char> out;
    // Low byte first: 57600 is 0xE100 and becomes 00 E1. Values must fit in 16 bits.
    for (unsigned w : words) {
        out.push_back(static_cast<unsigned char>(w & 0xFF));
        out.push_back(static_cast<unsigned char>(w >> 8));
    }
    return out;
}

std::string ItemText(HMENU menu, UINT position)
{
    // Zeroed, so the result is an empty string if nothing is written; the buffer leaves room for
    // 63 bytes of text.
    char text[64] = {};
    GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

class ResourceData : public UserTest {};

}  // namespace

TEST_F(ResourceData, MenuResourceIsTheUtf16TemplateAndLoadsBack)
{
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(kMenuScript, &error)) << error;
    HRSRC info = FindResource(nullptr, MAKEINTRESOURCE(901), RT_MENU);
    ASSERT_NE(info, nullptr);
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, info)));
    const std::vector<unsigned char> expected = Bytes(kExpectedWords);
    // The size must match before the next line reads that many bytes from data: 34 words, 68
    // bytes.
    ASSERT_EQ(SizeofResource(nullptr, info), expected.size());
    EXPECT_EQ(std::vector<unsigned char>(data, data + expected.size()), expected);

    HMENU menu = LoadMenuIndirect(data);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(ItemText(menu, 0), "&File");
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 57600u);
    // Looked up by position, since the separator has no id of its own.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(ItemText(file, 2), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(GetMenuItemID(menu, 1), 6u);
    // Destroying the bar takes its pop-up with it, so file needs no call of its own.
    DestroyMenu(menu);

    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(902), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(ResourceData, BrokenMenuTemplatesGiveAClearErrorAndNoMenu)
{
    const std::vector<unsigned char> good = Bytes(kExpectedWords);
    // Cut at every length: never a menu (but the bare header, an empty menu), never a read past the end.
    for (size_t n = 0; n < good.size(); ++n) {
        // Four bytes are exactly the two header words.
        if (n == 4)
            continue;
        std::string error;
        EXPECT_EQ(user::LoadMenuTemplate(good.data(), n, &error), nullptr) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    struct Case {
        const char* name;
        // Flag 0x0080 marks the last entry of a level and 0x0010 a pop-up, so 0x0090 is a pop-up
        // that ends its level. The offset 40 in the third case points beyond its 10 bytes.
        std::vector<unsigned> words;
    } cases[] = {
        {"no end flag", {0, 0, 0, 1, 'A', 0, 0, 2, 'B', 0}},
        {"pop-up without items", {0, 0, 0x0090, 'P', 0}},
        {"header offset past the end", {0, 40, 0x0080, 1, 0}},
        {"version 1", {1, 0, 0x0080, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = Bytes(c.words);
        std::string error;
        EXPECT_EQ(user::LoadMenuTemplate(bytes.data(), bytes.size(), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::vector<unsigned> deep{0, 0};
    // Forty pop-ups, each the sole entry of the one around it, and the data ends inside the
    // innermost.
    for (int i = 0; i < 40; ++i)
        deep.insert(deep.end(), {0x0090, 'P', 0});
    const std::vector<unsigned char> deepBytes = Bytes(deep);
    EXPECT_EQ(user::LoadMenuTemplate(deepBytes.data(), deepBytes.size()), nullptr);
    // A template that is not a resource block has no known size: refused.
    EXPECT_EQ(LoadMenuIndirect(good.data()), nullptr);

    // Seeded mutations: a menu or null, never a fault.
    std::mt19937 random(16);
    // The seed is fixed, so a failing round comes back on the next run. Up to three bytes change
    // per round and the length stays the same.
    for (int round = 0; round < 2000; ++round) {
        std::vector<unsigned char> bytes = good;
        for (int k = 0; k < 3; ++k)
            bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        if (HMENU menu = user::LoadMenuTemplate(bytes.data(), bytes.size()))
            DestroyMenu(menu);
    }
}
