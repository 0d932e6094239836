#pragma once
// "Texture List": the document's textures as thumbnails; adds from the texture library folder (through
// the texture browser) or from a picture file, exports one as a bitmap, and picks one.

#include "platform/mfc/Dialog.h"
#include "ui/textures/CTextureListBox.h"

class CAppProfile;
class CDocInfo;
class WZTexture;

// Registers the dialog's template; its constructor does so too.
void LoadTextureListResources();

class CTextureLibraryDlg : public CDialog {
public:
    static constexpr int kList = 3058;
    static constexpr int kAdd = 215;
    static constexpr int kImport = 216;
    static constexpr int kExport = 498;
    static constexpr int kRemove = 218;
    static constexpr int kSmallImages = 3065;

    // preselect: the texture chosen at the start (none: the first); required: OK needs a choice;
    // profile: where the thumbnail size is kept (none: large, not kept).
    CTextureLibraryDlg(CDocInfo* doc, WZTexture* preselect, bool required, const CAppProfile* profile);

    // After OK: the chosen texture of the document's list, or none.
    WZTexture* GetTexture() const { return mChosen; }
    // Shows the texture chosen when it is listed; Export shows only then.
    void SelectTexture(const WZTexture* texture);
    // Adds a texture to the document (an equal listed one stays and the new one is freed), refills the
    // list and chooses what the document kept.
    WZTexture* TakeTexture(WZTexture* texture);
    CTextureListBox& List() { return mList; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void FillList();
    bool StoredSmallImages() const;
    void ApplySmallImages(bool small);
    WZTexture* Selected() const;
    void OnAdd();
    void OnImport();
    void OnExport();

    CTextureListBox mList;
    CDocInfo* mDoc;
    WZTexture* mPreselect;
    bool mRequired;
    const CAppProfile* mProfile;
    WZTexture* mChosen = nullptr;
};
