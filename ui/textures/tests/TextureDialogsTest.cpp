// The texture list, the texture browser and its alpha set-up on the headless desktop: choosing, the
// thumbnail size, an equal texture added again, the library folder's collections and folders.

#include "ui/textures/CAlphaSetupDlg.h"
#include "ui/textures/CTextureBrowserDlg.h"
#include "ui/textures/CTextureLibraryDlg.h"

#include "document/tests/DocFixture.h"
#include "platform/core/Profile.h"
#include "platform/user/Controls.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "render3d/WZTexture.h"
#include "ui/textures/TextureThumbnail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// An uncompressed 24-bit TGA picture of one colour.
std::vector<BYTE> TgaPicture(int width, int height, BYTE shade)
{
    // Fills just the header bytes this picture needs. Width and height get one byte each, so
    // neither may exceed 255, and a single shade for the three channels makes the picture grey.
    std::vector<BYTE> bytes(WZTexture::kTgaHeaderSize, 0);
    bytes[2] = 2;
    bytes[12] = static_cast<BYTE>(width);
    bytes[14] = static_cast<BYTE>(height);
    bytes[16] = 24;
    bytes.resize(bytes.size() + static_cast<size_t>(width * height * 3), shade);
    return bytes;
}

// Runs the steps once the dialog stands, then leaves it by Escape should they not end it.
template <class Dialog>
class Stepped : public Dialog {
public:
    // The steps come first; the remaining arguments go on to the dialog's own constructor.
    template <class... Args>
    explicit Stepped(std::function<void(Stepped&)> steps, Args&&... args)
        : Dialog(std::forward<Args>(args)...), mSteps(std::move(steps))
    {
    }

protected:
    static constexpr UINT kStepNow = WM_APP + 7;
    BOOL OnInitDialog() override
    {
        const BOOL result = Dialog::OnInitDialog();
        // Posting delays the steps until the modal loop runs, when the controls are filled and
        // typed keys can be handled. The this-> is needed because the base class depends on the
        // template parameter.
        this->PostMessage(kStepNow);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kStepNow)
            return Dialog::WindowProc(message, wParam, lParam);
        mSteps(*this);
        // Queued behind any keys the steps typed, so a Return that closes the dialog takes effect
        // first. A dialog that is still open then ends with IDCANCEL.
        user::TypeKey(VK_ESCAPE);
        return 0;
    }

private:
    std::function<void(Stepped&)> mSteps;
};

// Sends the notification a clicked button would send, without changing the button itself, so a
// check box has to be set beforehand. The control must exist, since its handle is read directly.
void Press(CWnd& dialog, int id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
}

class TextureDialogsTest : public DocTest {
protected:
    // The base fixture comes first, then the desktop, and the document last. TearDown removes the
    // desktop and the temporary window map before the base fixture is taken down.
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        profile.SetRegistryKey("Tests");
        doc = NewDoc();
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Returns a new 8 x 4 texture that the tests hand on to AddTexture or TakeTexture and do not
    // delete themselves. Equal shade and name give equal textures, which the duplicate check
    // relies on.
    WZTexture* NewTexture(const char* name, BYTE shade)
    {
        auto* texture = new WZTexture();
        const std::vector<BYTE> picture = TgaPicture(8, 4, shade);
        EXPECT_EQ(texture->ReadTga(picture.data(), picture.size(), 0), 0);
        texture->mName = name;
        return texture;
    }
    // Creates the missing parent folders too, so a test can lay out a collection and its folder
    // with one call.
    void WritePicture(const std::filesystem::path& file, BYTE shade)
    {
        std::filesystem::create_directories(file.parent_path());
        const std::vector<BYTE> picture = TgaPicture(8, 4, shade);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()),
                                                    static_cast<std::streamsize>(picture.size()));
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    CAppProfile profile{"Quorvantis"};
    std::unique_ptr<CDocInfo> doc;
    qvx::test::TempFolder library{"qvx-textures-"};
};

} // namespace

