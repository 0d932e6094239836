/*
 * Shows a document's textures as thumbnails and lets the user add, import, export and choose among
 * them. New textures from the browser or from a file pass through TakeTexture, which gives them to
 * the document, refills the list and selects what the document returned. The list holds plain
 * pointers to the document's textures and is rebuilt by FillList after an addition or a change of
 * thumbnail size. SelectTexture keeps the Export button in step with the selection. The thumbnail
 * size lives in the profile under the same name the texture browser uses, so a change made there
 * is picked up here.
 */
#include "ui/textures/CTextureLibraryDlg.h"

#include "document/CDocInfo.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/FileDialog.h"
#include "platform/core/Profile.h"
#include "platform/user/Resources.h"
#include "preferences/CWZPreferences.h"
#include "render3d/WZTexture.h"
#include "ui/textures/CTextureBrowserDlg.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <memory>
#include <mutex>

namespace {

constexpr UINT kTextureListTemplate = 412;
constexpr UINT kListSelectATexture = 5318;
constexpr UINT kSelectFileToImport = 5164;
constexpr char kListSettings[] = "Settings";
// The texture browser reads and writes this same name in the same section; the two must stay equal
// for the dialogs to share the thumbnail size.
constexpr char kSmallValue[] = "TextureSmallImages";

} // namespace

void LoadTextureListResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        uikit::DialogTemplateBuilder(kTextureListTemplate, "Texture List", 330, 236)
            .ListBox(CTextureLibraryDlg::kList, {7, 7, 316, 190},
                     LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_MULTICOLUMN | WS_HSCROLL |
                         WS_BORDER | WS_TABSTOP)
            .PushButton("&Add", CTextureLibraryDlg::kAdd, {7, 203, 50, 14})
            .PushButton("&Import", CTextureLibraryDlg::kImport, {62, 203, 50, 14})
            .PushButton("&Export", CTextureLibraryDlg::kExport, {117, 203, 50, 14})
            .PushButton("&Remove", CTextureLibraryDlg::kRemove, {172, 203, 50, 14}, WS_DISABLED)
            .AutoCheckBox("Small images", CTextureLibraryDlg::kSmallImages, {7, 221, 80, 10})
            .DefPushButton("&OK", IDOK, {218, 218, 50, 14})
            .PushButton("&Cancel", IDCANCEL, {273, 218, 50, 14})
            .Register();
        // The texture browser shows string 5318 as well, so its number and meaning are shared.
        user::LoadResourceScript(R"script(
STRINGTABLE
BEGIN
    5164 "Select file to import"
    5318 "Please select a texture"
END
)script");
    });
}

CTextureLibraryDlg::CTextureLibraryDlg(CDocInfo* doc, WZTexture* preselect, bool required,
                                       const CAppProfile* profile)
    : CDialog(kTextureListTemplate), mDoc(doc), mPreselect(preselect), mRequired(required), mProfile(profile)
{
    LoadTextureListResources();
}

bool CTextureLibraryDlg::StoredSmallImages() const
{
    return mProfile != nullptr && mProfile->GetProfileInt(kListSettings, kSmallValue, 0) != 0;
}

BOOL CTextureLibraryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mList.SubclassDlgItem(kList, this);
    if (CWnd* remove = GetDlgItem(kRemove))
        remove->ShowWindow(SW_HIDE);
    const bool small = StoredSmallImages();
    CheckDlgButton(kSmallImages, small ? BST_CHECKED : BST_UNCHECKED);
    // Set before FillList, which applies the size to the column width and to each item.
    mList.SetSmallImages(small);
    FillList();
    // Without a preselected texture the first entry in list order is taken. A preselected one that
    // isn't listed leaves nothing selected and Export hidden.
    if (mList.GetCount() > 0)
        SelectTexture(mPreselect != nullptr ? mPreselect : mList.TextureAt(0));
    else
        SelectTexture(nullptr);
    return TRUE;
}

// Without a document the list is just emptied. The entries point to textures the document holds;
// nothing is copied or owned here.
void CTextureLibraryDlg::FillList()
{
    mList.Clear();
    if (mDoc == nullptr)
        return;
    POSITION pos = nullptr;
    for (WZTextureBase* t = mDoc->GetFirstTexture(pos); t != nullptr; t = mDoc->GetNextTexture(pos)) {
        // Textures of another kind than WZTexture are left out, so the list may be shorter than
        // the document's own.
        if (auto* texture = dynamic_cast<WZTexture*>(t))
            mList.AddTexture(texture);
    }
}

// Export is hidden first and shown again only once the texture is found, so every early way out
// leaves it hidden. A null or unlisted texture doesn't change the list's own selection.
void CTextureLibraryDlg::SelectTexture(const WZTexture* texture)
{
    CWnd* exportButton = GetDlgItem(kExport);
    if (exportButton != nullptr)
        exportButton->ShowWindow(SW_HIDE);
    const int index = texture != nullptr ? mList.IndexOf(texture) : -1;
    if (index < 0)
        return;
    if (exportButton != nullptr)
        exportButton->ShowWindow(SW_SHOW);
    mList.SetCurSel(index);
    Invalidate();
}

// Null when nothing is selected, because TextureAt turns down the negative index.
WZTexture* CTextureLibraryDlg::Selected() const { return mList.TextureAt(mList.GetCurSel()); }

