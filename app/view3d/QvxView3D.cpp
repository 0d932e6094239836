/*
 * Ties the 3D render view to its document: trains and their throttles, the camera's following,
 * printing, the group editor and recording. OpenAnimationWindows builds the throttles and links
 * them to their trains' records; after a frame, AfterFrame takes the motion's reports and
 * OnThrottleAction passes them to the throttles still open. Whether and whom the camera follows is
 * kept by the document's DocCommands, so it is asked afresh there. Both kinds of recording run on
 * the view's video clock, and FrameCaptured feeds the active one and stops it when a frame cannot
 * be written. CloseAnimationWindows undoes all this and has to unlink the throttles before
 * destroying them.
 */
#include "app/view3d/QvxView3D.h"

#include "animation/DocumentAnimation.h"
#include "animation/EngineerCamera.h"
#include "animation/WZRollingStockData.h"
#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "codecs/AviWriter.h"
#include "commands/DocCommands.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/Print.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/user/Paint.h"
#include "preferences/CWZPreferences.h"
#include "render3d/FrameSeries.h"
#include "render3d/ScreenPicture.h"
#include "render3d/ViewStatus.h"
#include "scenery/water/CFluidObject.h"
#include "ui/animation/AnimationBar.h"
#include "ui/animation/C3DAdjustDlg.h"
#include "ui/animation/GroupEditorDlg.h"
#include "ui/animation/Record3DDlg.h"
#include "ui/animation/ThrottleDlg.h"
#include "ui/animation/VideoCodecDlg.h"
#include "ui/dialogs/Print3DDlg.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

IMPLEMENT_DYNCREATE(CQvxView3D, COpenGLView)

BEGIN_MESSAGE_MAP(CQvxView3D, COpenGLView)
    ON_COMMAND(CQvxView3D::kRecord3DCommand, OnRecord3D)
    ON_UPDATE_COMMAND_UI(CQvxView3D::kRecord3DCommand, OnUpdateRecord3D)
    ON_MESSAGE(kMsgThrottleAction, OnThrottleAction)
    ON_MESSAGE(kMsgThrottleFollow, OnThrottleFollow)
    ON_MESSAGE(appmsg::kScriptFollow, OnScriptFollow)
END_MESSAGE_MAP()

namespace {

const char* const kRecordFailed = "Unable to record AVI file in this format";
const char* const kRecordComplete = "Recording complete";

// The document's path with ".avi" in place of everything from the first dot of its file name
// (a/b.c/my.layout.qvx proposes a/b.c/my.avi); dots of the folders stay.
CString DefaultVideoName(CDocument* doc)
{
    CString name = doc != nullptr ? doc->GetPathName() : CString();
    if (name.IsEmpty())
        return "Untitled.avi";
    // ReverseFind gives -1 for a path without a slash, so the search then starts at 0, the
    // beginning of the name. Starting behind the last slash is what keeps a dotted folder from
    // being cut. A name without any dot is kept whole and gets ".avi" added.
    const int dot = name.Find('.', name.ReverseFind('/') + 1);
    if (dot >= 0)
        name = name.Left(dot);
    return name + ".avi";
}

} // namespace

CQvxView3D::CQvxView3D() = default;

// The base class is still alive here, so the edited group can be taken out of it first, then the
// editor goes, then recordings and throttles. Virtual calls made from a destructor end at this
// class, which the qualified calls below spell out.
CQvxView3D::~CQvxView3D()
{
    // A view left by other means than the editor's own buttons keeps the colours as they are.
    SetEditedGroup(nullptr);
    mGroupEditor.reset();
    CloseAnimationWindows();
    if (mRecorder != nullptr)
        CFluidObject::SetVideoFrameMultiple(1);
    // The plan shows the pointer's position there again; the last frame rate must not stay behind.
    CQvxView3D::ShowFrameRate(std::string());
    CQvxView3D::ShowFieldOfViewText(CString());
    CQvxView3D::ShowCameraModeText(CString());
}

