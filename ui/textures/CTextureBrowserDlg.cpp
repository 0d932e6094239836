/*
 * Lets the user pick one picture from a two-level library on disk and hands it over as a texture.
 * Filling runs from the top down: the collection selection decides the path FillFolders reads, and
 * the folder selection decides what FillTextures loads, so each list must have its selection
 * before the next is filled. mLoaded owns the loaded textures while the thumbnail list holds plain
 * pointers to them. OnOK moves the chosen one into mReleased, out of reach of OnDestroy, which
 * frees the rest. Check boxes and list positions are kept in the profile between openings.
 */
#include "ui/textures/CTextureBrowserDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "render3d/WZTexture.h"
#include "ui/textures/CAlphaSetupDlg.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace {

constexpr UINT kBrowserTemplate = 3413;
constexpr UINT kBrowserSelectATexture = 5318;
constexpr char kBrowserSettings[] = "Settings";

} // namespace

void LoadTextureBrowserResources()
{
    // Each dialog constructed calls this, but the template is registered just once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        uikit::DialogTemplateBuilder(kBrowserTemplate, "Select Texture File", 420, 260)
            .ListBox(CTextureBrowserDlg::kCollections, {7, 7, 100, 110}, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .ListBox(CTextureBrowserDlg::kFolders, {112, 7, 301, 110},
                     LBS_NOTIFY | LBS_MULTICOLUMN | WS_HSCROLL | WS_BORDER | WS_TABSTOP)
            .ListBox(CTextureBrowserDlg::kThumbnails, {7, 122, 406, 110},
                     LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_MULTICOLUMN | WS_HSCROLL |
                         WS_BORDER | WS_TABSTOP)
            .AutoCheckBox("Compute alpha", CTextureBrowserDlg::kComputeAlpha, {7, 240, 70, 10})
            .AutoCheckBox("Small images", CTextureBrowserDlg::kSmallImages, {82, 240, 70, 10})
            .LText("", CTextureBrowserDlg::kStatusNote, {157, 241, 146, 10})
            .DefPushButton("OK", IDOK, {308, 239, 50, 14})
            .PushButton("Cancel", IDCANCEL, {363, 239, 50, 14})
            .Register();
    });
}

