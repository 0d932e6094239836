#pragma once
// "Select Texture File": one picture of the texture library folder, whose sub-folders are collections
// holding folders of pictures. The chosen folder's pictures are loaded as textures and shown as
// thumbnails; the chosen one goes to the caller, the others are freed with the window.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "ui/textures/CTextureListBox.h"

#include <memory>
#include <vector>

class CAppProfile;
class WZTexture;

// Registers the dialog's template; its constructor does so too.
void LoadTextureBrowserResources();

class CTextureBrowserDlg : public CDialog {
public:
    static constexpr int kCollections = 3067;
    static constexpr int kFolders = 499;
    static constexpr int kThumbnails = 3058;
    static constexpr int kComputeAlpha = 3070;
    static constexpr int kSmallImages = 3065;
    // Says when a folder held more than the limits below let be shown.
    static constexpr int kStatusNote = 3071;
    // A folder gives at most this many files or this many bytes of pixels.
    static constexpr int kMaxFiles = 1000;
    static constexpr size_t kMaxPixelBytes = size_t{512} << 20;

    // folder: the library folder, ending with "\"; profile: where the choices are kept (none: not kept).
    CTextureBrowserDlg(const CString& folder, const CAppProfile* profile);
    ~CTextureBrowserDlg() override;

    // After OK: the chosen texture, still the dialog's until released.
    WZTexture* GetTexture() const { return mChosen; }
    WZTexture* ReleaseTexture();
    CListBox& Collections() { return mCollections; }
    CListBox& Folders() { return mFolders; }
    CTextureListBox& Thumbnails() { return mThumbnails; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FillCollections();
    void FillFolders();
    void FillTextures();
    void OnCollectionChanged();
    void OnFolderChanged();
    CString CollectionPath() const;
    int StoredValue(const char* name) const;
    void StoreValue(const char* name, int value) const;

    CListBox mCollections;
    CListBox mFolders;
    CTextureListBox mThumbnails;
    const CAppProfile* mProfile;
    CString mFolder;
    std::vector<std::unique_ptr<WZTexture>> mLoaded;
    CString mStatusNote;
    WZTexture* mChosen = nullptr;
    std::unique_ptr<WZTexture> mReleased;
    bool mOpened = false;
};