BOOL CQvxView3D::PreCreateWindow(CREATESTRUCT& cs)
{
    // The view gets a pointer to the application's own list, handed over before the window exists
    // so that it is in place when the first messages arrive.
    if (CQvxApp* app = QvxApp())
        SetTimedMessages(&app->mTimedMessages);
    return COpenGLView::PreCreateWindow(cs);
}

// The document's command target keeps its moving object and camera modes.
DocCommands* CQvxView3D::Commands() const
{
    // Null comes back when the view has no document information, the information has no document,
    // or the command target is of another class. Callers therefore need one test for all three
    // cases.
    const CDocInfo* info = DocInfo();
    const CQvxDoc* doc = info != nullptr ? info->mDocument : nullptr;
    return doc != nullptr ? dynamic_cast<DocCommands*>(doc->CommandTarget()) : nullptr;
}

const qvx::view3d::MovingObjectCamera* CQvxView3D::MovingCamera() const
{
    DocCommands* commands = Commands();
    return commands != nullptr ? &commands->MovingCamera() : nullptr;
}

void CQvxView3D::FollowPicked(const WZObject& object)
{
    if (DocCommands* commands = Commands())
        commands->FollowPickedObject(object);
}

void CQvxView3D::StopFollowing()
{
    const CDocInfo* info = DocInfo();
    CQvxDoc* doc = info != nullptr ? info->mDocument : nullptr;
    auto* commands = doc != nullptr ? dynamic_cast<DocCommands*>(doc->CommandTarget()) : nullptr;
    // The same command is used for changing the follow state, so it is sent only while following
    // is on; with nothing followed the call does nothing.
    if (commands == nullptr || !commands->MovingCamera().follow)
        return;
    // The throttles' Follow boxes see it on their next tick.
    commands->OnMovingObjectCamera(qvx::view3d::kCommandFollowMovingObject);
}

void CQvxView3D::ShowFieldOfViewText(const CString& text)
{
    // The destructor clears the panes through this method too, when the main frame may be gone or
    // have lost its window, hence both tests.
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd != nullptr)
        frame->SetPositionPaneText(3, text);
}

// The message pane is the hints'.
void CQvxView3D::ShowCameraModeText(const CString& text)
{
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd != nullptr)
        frame->SetPositionPaneText(4, text);
}

bool CQvxView3D::CarNeighbours(const WZGroup& car, int& front, int& rear) const
{
    const auto* record = dynamic_cast<const WZRollingStockData*>(car.GetRollingStockData());
    if (record == nullptr)
        return false;
    // Neighbours are object numbers, with 0 for a free end. Both outputs stay untouched when the
    // group has no rolling stock record, so the result has to be tested before they are used.
    front = record->mFrontNeighbour;
    rear = record->mRearNeighbour;
    return true;
}

// The running trains' own uncoupling, so that they may couple the freed ends again.
bool CQvxView3D::UncoupleCar(WZGroup& car, WZGroup* neighbour)
{
    CDocInfo* doc = DocInfo();
    int front = 0;
    int rear = 0;
    if (doc == nullptr || !CarNeighbours(car, front, rear))
        return false;
    // With a neighbour given, one of the car's ends must hold its number; with null, any coupled
    // end will do. A car with front 12 and rear 0 gives true for neighbour 12 or null, and false
    // for neighbour 15.
    const bool coupled = neighbour != nullptr ? front == neighbour->GetNumber() || rear == neighbour->GetNumber()
                                              : front != 0 || rear != 0;
    if (!coupled)
        return false;
    // While the document is animated, its own trains have to do the uncoupling because they hold
    // the running state. Without an animation, a temporary Trains object made from the document
    // does the same work.
    if (auto* animation = dynamic_cast<qvx::DocumentAnimation*>(doc->mAnimation.get()))
        animation->TrainsOnTrack().Uncouple(car, neighbour);
    else
        qvx::Trains(*doc).Uncouple(car, neighbour);
    return true;
}

