#pragma once
// A page window placed in a dialog like a control. It shows local pictures only: a "file:" address
// names a GIF, played frame by frame with its delays; "app:" addresses go to OnAppCmd; nothing is
// fetched from a network and nothing is run.

#include "platform/mfc/Wnd.h"
#include "uikit/images/GifFrames.h"

class CHtmlCtrl : public CWnd {
public:
    // Puts the control in place of the dialog's static with this id (same place, same id); FALSE when
    // the dialog has no such static.
    BOOL CreateFromStatic(UINT id, CWnd* parent);
    void Navigate(const CString& url);

    // What the page shows: the picture's frames, or the text telling why there is none.
    const gif::Animation& Picture() const { return mPicture; }
    const CString& Message() const { return mMessage; }
    int CurrentFrame() const { return mFrame; }

protected:
    // The rest of an "app:" address; does nothing here.
    virtual void OnAppCmd(LPCTSTR) {}

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    void Show(const CString& path);
    void ScheduleNextFrame();

    gif::Animation mPicture;
    CString mMessage;
    int mFrame = 0;
};