TEST_F(TextureDialogsTest, TheListKeepsItsChoiceAcrossSizesAndAnEqualTextureIsNotAddedTwice)
{
    // Added in reverse name order on purpose: "a.tga" must come out at index 0 although it was
    // added second. The returned pointers are kept for comparing with the list.
    auto* first = static_cast<WZTexture*>(doc->AddTexture(NewTexture("b.tga", 10)));
    auto* second = static_cast<WZTexture*>(doc->AddTexture(NewTexture("a.tga", 20)));
    Stepped<CTextureLibraryDlg> dialog(
        [&](auto& dlg) {
            EXPECT_EQ(dlg.List().TextureAt(dlg.List().GetCurSel()), first) << "the preselected texture";
            EXPECT_EQ(dlg.List().TextureAt(0), second) << "sorted by file name";
            EXPECT_TRUE(dlg.GetDlgItem(CTextureLibraryDlg::kExport)->IsWindowVisible());
            EXPECT_FALSE(dlg.GetDlgItem(CTextureLibraryDlg::kRemove)->IsWindowVisible());
            // Press only notifies the dialog, so the box is ticked first for the handler to find
            // the new state.
            dlg.CheckDlgButton(CTextureLibraryDlg::kSmallImages, BST_CHECKED);
            Press(dlg, CTextureLibraryDlg::kSmallImages);
            EXPECT_TRUE(dlg.List().IsSmallImages());
            EXPECT_EQ(dlg.List().TextureAt(dlg.List().GetCurSel()), first) << "the choice stays";
            // The same picture under the same name again: the listed one is chosen, the list keeps two.
            EXPECT_EQ(dlg.TakeTexture(NewTexture("a.tga", 20)), second);
            EXPECT_EQ(dlg.List().GetCount(), 2);
            EXPECT_EQ(dlg.List().TextureAt(dlg.List().GetCurSel()), second);
            // Accepts the texture chosen by TakeTexture, which is why the dialog returns the
            // second one although it opened on the first.
            user::TypeKey(VK_RETURN);
        },
        doc.get(), first, true, &profile);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetTexture(), second);
    EXPECT_EQ(profile.GetProfileInt("Settings", "TextureSmallImages", 0), 1u);
}

// With a required choice, Return brings up one message box and the dialog stays, so the trailing
// Escape gives IDCANCEL. Without the requirement the same Return ends with IDOK and no texture.
TEST_F(TextureDialogsTest, OkWithoutAChoiceAsksForOneOnlyWhenAChoiceIsRequired)
{
    doc->AddTexture(NewTexture("a.tga", 20));
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required);
        // Emptied on each pass, so the count below belongs to one dialog only.
        boxes.clear();
        Stepped<CTextureLibraryDlg> dialog(
            [&](auto& dlg) {
                dlg.List().SetCurSel(-1);
                user::TypeKey(VK_RETURN);
            },
            doc.get(), nullptr, required, &profile);
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(dialog.GetTexture(), nullptr);
        EXPECT_EQ(result, required ? IDCANCEL : IDOK) << "kept open, then left by Escape";
        EXPECT_EQ(boxes.size(), required ? 1u : 0u);
    }
}

TEST_F(TextureDialogsTest, TheBrowserShowsTheChosenFolderAndHandsOverOnePicture)
{
    const std::filesystem::path root(library.File("lib"));
    WritePicture(root / "Bricks" / "Red" / "one.tga", 40);
    WritePicture(root / "Bricks" / "Red" / "two.tga", 50);
    std::ofstream(root / "Bricks" / "Red" / "notes.txt") << "not a picture";
    WritePicture(root / "Bricks" / "Grey" / "three.tga", 60);
    WritePicture(root / "Wood" / "Oak" / "four.tga", 70);
    // The stored indices select Bricks, then Red, because folders are listed by name: Grey is 0
    // and Red is 1.
    profile.WriteProfileInt("Settings", "Collection", 0);
    profile.WriteProfileInt("Settings", "TextureIndex", 1);
    Stepped<CTextureBrowserDlg> dialog(
        [&](auto& dlg) {
            EXPECT_EQ(dlg.Collections().GetCount(), 2);
            EXPECT_EQ(dlg.Folders().GetCount(), 2) << "Grey and Red";
            ASSERT_EQ(dlg.Thumbnails().GetCount(), 2) << "the text file is skipped";
            EXPECT_EQ(dlg.Thumbnails().TextureAt(0)->GetName(), "one");
            // To "Wood", which has one folder: the folder index falls back to its first.
            dlg.Collections().SetCurSel(1);
            // Setting a list box selection from code sends no notification, so the change is
            // reported by hand to make the dialog reload its folders.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CTextureBrowserDlg::kCollections, LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(dlg.Collections().m_hWnd));
            EXPECT_EQ(dlg.Folders().GetCurSel(), 0);
            ASSERT_EQ(dlg.Thumbnails().GetCount(), 1);
            dlg.Thumbnails().SetCurSel(0);
            user::TypeKey(VK_RETURN);
        },
        CString((root.string() + "\\").c_str()), &profile);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // ReleaseTexture hands the picture over to the caller, and the unique_ptr deletes it at the
    // end of the test.
    std::unique_ptr<WZTexture> chosen(dialog.ReleaseTexture());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetName(), "four");
    EXPECT_TRUE(chosen->HasPixels());
    // The default of 9 differs from the expected index, so a value that was not stored would show
    // up.
    EXPECT_EQ(profile.GetProfileInt("Settings", "Collection", 9), 1u);
}