bool CQvxView3D::IsGroupEditorOpen() const
{
    return mGroupEditor != nullptr && mGroupEditor->m_hWnd != nullptr;
}

void CQvxView3D::CloseGroupEditor(bool keep)
{
    if (!IsGroupEditorOpen())
        return;
    // Both ways post their message, so the call returns with the editor still open and the closing
    // happens when the message loop gets to it. Code after this call must not assume that the
    // editor is gone.
    if (keep)
        mGroupEditor->PostMessage(CGroupEditorDlg::kMsgCloseEditor, 0, 0);
    else
        mGroupEditor->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CQvxView3D::OpenAnimationWindows()
{
    CDocInfo* doc = DocInfo();
    // Throttles already present mean the windows are open, and a second set would be linked over
    // the first. A plan without locomotives has none, so for it each call goes on and rebuilds the
    // animation bar.
    if (doc == nullptr || !mThrottles.empty())
        return;
    std::vector<WZGroup*> locomotives;
    {
        // The lock covers just the walk through the object list; the windows are created after it
        // is released, so opening dialogs does not hold up other threads that need the document.
        CInScopeLock lock(&doc->mDocumentMutex);
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
            auto* group = object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
            if (group != nullptr && group->IsRollingStock() && group->IsLocomotive())
                locomotives.push_back(group);
        }
    }
    for (WZGroup* group : locomotives) {
        auto throttle = std::make_unique<CThrottleDlg>(*doc, *group, this);
        // A throttle is given the count of those already opened as its position. If the second of
        // three fails to open, the positions passed are 0, 1 and 1, so no gap is left. A throttle
        // that fails is destroyed at the end of its turn.
        if (throttle->Open(static_cast<int>(mThrottles.size())))
            mThrottles.push_back(std::move(throttle));
    }
    // Linking comes after the list is complete, since LinkThrottles goes through mThrottles and
    // stores the address of each dialog. The dialogs are held by unique_ptr, so those addresses do
    // not change when the vector grows.
    LinkThrottles(true);
    ShowAnimationBar(*doc);
}