namespace {

// Names in the folder that match "*.*": sub-folders (without "." and "..") or files.
std::vector<CString> NamesIn(const CString& folder, bool folders)
{
    // The pattern is appended directly, so the folder has to end with "\". A folder that can't be
    // searched gives an empty list rather than an error.
    std::vector<CString> names;
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile((folder + "*.*").GetString(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string name = found.cFileName;
        // The test works for both uses: with folders true it drops files, with folders false it
        // drops sub-folders.
        if (isFolder != folders || name == "." || name == "..")
            continue;
        names.emplace_back(found.cFileName);
    } while (FindNextFile(search, &found));
    FindClose(search);
    // The collection and folder lists have no LBS_SORT, so this order is the one shown. The
    // profile stores positions in those lists, which mean the same entry again only because the
    // order is repeatable.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

// Gives an empty string when nothing is selected, since GetCurSel is then negative; the path
// builders rely on that.
CString SelectedText(const CListBox& list)
{
    CString text;
    const int index = list.GetCurSel();
    if (index >= 0)
        list.GetText(index, text);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CTextureBrowserDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTextureBrowserDlg::CTextureBrowserDlg(const CString& folder, const CAppProfile* profile)
    : CDialog(kBrowserTemplate), mProfile(profile), mFolder(folder)
{
    LoadTextureBrowserResources();
}

// Without a profile every setting reads as 0: boxes unchecked and the first entry of each list.
int CTextureBrowserDlg::StoredValue(const char* name) const
{
    return mProfile != nullptr ? static_cast<int>(mProfile->GetProfileInt(kBrowserSettings, name, 0)) : 0;
}

void CTextureBrowserDlg::StoreValue(const char* name, int value) const
{
    if (mProfile != nullptr)
        mProfile->WriteProfileInt(kBrowserSettings, name, value);
}

CTextureBrowserDlg::~CTextureBrowserDlg() = default;

// Passes ownership to the caller, who must free the texture or give it to an owner. mChosen is
// cleared too, so GetTexture gives null afterwards, and a second call returns null.
WZTexture* CTextureBrowserDlg::ReleaseTexture()
{
    WZTexture* chosen = mReleased.release();
    mChosen = nullptr;
    return chosen;
}

BOOL CTextureBrowserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mCollections.SubclassDlgItem(kCollections, this);
    mFolders.SubclassDlgItem(kFolders, this);
    mThumbnails.SubclassDlgItem(kThumbnails, this);
    CheckDlgButton(kComputeAlpha, StoredValue("TextureUseAlpha") != 0 ? BST_CHECKED : BST_UNCHECKED);
    const bool small = StoredValue("TextureSmallImages") != 0;
    CheckDlgButton(kSmallImages, small ? BST_CHECKED : BST_UNCHECKED);
    // This only sets a flag; the column width and item heights follow from it when FillTextures
    // rebuilds the list, so it has to come first.
    mThumbnails.SetSmallImages(small);
    FillCollections();
    // Must precede FillFolders, which reads the selection through CollectionPath. A stored
    // position beyond the list leaves nothing selected, and the library folder itself is then
    // used.
    mCollections.SetCurSel(StoredValue("Collection"));
    FillFolders();
    mFolders.SetCurSel(StoredValue("TextureIndex"));
    FillTextures();
    if (mThumbnails.GetCount() > 0)
        mThumbnails.SetCurSel(0);
    // Until this is set OnFolderChanged returns at once, without loading anything or overwriting
    // the stored folder position.
    mOpened = true;
    return TRUE;
}

// The part of the path below the library folder, with its closing "\" so that a folder name or
// "*.*" can follow directly. No selection gives an empty string, not a lone "\".
CString CTextureBrowserDlg::CollectionPath() const
{
    const CString collection = SelectedText(mCollections);
    return collection.IsEmpty() ? CString() : collection + "\\";
}

void CTextureBrowserDlg::FillCollections()
{
    mCollections.ResetContent();
    mCollections.SetColumnWidth(70);
    for (const CString& name : NamesIn(mFolder, true))
        mCollections.AddString(name.GetString());
}

void CTextureBrowserDlg::FillFolders()
{
    mFolders.ResetContent();
    mFolders.SetColumnWidth(70);
    for (const CString& name : NamesIn(mFolder + CollectionPath(), true))
        mFolders.AddString(name.GetString());
}

// Reads the disk only when mLoaded is empty; otherwise it just rebuilds the list from the textures
// in memory, which is how a change of thumbnail size avoids loading again. To show another folder,
// clear mLoaded first, as OnFolderChanged does.
void CTextureBrowserDlg::FillTextures()
{
    mThumbnails.Clear();
    if (mLoaded.empty()) {
        CString folder = mFolder + CollectionPath();
        const CString chosen = SelectedText(mFolders);
        if (!chosen.IsEmpty())
            folder += chosen + "\\";
        size_t bytes = 0;
        int files = 0;
        // Emptied only on a fresh load, so the note survives a rebuild from memory.
        mStatusNote.Empty();
        for (const CString& name : NamesIn(folder, false)) {
            // Counts files, not pictures: those that fail to load use up the limit too. With
            // kMaxFiles at 1000, the 1001st name sets the note and ends the loop.
            if (++files > kMaxFiles) {
                mStatusNote.Format("Only the first %d files are shown", kMaxFiles);
                break;
            }
            // Tested before each load against what is already held, so the picture that crosses
            // the limit is still kept and the next file stops the loop.
            if (bytes >= kMaxPixelBytes) {
                // The shift turns bytes back into megabytes: 536870912 >> 20 is 512.
                mStatusNote.Format("Only the first %d MB of pictures are shown", static_cast<int>(kMaxPixelBytes >> 20));
                break;
            }
            auto texture = std::make_unique<WZTexture>();
            // The library path is kept with "\" between its folders, which the file readers do not take.
            const std::string path = qvx::NormalizePath((folder + name).GetString());
            // A file that isn't a readable picture is passed over silently, and its texture is
            // freed at the end of this turn.
            if (texture->LoadImageFile(path.c_str()) != 0 || !texture->HasPixels())
                continue;
            bytes += texture->mPixels.size();
            mLoaded.push_back(std::move(texture));
        }
    }
    // The list gets plain pointers, so mLoaded must keep these textures for as long as the entries
    // may be drawn or read.
    for (const std::unique_ptr<WZTexture>& texture : mLoaded)
        mThumbnails.AddTexture(texture.get());
    SetDlgItemText(kStatusNote, mStatusNote);
}

void CTextureBrowserDlg::OnCollectionChanged()
{
    const int folder = mFolders.GetCurSel();
    FillFolders();
    // The folder is kept by position, not by name: position 3 stays 3 in a collection of five
    // folders but becomes 0 in one of two.
    mFolders.SetCurSel(folder >= 0 && folder < mFolders.GetCount() ? folder : 0);
    // SetCurSel sends no LBN_SELCHANGE, so the reload has to be called for here. This also stores
    // the new folder position.
    OnFolderChanged();
    StoreValue("Collection", mCollections.GetCurSel());
}

void CTextureBrowserDlg::OnFolderChanged()
{
    if (!mOpened)
        return;
    // An empty mLoaded is what makes FillTextures read the newly selected folder.
    mLoaded.clear();
    FillTextures();
    StoreValue("TextureIndex", mFolders.GetCurSel());
}

BOOL CTextureBrowserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kCollections && code == LBN_SELCHANGE) {
        OnCollectionChanged();
        return TRUE;
    }
    if (id == kFolders && code == LBN_SELCHANGE) {
        OnFolderChanged();
        return TRUE;
    }
    if (id == kThumbnails && code == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    if (id == kSmallImages) {
        const bool small = IsDlgButtonChecked(kSmallImages) == BST_CHECKED;
        StoreValue("TextureSmallImages", small ? 1 : 0);
        // Rebuilding the list loses its selection and may not be undone by position, so the
        // texture itself is remembered. The pointer stays valid because mLoaded is not cleared
        // here.
        const WZTexture* selected = mThumbnails.TextureAt(mThumbnails.GetCurSel());
        mThumbnails.SetSmallImages(small);
        FillTextures();
        const int index = mThumbnails.IndexOf(selected);
        if (index >= 0)
            mThumbnails.SetCurSel(index);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Closes the dialog only with a texture selected and, if alpha is to be computed, with the alpha
// dialog confirmed too. A double click on a thumbnail also ends up here.
void CTextureBrowserDlg::OnOK()
{
    // Stored before the checks below, so the box is remembered even when the dialog stays open.
    StoreValue("TextureUseAlpha", IsDlgButtonChecked(kComputeAlpha) == BST_CHECKED ? 1 : 0);
    WZTexture* selected = mThumbnails.TextureAt(mThumbnails.GetCurSel());
    if (selected == nullptr) {
        AfxMessageBox(kBrowserSelectATexture);
        return;
    }
    if (IsDlgButtonChecked(kComputeAlpha) == BST_CHECKED) {
        // Cancelled, the browser stays open with the texture as it was.
        CAlphaSetupDlg alpha(*selected, mProfile, this);
        if (alpha.DoModal() != IDOK)
            return;
        selected->MakeAlpha(alpha.GetMode(), alpha.GetColour());
    }
    // Moving the pointer out leaves a null slot in mLoaded. This must happen before the window is
    // destroyed, because OnDestroy frees whatever mLoaded still owns.
    for (std::unique_ptr<WZTexture>& texture : mLoaded) {
        if (texture.get() == selected)
            mReleased = std::move(texture);
    }
    mChosen = mReleased.get();
    CDialog::OnOK();
}

// Runs after OK and Cancel alike. After Cancel nothing has been moved to mReleased, so all the
// loaded textures go.
void CTextureBrowserDlg::OnDestroy()
{
    mLoaded.clear();
    CDialog::OnDestroy();
}