// Widths and heights are given to the list as it is filled, so a new size needs a full rebuild.
// The selection is lost in it and is restored by texture.
void CTextureLibraryDlg::ApplySmallImages(bool small)
{
    WZTexture* selected = Selected();
    mList.SetSmallImages(small);
    FillList();
    SelectTexture(selected);
}

// Takes ownership in every case: without a document the texture is deleted here. Callers must go
// on with the returned pointer, not the one they passed, since the document may have kept an equal
// texture instead.
WZTexture* CTextureLibraryDlg::TakeTexture(WZTexture* texture)
{
    if (mDoc == nullptr || texture == nullptr) {
        delete texture;
        return nullptr;
    }
    auto* kept = dynamic_cast<WZTexture*>(mDoc->AddTexture(texture));
    // Without a window the texture is only added to the document; there is no list or check box to
    // update.
    if (m_hWnd != nullptr) {
        // The size is read again because the browser may have changed it before giving the
        // texture. Without a profile this means large thumbnails.
        mList.SetSmallImages(StoredSmallImages());
        CheckDlgButton(kSmallImages, mList.IsSmallImages() ? BST_CHECKED : BST_UNCHECKED);
        FillList();
        SelectTexture(kept);
    }
    return kept;
}

void CTextureLibraryDlg::OnAdd()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    CString folder = prefs != nullptr ? prefs->mTextureLibraryPath : CString();
    // The browser appends names straight to this path, so it needs the closing "\". The test for
    // an empty path comes first, as there is no last character to look at then.
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')
        folder += '\\';
    const bool smallBefore = mList.IsSmallImages();
    CTextureBrowserDlg browser(folder, mProfile);
    if (browser.DoModal() == IDOK && browser.GetTexture() != nullptr) {
        // TakeTexture reads the stored thumbnail size again itself, so the comparison below is
        // needed only when no texture came back.
        TakeTexture(browser.ReleaseTexture());
        return;
    }
    // The browser stores its "Small images" box as soon as it is clicked, so even a cancelled
    // browser can have changed the size. If it didn't, the list is left alone.
    const bool smallNow = StoredSmallImages();
    if (smallNow == smallBefore)
        return;
    CheckDlgButton(kSmallImages, smallNow ? BST_CHECKED : BST_UNCHECKED);
    ApplySmallImages(smallNow);
}

void CTextureLibraryDlg::OnImport()
{
    CString title;
    title.LoadString(kSelectFileToImport);
    CFileDialog ask(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Targa files (*.tga)|*.tga|JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|DIB files (*.dib)|*.dib|"
                    "PCX files (*.pcx)|*.pcx|TIFF files (*.tif;*.tiff)|*.tif;*.tiff|All files (*.*)|*.*||",
                    this);
    // Only a pointer into title is stored, so title has to live until DoModal has returned.
    ask.m_ofn.lpstrTitle = title.GetString();
    if (ask.DoModal() != IDOK)
        return;
    auto texture = std::make_unique<WZTexture>();
    // On failure the import ends without a message and the unique_ptr frees the texture.
    if (texture->LoadImageFile(ask.GetPathName().GetString()) != 0)
        return;
    // release() hands the texture to TakeTexture for good. A result other than null also proves
    // that mDoc is set, since TakeTexture returns null without a document.
    if (TakeTexture(texture.release()) != nullptr)
        mDoc->MarkModified();
}

void CTextureLibraryDlg::OnExport()
{
    const WZTexture* texture = Selected();
    if (texture == nullptr)
        return;
    // The suggested name is the texture's name with ".bmp" added, and the dialog asks before an
    // existing file is replaced.
    CFileDialog ask(FALSE, "bmp", (texture->GetName() + ".bmp").GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "BMP files (*.bmp)|*.bmp||", this);
    if (ask.DoModal() != IDOK)
        return;
    if (!texture->SaveAsBitmap(ask.GetPathName()))
        AfxMessageBox(5075);
}

BOOL CTextureLibraryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kAdd:
        OnAdd();
        return TRUE;
    case kImport:
        OnImport();
        return TRUE;
    case kExport:
        OnExport();
        return TRUE;
    case kSmallImages: {
        const bool small = IsDlgButtonChecked(kSmallImages) == BST_CHECKED;
        // Stored right away, not on OK, so the size is remembered even if the dialog is cancelled.
        if (mProfile != nullptr)
            mProfile->WriteProfileInt(kListSettings, kSmallValue, small ? 1 : 0);
        ApplySmallImages(small);
        return TRUE;
    }
    case kList:
        if (code == LBN_DBLCLK) {
            OnOK();
            return TRUE;
        }
        // Selecting the already selected texture again looks idle, but it brings the Export button
        // up to date.
        if (code == LBN_SELCHANGE) {
            SelectTexture(Selected());
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTextureLibraryDlg::OnOK()
{
    mChosen = Selected();
    // A choice is demanded only if there is something to choose: with an empty list, OK closes the
    // dialog and GetTexture gives null even when required.
    if (mChosen == nullptr && mRequired && mList.GetCount() > 0) {
        AfxMessageBox(kListSelectATexture);
        return;
    }
    CDialog::OnOK();
}
