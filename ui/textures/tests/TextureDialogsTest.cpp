// The texture list and the texture browser on the headless desktop: choosing, the thumbnail size,
// an equal texture added again, the library folder's collections and folders.

#include "ui/textures/CTextureBrowserDlg.h"
#include "ui/textures/CTextureLibraryDlg.h"

#include "document/tests/DocFixture.h"
#include "platform/core/Profile.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "render3d/WZTexture.h"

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
        this->PostMessage(kStepNow);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kStepNow)
            return Dialog::WindowProc(message, wParam, lParam);
        mSteps(*this);
        user::TypeKey(VK_ESCAPE);
        return 0;
    }

private:
    std::function<void(Stepped&)> mSteps;
};

void Press(CWnd& dialog, int id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
}

class TextureDialogsTest : public DocTest {
protected:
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
    WZTexture* NewTexture(const char* name, BYTE shade)
    {
        auto* texture = new WZTexture();
        const std::vector<BYTE> picture = TgaPicture(8, 4, shade);
        EXPECT_EQ(texture->ReadTga(picture.data(), picture.size(), 0), 0);
        texture->mName = name;
        return texture;
    }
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
    auto* first = static_cast<WZTexture*>(doc->AddTexture(NewTexture("b.tga", 10)));
    auto* second = static_cast<WZTexture*>(doc->AddTexture(NewTexture("a.tga", 20)));
    Stepped<CTextureLibraryDlg> dialog(
        [&](auto& dlg) {
            EXPECT_EQ(dlg.List().TextureAt(dlg.List().GetCurSel()), first) << "the preselected texture";
            EXPECT_EQ(dlg.List().TextureAt(0), second) << "sorted by file name";
            EXPECT_TRUE(dlg.GetDlgItem(CTextureLibraryDlg::kExport)->IsWindowVisible());
            EXPECT_FALSE(dlg.GetDlgItem(CTextureLibraryDlg::kRemove)->IsWindowVisible());
            dlg.CheckDlgButton(CTextureLibraryDlg::kSmallImages, BST_CHECKED);
            Press(dlg, CTextureLibraryDlg::kSmallImages);
            EXPECT_TRUE(dlg.List().IsSmallImages());
            EXPECT_EQ(dlg.List().TextureAt(dlg.List().GetCurSel()), first) << "the choice stays";
            // The same picture under the same name again: the listed one is chosen, the list keeps two.
            EXPECT_EQ(dlg.TakeTexture(NewTexture("a.tga", 20)), second);
            EXPECT_EQ(dlg.List().GetCount(), 2);
            EXPECT_EQ(dlg.List().TextureAt(dlg.List().GetCurSel()), second);
            user::TypeKey(VK_RETURN);
        },
        doc.get(), first, true, &profile);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetTexture(), second);
    EXPECT_EQ(profile.GetProfileInt("Settings", "TextureSmallImages", 0), 1u);
}

TEST_F(TextureDialogsTest, OkWithoutAChoiceAsksForOneOnlyWhenAChoiceIsRequired)
{
    doc->AddTexture(NewTexture("a.tga", 20));
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required);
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
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CTextureBrowserDlg::kCollections, LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(dlg.Collections().m_hWnd));
            EXPECT_EQ(dlg.Folders().GetCurSel(), 0);
            ASSERT_EQ(dlg.Thumbnails().GetCount(), 1);
            dlg.Thumbnails().SetCurSel(0);
            user::TypeKey(VK_RETURN);
        },
        CString((root.string() + "\\").c_str()), &profile);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::unique_ptr<WZTexture> chosen(dialog.ReleaseTexture());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetName(), "four");
    EXPECT_TRUE(chosen->HasPixels());
    EXPECT_EQ(profile.GetProfileInt("Settings", "Collection", 9), 1u);
}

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