void CQvxView3D::OnActivateView(BOOL activate, CView* activated, CView* deactivated)
{
    COpenGLView::OnActivateView(activate, activated, deactivated);
    for (const auto& throttle : mThrottles) {
        // Showing without activation leaves the keyboard focus with the view that was just chosen.
        if (throttle->m_hWnd != nullptr)
            throttle->ShowWindow(activate ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void CQvxView3D::LinkThrottles(bool link)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || mThrottles.empty())
        return;
    CInScopeLock lock(&doc->mDocumentMutex);
    for (auto& throttle : mThrottles) {
        // The train is looked up again by number instead of through a kept pointer, so a group
        // that has left the document since its throttle opened is simply passed over. The lock
        // keeps the object list and the records steady meanwhile.
        WZObject* object = doc->FindObjectByNumber(throttle->GroupNumber());
        auto* group = object != nullptr && object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
        auto* record = group != nullptr ? dynamic_cast<WZRollingStockData*>(group->GetRollingStockData()) : nullptr;
        if (record != nullptr)
            record->mThrottleLink = link ? throttle.get() : nullptr;
    }
}

CThrottleDlg* CQvxView3D::OpenThrottle(const void* throttle) const
{
    // The pointer comes out of a report and may name a throttle that no longer exists, so it is
    // only compared with the held ones and not dereferenced.
    for (const auto& open : mThrottles)
        if (open.get() == throttle && open->m_hWnd != nullptr)
            return open.get();
    return nullptr;
}

LRESULT CQvxView3D::OnThrottleAction(WPARAM wParam, LPARAM lParam)
{
    const auto* report = reinterpret_cast<const qvx::ThrottleReport*>(lParam);
    if (report == nullptr)
        return 0;
    if (CThrottleDlg* throttle = OpenThrottle(report->throttle))
        throttle->SendMessage(kMsgThrottleAction, wParam, lParam);
    return 0;
}

LRESULT CQvxView3D::OnThrottleFollow(WPARAM wParam, LPARAM lParam)
{
    CDocInfo* info = DocInfo();
    DocCommands* commands = Commands();
    // Commands() can be non-null only when the document information is too, so info needs no test
    // of its own below.
    if (commands == nullptr)
        return 0;
    const int number = static_cast<int>(wParam);
    const qvx::view3d::MovingObjectCamera& camera = commands->MovingCamera();
    const bool following = camera.follow && camera.number == number;
    // A request acts only when it changes something. With train 7 followed, switching on Follow
    // for 5 moves the camera to 5, while switching it off for 5 leaves 7 followed. Other lParam
    // values change nothing and just fetch the answer.
    if (lParam == kFollowOn && !following) {
        if (const WZObject* train = info->FindObjectByNumber(number)) {
            FollowPicked(*train);
            UpdateCameraModeText();
            Invalidate(FALSE);
        }
    } else if (lParam == kFollowOff && following) {
        commands->OnMovingObjectCamera(qvx::view3d::kCommandFollowMovingObject);
        UpdateCameraModeText();
    }
    // camera is a reference to the live state, so this reads it after the command above and tells
    // the throttle what really holds, for example 0 when the train was not found.
    return camera.follow && camera.number == number ? 1 : 0;
}

// A script's camera.follow: a group becomes the moving object the camera follows; any other object,
// or none, ends following.
LRESULT CQvxView3D::OnScriptFollow(WPARAM wParam, LPARAM)
{
    CDocInfo* info = DocInfo();
    DocCommands* commands = Commands();
    if (commands == nullptr)
        return 0;
    const int number = static_cast<int>(wParam);
    // Number 0 and a number with no object in the document both give null and so end following.
    // The command is left out when nothing is followed.
    if (const WZObject* object = number != 0 ? info->FindObjectByNumber(number) : nullptr)
        FollowPicked(*object);
    else if (commands->MovingCamera().follow)
        commands->OnMovingObjectCamera(qvx::view3d::kCommandFollowMovingObject);
    UpdateCameraModeText();
    Invalidate(FALSE);
    return 0;
}

// The reports the train motion left since the last frame reach their throttles; a busy ring waits
// for the next frame, and reports for throttles already closed are dropped.
void CQvxView3D::AfterFrame()
{
    CDocInfo* doc = DocInfo();
    auto* animation = doc != nullptr ? dynamic_cast<qvx::DocumentAnimation*>(doc->mAnimation.get()) : nullptr;
    if (animation == nullptr || mThrottles.empty())
        return;
    for (const qvx::ThrottleReport& report : animation->TrainsOnTrack().Reports().TryTake()) {
        // Only kinds from kSpeed to kCoupled are passed on as the message's wParam; a report with
        // any other kind is dropped here.
        if (report.kind < qvx::ThrottleReport::kSpeed || report.kind > qvx::ThrottleReport::kCoupled)
            continue;
        OnThrottleAction(static_cast<WPARAM>(report.kind), reinterpret_cast<LPARAM>(&report));
    }
}

// The pointers are borrowed from mThrottles and hold until CloseAnimationWindows. Throttles whose
// window was closed are left out.
std::vector<CWnd*> CQvxView3D::ThrottleWindows() const
{
    std::vector<CWnd*> windows;
    for (const auto& throttle : mThrottles)
        if (throttle->m_hWnd != nullptr)
            windows.push_back(throttle.get());
    return windows;
}

void CQvxView3D::ShowAnimationBar(CDocInfo& doc)
{
    CMainFrame* frame = QvxMainFrame();
    CAnimationBar* bar = frame != nullptr ? frame->AnimationBar() : nullptr;
    if (bar == nullptr || bar->m_hWnd == nullptr)
        return;
    {
        // Rebuild reads the document's objects, so it runs under the lock; showing the bar
        // afterwards does not need it.
        CInScopeLock lock(&doc.mDocumentMutex);
        bar->Rebuild(&doc, this);
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The bar is filled even when it stays hidden, so it has its contents if the user shows it
    // later. An empty bar is not shown, and without preferences a filled one is.
    if (!bar->Items().empty() && (prefs == nullptr || prefs->mShowAnimationBar))
        frame->ShowControlBar(bar, TRUE, FALSE);
}

// Leaving 3D keeps whether the user left the bar shown for the next time.
void CQvxView3D::HideAnimationBar()
{
    if (m_hWnd == nullptr)
        return;
    CMainFrame* frame = QvxMainFrame();
    CAnimationBar* bar = frame != nullptr && frame->m_hWnd != nullptr ? frame->AnimationBar() : nullptr;
    // An empty bar was hidden for want of items and not by the user's choice, so leaving here
    // keeps the stored preference from being overwritten with 0.
    if (bar == nullptr || bar->m_hWnd == nullptr || bar->Items().empty())
        return;
    // Visibility has to be read before the bar is hidden below, or the preference would be 0 each
    // time.
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->mShowAnimationBar = bar->IsWindowVisible() ? 1 : 0;
    frame->ShowControlBar(bar, FALSE, FALSE);
    bar->Clear();
}

void CQvxView3D::CloseAnimationWindows()
{
    // Recordings end first, while the view and its document can still complete the file and report
    // it. The empty reason marks a normal stop.
    if (mRecorder != nullptr)
        StopRecording(CString());
    if (mFrameSeries)
        StopFrameSeries(CString());
    // The trains' records hold plain pointers to the throttles, so they are cleared while the
    // throttles and their numbers still exist. Clearing mThrottles first would leave nothing to
    // look up and the records pointing at destroyed dialogs.
    LinkThrottles(false);
    for (auto& throttle : mThrottles)
        if (throttle->m_hWnd != nullptr)
            throttle->DestroyWindow();
    mThrottles.clear();
    if (mStereoAdjust != nullptr && mStereoAdjust->m_hWnd != nullptr)
        mStereoAdjust->DestroyWindow();
    mStereoAdjust.reset();
    HideAnimationBar();
}

void CQvxView3D::Print3D()
{
    PrintDocument(FALSE);
}

// One page: the printer and its file first, then the picture's size on that printer's page.
BOOL CQvxView3D::OnPreparePrinting(CPrintInfo* info)
{
    info->SetMaxPage(1);
    if (!DoPreparePrinting(info) || info->m_pPD->m_pd.hDC == nullptr)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    CPrint3DDlg setup(CPrint3DDlg::PageOf(info->m_pPD->m_pd.hDC), SIZE{client.Width(), client.Height()}, this);
    if (setup.DoModal() != IDOK)
        return FALSE;
    // The size is stored only after both dialogs were accepted, and OnPrint draws with it.
    // Cancelling either one returns FALSE, which ends the print job before any page.
    mPrintedSize = setup.mOutput;
    return TRUE;
}

void CQvxView3D::OnPrint(CDC* dc, CPrintInfo*)
{
    DrawPrintedPicture(dc, mPrintedSize.cx, mPrintedSize.cy);
}

void CQvxView3D::OpenGroupEditor(WZGroup& group)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || mGroupEditor != nullptr)
        return;
    // The camera looks at the group's middle from in front of it, as far off as the group is wide.
    WZVector3 low, high;
    group.GetMinCorner(low);
    group.GetMaxCorner(high);
    const WZVector3 middle = (low + high) * 0.5;
    // The lower limit keeps the camera away from a group with no extent in x. For corners (0, 0,
    // 0) and (2, 1, 1) the width is 2 and the middle (1, 0.5, 0.5), so the eye stands at (1, -5,
    // 2.5): three widths before the larger y and one width above the middle.
    const double width = std::max(high.x - low.x, 0.1);
    SetCamera({WZVector3(middle.x, high.y - 3.0 * width, middle.z + width), middle, WZVector3()});
    doc->mWorkingCamera.valid = false;
    const HWND view = m_hWnd;
    // A changed look needs a new frame, not the last one shown again.
    auto changed = [this] {
        RequestRedraw();
        Invalidate(FALSE);
    };
    // The editor belongs to the view, so its closing never outlives it.
    auto closed = [this, view](bool) {
        // The edited group is let go at once, but leaving 3D is posted: this runs inside the
        // editor's own closing, and the view must not be torn down before that has returned. The
        // window handle is captured by value for this.
        SetEditedGroup(nullptr);
        ::PostMessage(view, kMsgStopAndLeave, 0, 0);
    };
    mGroupEditor = std::make_unique<CGroupEditorDlg>(*doc, group, changed, closed);
    // The group is marked before the window opens and unmarked again if opening fails, so a failed
    // editor leaves no group marked as edited.
    SetEditedGroup(&group);
    if (!mGroupEditor->Open(this)) {
        SetEditedGroup(nullptr);
        mGroupEditor.reset();
    }
    // The scene stands still while the group is edited.
    if (mGroupEditor != nullptr)
        StopMotion(false);
    Invalidate(FALSE);
}

