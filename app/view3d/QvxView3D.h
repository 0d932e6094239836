#pragma once
// The program's 3D view: the render view, given the program's timed messages, asked for frames by
// the program's idle processing, with a throttle beside it for every locomotive, and recording its
// frames into a video.

#include "render3d/OpenGLView.h"
#include "render3d/ScreenPicture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDocInfo;
class DocCommands;
class CMainFrame;
class C3DAdjustDlg;
class CGroupEditorDlg;
class WZGroup;
class CThrottleDlg;

namespace qvx {
class AviWriter;
}

class CQvxView3D : public COpenGLView {
    DECLARE_DYNCREATE(CQvxView3D)
public:
    static constexpr UINT kRecord3DCommand = 34586;

    CQvxView3D();
    ~CQvxView3D() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    const std::vector<std::unique_ptr<CThrottleDlg>>& Throttles() const { return mThrottles; }

    bool IsRecording() const { return mRecorder != nullptr || mFrameSeries.has_value(); }
    // Starts a video of the frames to come at path; false, with no file, when it cannot.
    bool StartRecording(const CString& path, int codec, int quality);
    // Completes the video (the frames so far); a reason says why it stopped by itself.
    void StopRecording(const CString& reason);
    // Numbered frame pictures by the preferences' folder, prefix and kind, from the next free number
    // (or 0 when the old frames are to be overwritten); false when it cannot.
    bool StartFrameSeries();
    void StopFrameSeries(const CString& reason);
    // The stereo adjust window: opened, or brought up to date when open.
    void ShowStereoAdjust();
    // File > Print 3D view: the printer, then the picture's size on the page, then the page.
    void Print3D();
    // The group editor for group (in the document): the camera looks at the group from its near
    // side; closing the editor leaves 3D.
    void OpenGroupEditor(WZGroup& group);

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // A throttle drives this plan's trains: it stands over the main frame only while this plan's tab is
    // the chosen one, where it would otherwise cover another plan's window and bars.
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    const qvx::view3d::MovingObjectCamera* MovingCamera() const override;
    void FollowPicked(const WZObject& object) override;
    void StopFollowing() override;
    void ShowFieldOfViewText(const CString& text) override;
    void ShowCameraModeText(const CString& text) override;
    bool CarNeighbours(const WZGroup& car, int& front, int& rear) const override;
    bool UncoupleCar(WZGroup& car, WZGroup* neighbour) override;
    bool IsGroupEditorOpen() const override;
    void CloseGroupEditor(bool keep) override;
    void OpenAnimationWindows() override;
    void CloseAnimationWindows() override;
    void FrameCaptured() override;
    void AfterFrame() override;
    int ProfilerMode() const override;
    std::vector<CWnd*> ThrottleWindows() const override;
    // The frame rate goes where the plan shows the pointer's position, unused in 3D.
    void ShowFrameRate(const std::string& text) override;
    bool PlaceEngineerOnTrack(double step) override;
    afx_msg void OnRecord3D();
    afx_msg void OnUpdateRecord3D(CCmdUI* cmdUI);
    // A throttle report (lParam) passed on to the throttle it names, when that is still open.
    afx_msg LRESULT OnThrottleAction(WPARAM wParam, LPARAM lParam);
    // A throttle's Follow box: follows its train, stops following it, or asks whether it is followed.
    afx_msg LRESULT OnThrottleFollow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScriptFollow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The document's command target; null without a document.
    DocCommands* Commands() const;
    void ShowAnimationBar(CDocInfo& doc);
    // "Recording...  m:ss" once a second of recorded time.
    void ShowRecordedTime(int seconds);
    void HideAnimationBar();
    // Links each driven train to its throttle (or unlinks them all) so the motion's reports find it.
    void LinkThrottles(bool link);
    CThrottleDlg* OpenThrottle(const void* throttle) const;

    std::vector<std::unique_ptr<CThrottleDlg>> mThrottles;
    std::unique_ptr<C3DAdjustDlg> mStereoAdjust;
    std::unique_ptr<CGroupEditorDlg> mGroupEditor;
    std::unique_ptr<qvx::AviWriter> mRecorder;
    // A recording of numbered frame pictures: folder and prefix, the next number, the picture kind.
    struct FrameSeries {
        std::string base;
        std::string extension;
        int next = 0;
        int written = 0;
        int type = 0;
        double framesPerSecond = 30.0;
        qvx::view3d::PictureWriter writer;
    };
    std::optional<FrameSeries> mFrameSeries;
    // The printed picture's size in printer pixels, as the print set-up chose it.
    SIZE mPrintedSize{};
    int mShownSeconds = -1;
};

// Idle processing: asks the active 3D view for a frame while one is wanted. True when it asked.
bool Request3DFrame(CMainFrame* mainFrame);
