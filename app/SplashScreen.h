#pragma once
// The window shown while the program starts (template 7032): a picture chosen at random by weight,
// the program's own or one of the Splash folder's, with one line of progress text drawn in its
// status rectangle.

#include "platform/gdi/Geometry.h"
#include "platform/mfc/Dialog.h"

#include <memory>

class CDib;
class SECJpeg;

class CSplashScreen : public CDialog {
public:
    CSplashScreen();
    ~CSplashScreen() override;

    BOOL Create(CWnd* parent);
    // Stores the text and repaints the status rectangle; a closed splash ignores it.
    void SetMessage(const CString& text);

    // Whether the picture shown is dark (set when opened), and the status text.
    bool IsDark() const { return mDark; }
    const CString& Message() const { return mMessage; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnClose();
    void OnCancel() override { OnClose(); }
    DECLARE_MESSAGE_MAP()

private:
    bool LoadJpeg(int index);
    bool LoadBuiltIn();
    void PlaceOverMainWindow(CSize size);

    std::unique_ptr<SECJpeg> mJpeg;
    std::unique_ptr<CDib> mBuiltIn;
    CString mMessage;
    CRect mStatusRect;
    int mIndex = 0;
    bool mDark = false;
};
