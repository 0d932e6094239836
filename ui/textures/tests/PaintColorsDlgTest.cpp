// The paint colours dialog on the headless desktop, picking by the colour list and by swatches.

#include "ui/textures/CPaintColorsDlg.h"

#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "preferences/CWZPreferences.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

COLORREF PaintOf(int i)
{
    // Each index below 65536 has its own colour, so a result names the entry picked: 320 gives
    // RGB(64, 1, 7).
    return RGB(i % 256, i / 256, 7);
}

// Clicks a swatch once the dialog stands: a press makes it current, a double click also ends with OK.
class ClickingPaintColorsDlg : public CPaintColorsDlg {
public:
    ClickingPaintColorsDlg(CWZPreferences* prefs, COLORREF initial, int pressed, int doubleClicked)
        : CPaintColorsDlg(prefs, initial), mPressed(pressed), mDoubleClicked(doubleClicked)
    {
    }

protected:
    // Once the dialog stands where it is shown (it is centred after its initialisation).
    static constexpr UINT kClickNow = WM_APP + 1;
    BOOL OnInitDialog() override
    {
        const BOOL result = CPaintColorsDlg::OnInitDialog();
        // Posted, not sent, so the clicks run from the message loop after initialisation has
        // returned.
        PostMessage(kClickNow);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kClickNow)
            return CPaintColorsDlg::WindowProc(message, wParam, lParam);
        // Swatch rectangles are in client coordinates, while the simulated mouse is given screen
        // coordinates.
        const auto centre = [this](int i) {
            CPoint point = SwatchRect(i).CenterPoint();
            ClientToScreen(&point);
            return point;
        };
        const CPoint pressed = centre(mPressed);
        user::Click(pressed.x, pressed.y);
        // Lets time pass so that the single click is not taken as part of the double click that
        // follows.
        user::AdvanceClock(1000);
        const CPoint twice = centre(mDoubleClicked);
        user::DoubleClick(twice.x, twice.y);
        // Ends the dialog should the clicks miss.
        user::TypeKey(VK_ESCAPE);
        return 0;
    }

private:
    int mPressed;
    int mDoubleClicked;
};

class PaintColorsDlgTest : public ::testing::Test {
protected:
    // The registry variable is set before the preferences are made, and the preferences are given
    // a palette folder inside the temporary one. TearDown releases all this in reverse order.
    void SetUp() override
    {
        ::setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        desktop.emplace();
        prefs = std::make_unique<CWZPreferences>();
        std::filesystem::create_directory(folder / "paints");
        prefs->mPaintColorPath = CString((folder / "paints").string().c_str());
        // With no palette file remembered, the dialog has to choose one itself.
        prefs->mPaintColorFile.Empty();
    }
    void TearDown() override
    {
        prefs.reset();
        desktop.reset();
        CWnd::DeleteTempMap();
        ::unsetenv("QVX_REGISTRY");
    }
    void WritePalette(const char* name, int colours)
    {
        std::ofstream out(folder / "paints" / (std::string(name) + ".qvz"));
        // Writes lines such as "C5, 5, 0, 7". The int braces matter: a BYTE would be streamed as a
        // character, not as a number.
        for (int i = 0; i < colours; ++i)
            out << "C" << i << ", " << int{GetRValue(PaintOf(i))} << ", " << int{GetGValue(PaintOf(i))} << ", "
                << int{GetBValue(PaintOf(i))} << "\n";
    }

    qvx::test::TempFolder folder;
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CWZPreferences> prefs;
};

} // namespace

// The keys are queued before DoModal and handled once it runs. End goes to index 399 and 79 steps
// up lead to 320, the first index without a swatch. The directory named like a palette must not be
// taken for one.
TEST_F(PaintColorsDlgTest, TheColourListReachesColoursBeyondTheSwatches)
{
    WritePalette("Acme", 400);
    WritePalette("Zenith", 3);
    std::filesystem::create_directory(folder / "paints" / "Folder.qvz");
    CPaintColorsDlg dialog(prefs.get(), PaintOf(5));
    // The paint type box has the focus; Tab to the colour list, its end, then up to the 321st colour.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_END);
    for (int i = 0; i < 79; ++i)
        user::TypeKey(VK_UP);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColour(), PaintOf(320));
    EXPECT_EQ(prefs->GetPaintColorFile(), "Acme") << "the first palette by name is opened and kept";
    EXPECT_TRUE(dialog.SwatchRect(320).IsRectEmpty()) << "only 320 colours have a swatch";
}

// The initial colour is not in the palette and the single click picks another swatch, so getting
// colour 23 shows that the double click both chose its swatch and closed the dialog.
TEST_F(PaintColorsDlgTest, SwatchesArePickedByClicksAndADoubleClickIsOk)
{
    WritePalette("Acme", 30);
    ClickingPaintColorsDlg dialog(prefs.get(), RGB(1, 2, 3), 2, 23);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColour(), PaintOf(23));
}

// Runs the dialog twice with the same unmatched colour: with no palette that colour comes back
// unchanged, while with one the first entry replaces it.
TEST_F(PaintColorsDlgTest, WithoutPalettesOkGivesTheInitialColour)
{
    CPaintColorsDlg dialog(prefs.get(), RGB(9, 8, 7));
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColour(), RGB(9, 8, 7));

    WritePalette("Acme", 4);
    CPaintColorsDlg unmatched(prefs.get(), RGB(9, 8, 7));
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(unmatched.DoModal(), IDOK);
    EXPECT_EQ(unmatched.GetColour(), PaintOf(0)) << "a colour not in the palette makes the first current";
}
