/*
 * Tests starting and stopping the toolkit: its error texts, the ways init data is refused, the
 * code pages it brings, and what outlives a restart. Failed starts must leave no context behind.
 * Tests that start the toolkit themselves also end it, since the context is shared by the whole
 * program.
 */
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "testsupport/TempFolder.h"

#include <fstream>

TEST(DwgKitContext, ErrorTexts)
{
    EXPECT_STREQ(DwgKitErrorText(310), "Error number out of range");
    EXPECT_STREQ(DwgKitErrorText(308), "Shape file not found: shape named by its number");
    EXPECT_STREQ(DwgKitErrorText(305), "Entities dropped while loading");
    EXPECT_STREQ(DwgKitErrorText(-1), "Error number out of range");
    EXPECT_STREQ(DwgKitErrorText(45), "Error loading linetypes");
    EXPECT_STREQ(DwgKitErrorText(294), "DK init data must be loaded");
    EXPECT_STREQ(DwgKitErrorText(297), "DXF line too long");
    // Number 1 is in range but has no text, unlike -1 and 310.
    EXPECT_STREQ(DwgKitErrorText(1), "");
}

TEST(DwgKitContext, InitWithoutPathFails)
{
    int16_t error = 0;
    EXPECT_EQ(DwgKitInit(nullptr, 0, &error), 0);
    EXPECT_EQ(error, 294);
    EXPECT_EQ(DwgKitCtx(), nullptr);
}

TEST(DwgKitContext, InitFileErrors)
{
    int16_t error = 0;
    EXPECT_EQ(DwgKitInit("/nonexistent/adinit.dat", 0, &error), 0);
    EXPECT_EQ(error, 181);
    const qvx::test::TempFolder folder("dwgkit_init_");
    std::string bad = folder.File("adinit.dat");
    {
        std::ofstream f(bad, std::ios::binary);
        f << "version F" << '\0' << "rest";
    }
    EXPECT_EQ(DwgKitInit(bad.c_str(), 0, &error), 0);
    EXPECT_EQ(error, 182);
    {
        std::ofstream f(bad, std::ios::binary);
        // The version text is now accepted, but the data ends too early, which gives the same
        // error as a file that cannot be opened.
        f << "version G" << '\0' << "short";
    }
    EXPECT_EQ(DwgKitInit(bad.c_str(), 0, &error), 0);
    EXPECT_EQ(error, 181);
    EXPECT_EQ(DwgKitCtx(), nullptr);
}

namespace {
int gFatalCalls = 0;
int CountingFatal(int) { return ++gFatalCalls, 2; }
} // namespace

TEST(DwgKitContext, FatalHandlerSurvivesRestart)
{
    // Set while no context exists, so the handler has to be kept outside it.
    DwgKitSetFatalHandler(CountingFatal);
    int16_t error = 0;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1);
    DwgKitTerm();
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1);
    EXPECT_EQ(DwgKitCtx()->fatalHandler, &CountingFatal);
    EXPECT_TRUE(DwgKitCtx()->initLoaded);
    DwgKitTerm();
    // Reset because the handler would otherwise carry over into later tests.
    DwgKitSetFatalHandler(nullptr);
}

TEST_F(DwgKitTest, CodePagesFromInitData)
{
    int16_t index = -1;
    ASSERT_EQ(DwgKitCodePageByName("ANSI_1252", &index), 1);
    EXPECT_EQ(index, 30);
    uint16_t code = 0;
    ASSERT_EQ(DwgKitCodePageToUnicode(30, 0x80, &code), 1);
    EXPECT_EQ(code, 0x20AC);
    ASSERT_EQ(DwgKitUnicodeToCodePage(30, 0x20AC, &code), 1);
    EXPECT_EQ(code, 0x80);
    EXPECT_EQ(DwgKitCodePageToUnicode(1, 65, &code), 0);
    // Code 300 does not fit this single-byte page.
    EXPECT_EQ(DwgKitCodePageToUnicode(30, 300, &code), 0);
}

// The host program can replace a host service by defining it; this one counts shut-downs.
namespace {
int gTermCalls = 0;
}

int DwgKitHostTermMemory()
{
    ++gTermCalls;
    return 1;
}

TEST(DwgKitContext, HostServicesCanBeReplaced)
{
    // Other tests raise the counter as well, so only the difference counts.
    int before = gTermCalls;
    int16_t error = 0;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1);
    EXPECT_EQ(DwgKitTerm(), 1);
    EXPECT_EQ(gTermCalls, before + 1);
}