// A folder may give at most kMaxFiles files (pictures or not): the rest are left out and a note says so.
TEST_F(TextureDialogsTest, AFolderOfMoreFilesThanTheLimitShowsTheFirstWithANote)
{
    const std::filesystem::path folder = std::filesystem::path(library.File("many")) / "Set" / "Big";
    WritePicture(folder / "a.tga", 40);
    // The names sort as a, n10000 and onwards, then z. With the limit of 1000 text files there are
    // 1002 files in all, and z.tga comes last, beyond the limit.
    for (int i = 0; i < CTextureBrowserDlg::kMaxFiles; ++i)
        std::ofstream(folder / ("n" + std::to_string(10000 + i) + ".txt")) << "not a picture";
    WritePicture(folder / "z.tga", 50);
    profile.WriteProfileInt("Settings", "Collection", 0);
    profile.WriteProfileInt("Settings", "TextureIndex", 0);
    const CString root((library.File("many") + "\\").c_str());
    // The -1 stays only if the steps did not run, which keeps that apart from an empty list.
    struct Seen {
        int thumbnails = -1;
        CString note;
    };
    // Opens a fresh dialog on each call, so the folder is read again after files have been
    // removed. The steps type no key, and the Escape from Stepped closes the dialog.
    const auto open = [&] {
        Seen seen;
        Stepped<CTextureBrowserDlg> dialog(
            [&](auto& dlg) {
                seen.thumbnails = dlg.Thumbnails().GetCount();
                dlg.GetDlgItemText(CTextureBrowserDlg::kStatusNote, seen.note);
            },
            root, &profile);
        dialog.DoModal();
        return seen;
    };
    const Seen many = open();
    EXPECT_EQ(many.thumbnails, 1) << "the picture after the limit is not read";
    EXPECT_EQ(many.note, "Only the first 1000 files are shown");

    // Taking away two text files leaves exactly 1000, so z.tga now fits and the note must be
    // empty: the limit itself is still allowed.
    std::filesystem::remove(folder / "n10000.txt");
    std::filesystem::remove(folder / "n10001.txt");
    const Seen enough = open();
    EXPECT_EQ(enough.thumbnails, 2);
    EXPECT_EQ(enough.note, "");
}

// Thumbnails are scaled once and kept: a repaint shows the pixels the picture gives drawn afresh, and a
// texture given another picture is drawn from the new one.
TEST_F(TextureDialogsTest, KeptThumbnailsMatchThePictureAndFollowANewOne)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CTextureListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_MULTICOLUMN,
                            CRect(0, 0, 280, 180), &host, 100));
    WZTexture texture;
    texture.mName = "stripes.tga";
    texture.mWidth = 256;
    texture.mHeight = 128;
    texture.mPixels.resize(256 * 128 * 4);
    // Red follows the column and green rises by two a row, reaching 254 in row 127, so a shifted
    // or flipped thumbnail would differ. Alpha stays 0, which the drawing ignores.
    for (size_t p = 0; p < 256 * 128; ++p) {
        texture.mPixels[p * 4] = static_cast<BYTE>(p % 256);
        texture.mPixels[p * 4 + 1] = static_cast<BYTE>(p / 256 * 2);
        texture.mPixels[p * 4 + 2] = 7;
    }
    list.Clear();
    ASSERT_EQ(list.AddTexture(&texture), 0);
    CRect item;
    list.GetItemRect(0, &item);
    const CRect picture = qvx::ui::ThumbnailRect(item, false, 256, 128);
    ASSERT_EQ(picture.Size(), CSize(128, 64));
    // With paint false it reads what is on the window without repainting; otherwise the list would
    // draw over the picture placed there directly.
    const auto pixels = [&](bool paint) {
        if (paint) {
            list.Invalidate();
            user::PaintAll();
        }
        HDC dc = ::GetDC(list.GetSafeHwnd());
        std::vector<COLORREF> seen;
        for (int y = picture.top; y < picture.bottom; ++y) {
            for (int x = picture.left; x < picture.right; ++x)
                seen.push_back(::GetPixel(dc, x, y));
        }
        ::ReleaseDC(list.GetSafeHwnd(), dc);
        return seen;
    };
    // The first paint has to make the thumbnail and the second can use the kept one; both are
    // compared with a direct drawing into the same rectangle.
    const std::vector<COLORREF> made = pixels(true);
    const std::vector<COLORREF> kept = pixels(true);
    HDC dc = ::GetDC(list.GetSafeHwnd());
    qvx::ui::DrawTexturePicture(dc, texture, 256, 128, picture);
    ::ReleaseDC(list.GetSafeHwnd(), dc);
    const std::vector<COLORREF> afresh = pixels(false);
    EXPECT_EQ(made, afresh);
    EXPECT_EQ(kept, afresh);
    // Guards the comparisons above, which would also pass if all three readings were one blank
    // colour.
    EXPECT_NE(afresh.front(), afresh.back()) << "the picture is not one colour";

    std::vector<BYTE> grey(texture.mPixels.size(), 200);
    // Swaps the pixels inside the same texture object, with size and name unchanged, so the list
    // has to notice the new picture by its pixels.
    texture.mPixels.swap(grey);
    const std::vector<COLORREF> changed = pixels(true);
    EXPECT_EQ(changed.front(), RGB(200, 200, 200));
    EXPECT_EQ(changed.back(), RGB(200, 200, 200));
    // The list still refers to the local texture, so its window goes first, then its parent.
    list.DestroyWindow();
    host.DestroyWindow();
}

