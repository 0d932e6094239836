#pragma once
// The sectional-track builder: a modeless palette with one button per track piece of a library. A
// click lays that piece at the document's attach point so that it continues the track there; the far
// end of the new piece becomes the next attach point. Right and Left choose which way curves bend and
// the hand of turnouts. Placement and size persist under Settings.

#include "platform/core/Profile.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "ui/bars/SectionalTrackParts.h"

#include <functional>
#include <memory>
#include <vector>

class CDocInfo;
class CSectionalDlg;

class CSectButton : public CButton {
public:
    CSectButton(CSectionalDlg& palette, WZObject& piece);

    WZObject& Piece() { return mPiece; }
    // A turnout piece takes the hand of the direction and is drawn again.
    virtual void BuildLeft();
    virtual void BuildRight();
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    void DrawPiece(CDC& dc, const CRect& area);

    CSectionalDlg& mPalette;
    WZObject& mPiece;
};

class CSectionalDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 409;
    static constexpr int kRight = 3019;
    static constexpr int kLeft = 3021;
    static constexpr int kUndo = 2795;
    static constexpr int kLibrary = 2792;
    static constexpr int kButtonId = 9000;
    static constexpr int kTopRow = 35;

    // Reads the library's pieces; with an empty path the user is asked for one at once.
    CSectionalDlg(const CString& libraryPath, CDocInfo& doc, const CAppProfile* profile);
    ~CSectionalDlg() override;

    // Creates the window; closed runs when it goes. Null when it could not be made (it is then deleted).
    static CSectionalDlg* Open(const CString& libraryPath, CDocInfo& doc, const CAppProfile* profile, CWnd* parent,
                               std::function<void()> closed);

    void SetDirectionRight();
    void SetDirectionLeft();
    qvx::bars::BuildDirection Direction() const;
    // Lays the button's piece into the document (the palette's click).
    WZObject* PlacePiece(CSectButton& button);
    void Close() { DestroyWindow(); }

    CDocInfo& Doc() { return mDoc; }
    double MaxWidth() const { return mMaxWidth; }
    const CString& LibraryTitle() const { return mLibraryTitle; }
    std::vector<std::unique_ptr<CSectButton>>& Buttons() { return mButtons; }
    CSize ButtonSize() const { return CSize(mButtonWidth, mButtonHeight); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    void PostNcDestroy() override { delete this; }

    afx_msg void OnDestroy();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnRight();
    afx_msg void OnLeft();
    afx_msg void OnUndo();
    afx_msg void OnLibrary();
    DECLARE_MESSAGE_MAP()

private:
    void LoadPieces();
    void LayOut(int width, int height);
    void ChooseButtonSize(int width, int height);
    void SetDirection(int direction);
    void FocusPlanView();
    void ShowAttachMarker();
    void FindStart();
    int ReadSetting(const char* name, int fallback) const;
    void WriteSetting(const char* name, int value) const;

    int mDirection = -1;
    std::vector<std::unique_ptr<CSectButton>> mButtons;
    std::vector<std::unique_ptr<WZObject>> mPieces;
    CString mLibraryPath;
    CString mLibraryTitle;
    CDocInfo& mDoc;
    const CAppProfile* mProfile = nullptr;
    int mButtonWidth = 50;
    int mButtonHeight = 40;
    int mButtonSpacing = 5;
    double mMaxWidth = 0.0;
    bool mShown = false;
    bool mUseStoredSizes = true;
    std::function<void()> mClosed;
};