void CQvxView3D::ShowStereoAdjust()
{
    // A window the user closed leaves its object in mStereoAdjust, so the handle decides whether
    // it is open. A closed one is replaced by a new object below.
    if (mStereoAdjust != nullptr && mStereoAdjust->m_hWnd != nullptr) {
        mStereoAdjust->UpdateControls();
        return;
    }
    mStereoAdjust = std::make_unique<C3DAdjustDlg>(*this);
    if (!mStereoAdjust->Open())
        mStereoAdjust.reset();
}

void CQvxView3D::OnUpdateRecord3D(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsReady());
    cmdUI->SetCheck(IsRecording() ? 1 : 0);
}

// A second Record 3D ends the video; the first asks for its file and its compression.
void CQvxView3D::OnRecord3D()
{
    // IsRecording() is also true for a frame series, so the series is tested first; after that it
    // can only mean an AVI file.
    if (mFrameSeries) {
        StopFrameSeries(CString());
        return;
    }
    if (IsRecording()) {
        StopRecording(CString());
        return;
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The preference picks the kind of recording: numbered pictures with their own settings
    // dialog, or one AVI file.
    if (prefs != nullptr && prefs->mRecord3DFrames != 0) {
        CRecord3DDlg settings(this);
        if (settings.DoModal() == IDOK)
            StartFrameSeries();
        return;
    }
    CFileDialog dialog(FALSE, "avi", DefaultVideoName(GetDocument()), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "AVI files (*.avi)|*.avi||", this);
    if (dialog.DoModal() != IDOK)
        return;
    CVideoCodecDlg codec(this);
    if (codec.DoModal() != IDOK)
        return;
    // The chosen video becomes the AVI path setting, written at once.
    if (CWZPreferences* chosen = CWZPreferences::Instance())
        chosen->SetAVIPath(dialog.GetPathName());
    StartRecording(dialog.GetPathName(), static_cast<int>(codec.mCodec), codec.mQuality);
}

bool CQvxView3D::StartRecording(const CString& path, int codec, int quality)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    qvx::AviSettings settings;
    settings.width = CaptureWidth();
    settings.height = CaptureHeight();
    // A missing preference or a rate of 0 or less gives 30 frames a second. The same rate goes to
    // the file and to the video clock, so that the scene plays at its true speed.
    settings.framesPerSecond = prefs != nullptr && prefs->mAVIFramesPerSecond > 0 ? prefs->mAVIFramesPerSecond : 30;
    settings.codec = static_cast<qvx::AviCodec>(codec);
    settings.quality = quality;
    auto recorder = std::make_unique<qvx::AviWriter>(path.GetString());
    if (!recorder->Open(settings)) {
        AfxMessageBox(CString(kRecordFailed) + "\n" + recorder->Error().c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The member is set only once the file is open. After a failed start IsRecording() stays false
    // and the clock and motion are untouched.
    mRecorder = std::move(recorder);
    // No recorded time equals -1, so the first frame shows 0:00 even if the last recording ended
    // within its first second.
    mShownSeconds = -1;
    StartVideoClock(settings.framesPerSecond, prefs != nullptr ? prefs->mOversample : 1);
    // The multiple is read back from the clock instead of from the preference, so the fluids use
    // the value the clock works with. StopRecording sets it back to 1.
    CFluidObject::SetVideoFrameMultiple(VideoClock().Oversample());
    StartMotion(false);
    return true;
}

void CQvxView3D::StopRecording(const CString& reason)
{
    if (mRecorder == nullptr)
        return;
    // Taking the writer out of the member first makes IsRecording() false, so a second call
    // arriving while the file is being closed returns at once.
    std::unique_ptr<qvx::AviWriter> recorder = std::move(mRecorder);
    StopVideoClock();
    CFluidObject::SetVideoFrameMultiple(1);
    // Closing completes the file, so its result decides between the success text and the writer's
    // error. A given reason replaces either.
    const bool kept = recorder->Close();
    CString text = kept ? CString(kRecordComplete) : CString(recorder->Error().c_str());
    // Stopped in the middle of a frame: the status line tells, no box interrupts the drawing.
    if (!reason.IsEmpty()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        text = reason;
    }
    if (CDocInfo* doc = DocInfo())
        doc->Services().ShowStatusText(text, 5000);
}

bool CQvxView3D::StartFrameSeries()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return false;
    if (prefs->mRecordPath.IsEmpty())
        return false;
    FrameSeries series;
    std::string folder = prefs->mRecordPath.GetString();
    // The empty path was turned away above, so there is a last character to look at.
    if (folder.back() != '/')
        folder += '/';
    // Folder and prefix become one string. Folder /tmp/run with prefix shot gives /tmp/run/shot,
    // and frame 7 is then saved as /tmp/run/shot00007.jpg.
    series.base = folder + prefs->mRecordFilePrefix.GetString();
    const bool bmp = prefs->mRecordFileAsBMP != 0;
    // Extension and picture type are chosen from the same setting and have to agree, since the
    // writer is given the type and the name separately.
    series.extension = bmp ? "bmp" : "jpg";
    series.type = bmp ? 0 : qvx::view3d::kPictureJpeg;
    // Clearing the old frames starts at 0; otherwise the series goes on after the frames already there.
    if (prefs->mDeleteAllFrameFiles != 0)
        qvx::view3d::DeleteFrameFiles(series.base);
    series.next = qvx::view3d::NextFrameNumber(series.base, series.extension);
    series.framesPerSecond = prefs->mAVIFramesPerSecond > 0 ? prefs->mAVIFramesPerSecond : 30;
    mFrameSeries = series;
    mShownSeconds = -1;
    StartVideoClock(series.framesPerSecond, prefs->mOversample);
    StartMotion(false);
    return true;
}

void CQvxView3D::StopFrameSeries(const CString& reason)
{
    if (!mFrameSeries)
        return;
    // This destroys the series with its writer, so a caller working on mFrameSeries must leave it
    // alone afterwards; FrameCaptured returns directly.
    mFrameSeries.reset();
    StopVideoClock();
    CString text = kRecordComplete;
    if (!reason.IsEmpty()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        text = reason;
    }
    if (CDocInfo* doc = DocInfo())
        doc->Services().ShowStatusText(text, 2500);
}

void CQvxView3D::ShowRecordedTime(int seconds)
{
    CDocInfo* doc = DocInfo();
    // Many frames fall into one second, and the status line is written only when the second
    // changes: at 75 it shows 1:15 and stays until 76.
    if (seconds == mShownSeconds || doc == nullptr)
        return;
    mShownSeconds = seconds;
    CString text;
    text.Format("Recording...  %d:%02d", seconds / 60, seconds % 60);
    doc->Services().ShowStatusText(text, 2000);
}

void CQvxView3D::FrameCaptured()
{
    if (mFrameSeries) {
        char number[16];
        // The buffer holds the longest positive int, ten digits, with the dot and the closing
        // zero. Numbers below 10000 are filled up with zeros to five digits, so the files sort by
        // name.
        std::snprintf(number, sizeof(number), "%05d.", mFrameSeries->next);
        const std::string name = mFrameSeries->base + number + mFrameSeries->extension;
        std::string error;
        if (!mFrameSeries->writer.Save(name, mFrameSeries->type, CaptureWidth(), CaptureHeight(), CapturedPixels(),
                                      error)) {
            StopFrameSeries(CString(error.c_str()));
            return;
        }
        ++mFrameSeries->next;
        ++mFrameSeries->written;
        // next numbers the files and written counts this recording alone. A series resumed at 120
        // has next 165 after 45 frames, yet at 30 a second the time shown is 45 / 30, cut to 0:01.
        ShowRecordedTime(static_cast<int>(mFrameSeries->written / mFrameSeries->framesPerSecond));
        return;
    }
    if (mRecorder == nullptr)
        return;
    const std::vector<std::uint32_t>& pixels = CapturedPixels();
    // The frame's bytes lie B, G, R, unused: the writer's BGRA rows, bottom first.
    const bool added = mRecorder->AddFrame(reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                           pixels.size() * sizeof(std::uint32_t), qvx::AviFrameLayout::kBgraBottomUp);
    if (!added) {
        // Given as a reason, the text goes to the status line without a message box. The writer is
        // gone after this call, so the method returns before asking it for its seconds.
        StopRecording(kRecordFailed);
        return;
    }
    ShowRecordedTime(mRecorder->Seconds());
}

int CQvxView3D::ProfilerMode() const
{
    const CMainFrame* frame = QvxMainFrame();
    return frame != nullptr ? frame->mTrackerDisplayMode : 0;
}

void CQvxView3D::ShowFrameRate(const std::string& text)
{
    CMainFrame* frame = QvxMainFrame();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    // The meter's two numbers (frames a second, then the busy fraction), each in its pane with its name.
    std::istringstream numbers(text);
    // A number that is absent leaves its string empty and its pane blank. "59.8 0.42" gives "FPS
    // 59.8" and "Busy 0.42", while an empty text, as passed by the destructor, clears both.
    std::string perSecond;
    std::string busy;
    numbers >> perSecond >> busy;
    frame->SetPositionPaneText(1, text.empty() ? CString() : CString("FPS ") + perSecond.c_str());
    frame->SetPositionPaneText(2, busy.empty() ? CString() : CString("Busy ") + busy.c_str());
}

bool CQvxView3D::PlaceEngineerOnTrack(double step)
{
    CDocInfo* doc = DocInfo();
    const WZVector3 along(step, 0.0, 0.0);
    // The step goes along x alone, and a result of 0 from PlaceCameraOnTrack counts as success.
    return doc != nullptr && qvx::PlaceCameraOnTrack(*doc, &along) == 0;
}

bool Request3DFrame(CMainFrame* mainFrame)
{
    if (mainFrame == nullptr || mainFrame->m_hWnd == nullptr)
        return false;
    auto* view = dynamic_cast<COpenGLView*>(mainFrame->ActivePlanView());
    // The cast gives null for no active view as well as for one that is not 3D. False then tells
    // the idle processing that no frame was asked for.
    if (view == nullptr || view->m_hWnd == nullptr || !view->WantsFrame())
        return false;
    // While frames follow each other the queue never runs empty: the last one goes on the screen
    // here, before the next is asked for.
    user::ComposeAndPresent();
    view->Invalidate(FALSE);
    return true;
}