// Stored index 5 has no collection to match, so nothing is selected. Return then brings up the
// message box and leaves the dialog open until Escape ends it.
TEST_F(TextureDialogsTest, AnEmptyLibraryOrAStoredIndexBeyondItShowsNothingAndOkAsks)
{
    const std::filesystem::path root(library.File("empty"));
    std::filesystem::create_directories(root);
    profile.WriteProfileInt("Settings", "Collection", 5);
    Stepped<CTextureBrowserDlg> dialog(
        [&](auto& dlg) {
            EXPECT_EQ(dlg.Collections().GetCurSel(), LB_ERR);
            EXPECT_EQ(dlg.Thumbnails().GetCount(), 0);
            user::TypeKey(VK_RETURN);
        },
        CString((root.string() + "\\").c_str()), &profile);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.size(), 1u) << "Please select a texture";
    EXPECT_EQ(dialog.ReleaseTexture(), nullptr);
}

namespace {

// An uncompressed 24-bit TGA picture stored bottom row first: the lower half of one colour, the upper
// half of another (blue, green, red).
std::vector<BYTE> TwoToneTga(int width, int height, const BYTE lower[3], const BYTE upper[3])
{
    std::vector<BYTE> bytes(WZTexture::kTgaHeaderSize, 0);
    bytes[2] = 2;
    // Sizes are split into low and high bytes because the test's width of 256 does not fit into
    // one: it is stored as 0, 1.
    bytes[12] = static_cast<BYTE>(width & 0xFF);
    bytes[13] = static_cast<BYTE>(width >> 8);
    bytes[14] = static_cast<BYTE>(height & 0xFF);
    bytes[15] = static_cast<BYTE>(height >> 8);
    bytes[16] = 24;
    for (int row = 0; row < height; ++row) {
        // Rows are written from the bottom up, so the first half of the rows is the lower half of
        // the picture.
        const BYTE* colour = row < height / 2 ? lower : upper;
        for (int column = 0; column < width; ++column)
            bytes.insert(bytes.end(), colour, colour + 3);
    }
    return bytes;
}

// The three channels differ within each colour, so mixing up blue and red would be caught: the
// upper one reads as RGB(100, 150, 200).
constexpr BYTE kLowerBgr[3] = {10, 20, 30};
constexpr BYTE kUpperBgr[3] = {200, 150, 100};

void ChooseMethod(CWnd& dialog, int index)
{
    CWnd* combo = dialog.GetDlgItem(CAlphaSetupDlg::kMethod);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification follows by hand; without it the
    // dialog would not react to the new method.
    combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CAlphaSetupDlg::kMethod, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo->m_hWnd));
}

// Reads the state from the colour well and also checks that its label agrees, so each call tests
// both controls.
bool ColourEnabled(CWnd& dialog)
{
    const bool well = dialog.GetDlgItem(CAlphaSetupDlg::kColour)->IsWindowEnabled() != FALSE;
    EXPECT_EQ(well, dialog.GetDlgItem(CAlphaSetupDlg::kColourLabel)->IsWindowEnabled() != FALSE)
        << "the label follows the well";
    return well;
}

} // namespace

// The stored mode is the list index plus one. The damaged 9 falls back to index 2, and index 3
// chosen later is stored as 4. The 256 x 128 picture is previewed at 128 x 64 from 10, 10, hence
// the corner at 138, 74.
TEST_F(TextureDialogsTest, AlphaSetupEnablesTheColourForColourMethodsAndPicksItFromThePreview)
{
    WZTexture picture;
    const std::vector<BYTE> tga = TwoToneTga(256, 128, kLowerBgr, kUpperBgr);
    ASSERT_EQ(picture.ReadTga(tga.data(), tga.size(), 0), 0);
    profile.WriteProfileInt("Settings", "AlphaMode", 9);  // damaged: the default method
    Stepped<CAlphaSetupDlg> dialog(
        [&](auto& dlg) {
            EXPECT_EQ(dlg.GetDlgItem(CAlphaSetupDlg::kMethod)->SendMessage(CB_GETCURSEL, 0, 0), 2) << "Selected color";
            EXPECT_TRUE(ColourEnabled(dlg));
            EXPECT_EQ(dlg.PreviewRect(), CRect(10, 10, 138, 74));
            ChooseMethod(dlg, 0);
            EXPECT_FALSE(ColourEnabled(dlg)) << "Brightest is clear";
            ChooseMethod(dlg, 1);
            EXPECT_FALSE(ColourEnabled(dlg));
            ChooseMethod(dlg, 3);
            EXPECT_TRUE(ColourEnabled(dlg));
            // A click in the upper half of the preview takes the upper colour, stored at once.
            CPoint upper(20, 20);
            dlg.ClientToScreen(&upper);
            user::Click(upper.x, upper.y);
            // Handles the click now, so the stored colour can be checked before the dialog is
            // closed.
            user::PumpPending();
            EXPECT_EQ(profile.GetProfileInt("Settings", "AlphaColor", 0), RGB(100, 150, 200));
            user::TypeKey(VK_RETURN);
        },
        picture, &profile);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetMode(), 4) << "the index plus one";
    EXPECT_EQ(dialog.GetColour(), RGB(100, 150, 200));
    EXPECT_EQ(profile.GetProfileInt("Settings", "AlphaMode", 0), 4u);
}

TEST_F(TextureDialogsTest, TheBrowserRunsAlphaSetupOnOkAndStaysOpenWhenItIsCancelled)
{
    const std::filesystem::path root(library.File("lib"));
    WritePicture(root / "Bricks" / "Red" / "one.tga", 40);
    profile.WriteProfileInt("Settings", "TextureUseAlpha", 1);
    profile.WriteProfileInt("Settings", "AlphaMode", 3);
    // The same grey as the picture's shade of 40, so the selected-colour method stored as mode 3
    // matches every pixel.
    profile.WriteProfileInt("Settings", "AlphaColor", static_cast<int>(RGB(40, 40, 40)));
    Stepped<CTextureBrowserDlg> dialog(
        [&](auto& dlg) {
            ASSERT_EQ(dlg.Thumbnails().GetCount(), 1);
            EXPECT_TRUE(dlg.GetDlgItem(CTextureBrowserDlg::kComputeAlpha)->IsWindowEnabled());
            // OK opens the set-up, Escape leaves it: the browser stays, its picture untouched.
            user::TypeKey(VK_RETURN);
            user::TypeKey(VK_ESCAPE);
            // Runs the nested set-up dialog to its end inside this step, so the checks below see
            // the browser after the cancel.
            user::PumpPending();
            EXPECT_NE(dlg.m_hWnd, nullptr);
            // The top byte of a pixel is its alpha; 255 shows that the cancelled set-up changed
            // nothing.
            EXPECT_EQ(dlg.Thumbnails().TextureAt(0)->GetPixel(0, 0) >> 24, 255u) << "still opaque";
            // OK again and OK in the set-up: the picture's colour becomes clear.
            user::TypeKey(VK_RETURN);
            // These two keys are handled after the steps return, ahead of the Escape from Stepped:
            // the first opens the set-up and the second accepts it, which also closes the browser.
            user::TypeKey(VK_RETURN);
        },
        CString((root.string() + "\\").c_str()), &profile);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::unique_ptr<WZTexture> chosen(dialog.ReleaseTexture());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetPixel(0, 0) >> 24, 0u) << "the selected colour is made clear";
}
