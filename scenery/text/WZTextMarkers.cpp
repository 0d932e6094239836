// Markers, pointers and triggers: what a text attached to another object shows, how the Text tool
// places texts, and running a trigger's chunk.

#include "scenery/text/WZText.h"

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/ScriptEvents.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/AfxGdi.h"

#include <algorithm>
#include <cmath>

namespace {

// The square of 1e-8, so squared distances can be compared without a root: a marker counts as
// moved from a shift of 1e-8 upwards.
constexpr double kMovedSq = 1e-16;
// Data bar notices: the object being made changed; it is finished.
constexpr int kNoticeDragged = 70;
constexpr int kNoticeFinished = 72;
constexpr const char* kNewBoxText = "Text";

// The methods whose words are computed from the object they hang on. Triggers and box texts are
// left out because the user types their words, and OnPlanDrag sizes their box from the mouse.
bool IsValueMethod(int method)
{
    return method == WZText::kCoordinateMarker || method == WZText::kRadiusMarker ||
           method == WZText::kGradeMarker || method == WZText::kElevationMarker;
}

// OnPlanButton refuses to hang a marker or trigger on a kind missing from this list.
bool IsAttachable(int kind)
{
    switch (kind) {
    case qvx::kKindLine:
    case qvx::kKindCircle:
    case qvx::kKindHelix:
    case qvx::kKindSpiral:
    case qvx::kKindTurnout:
    case qvx::kKindClothoid:
    case qvx::kKindReferencePoint:
    case qvx::kKindViewPoint:
    case qvx::kKindLight:
    case qvx::kKindPoint:
    case qvx::kKindSpline:
    case qvx::kKindTrack: return true;
    default: return false;
    }
}

bool Differs(const WZVector3& a, const WZVector3& b)
{
    const WZVector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z >= kMovedSq;
}

void DropObjectBeingMade(IDocumentModel* doc)
{
    if (doc != nullptr && doc->Tools() != nullptr && doc->Tools()->CurrentTool() != nullptr)
        doc->Tools()->CurrentTool()->SetStateByte5(1);
}

} // namespace

// The object is looked up by its number on each call instead of being held by pointer, so an
// object that has gone gives null here. Number 0 stands for no link.
WZObject* WZText::FindReferenced() const
{
    if (mDoc == nullptr || mStartLink == 0)
        return nullptr;
    if (const auto* info = dynamic_cast<const CDocInfo*>(mDoc))
        return info->FindObjectByNumber(qvx::kKindAny, mStartLink, true, nullptr, nullptr, nullptr);
    return mDoc->FindObjectByNumber(mStartLink);
}

// Elevation has no flag of its own: it is what remains when radius, grade and coordinates are all
// off. Plain texts and triggers pass an empty name on.
CString& WZText::GetDisplayName(CString& out) const
{
    if (!mAttached || mScript)
        return FormatDisplayName(out, CString());
    if (mRadiusMarker)
        return FormatDisplayName(out, CString("Radius Marker"));
    if (mGrade)
        return FormatDisplayName(out, CString("Grade Marker"));
    return FormatDisplayName(out, CString(mCoordinates ? "Coordinate Marker" : "Elevation Marker"));
}

// Sets the flags from one method value, so at most one of the four is on. The position is a curve
// parameter times kPositionScale, or kCircleCentre. mStart must be set before the call, because
// the update at the end may size the box from it.
void WZText::AttachTo(WZObject& object, int position, int method)
{
    mAttached = true;
    mCoordinates = method == kCoordinateMarker;
    mRadiusMarker = method == kRadiusMarker;
    mGrade = method == kGradeMarker;
    mScript = method == kTrigger;
    mStartLink = object.GetNumber();
    mEndLink = position;
    // Emptied so that the update below sees new content and sizes the box. A trigger keeps its
    // text, which the update leaves alone.
    if (!mScript)
        mText.Empty();
    UpdateDynamicText();
}

// Returns false when the linked object is not found. Besides filling the content it moves the
// attach point, so it changes the text even when the words come out the same.
bool WZText::ComputeContent(CString& content, bool& moved)
{
    moved = false;
    WZObject* object = FindReferenced();
    if (object == nullptr)
        return false;
    WZVector3 p;
    // kCircleCentre is a marker value and no parameter, so it must not be divided. It starts from
    // parameter 0, which leaves a usable point when the object is not a circle.
    const double t = mEndLink == kCircleCentre ? 0.0 : static_cast<double>(mEndLink) / kPositionScale;
    object->PointAtParameter(p, std::clamp(t, 0.0, 1.0));
    if (mEndLink == kCircleCentre && object->GetKind() == qvx::kKindCircle)
        object->GetCenter(p);
    const auto moveTo = [&](const WZVector3& at) {
        // The comparison has to come before the next line overwrites the old leader end.
        moved = Differs(at, mLeaderEnd);
        mAttachPoint = mLeaderEnd = at;
    };
    const IDocumentModel& doc = *mDoc;
    // Triggers and difficulty texts move their attach point but not the leader end, and report no
    // move.
    if (mScript) {
        mAttachPoint = p;
        content = TriggerChunk();
    } else if (mDifficulty) {
        mAttachPoint = p;
        content = "Difficulty";
    } else if (mPointerMode) {
        // A pointer's words are its own. Handing them back unchanged makes UpdateDynamicText leave
        // text and box alone.
        content = mText;
    } else if (mCoordinates) {
        // The point in the plan's own coordinates; the origin is added once, where it is shown.
        moveTo(p);
        const WZVector3 shown = p + doc.mGridOrigin;
        content.Format("%s\n%s\n%s", doc.FormatLength(shown.x).GetString(), doc.FormatLength(shown.y).GetString(),
                       doc.FormatLength(shown.z).GetString());
    } else if (mRadiusMarker) {
        if (object->GetKind() != qvx::kKindCircle) {
            content = "n/a";
            return true;
        }
        moveTo(p);
        content = doc.FormatLength(object->GetRadius());
    } else if (mGrade) {
        moveTo(p);
        // The sign is dropped, since it depends on the direction the object runs in: -0.02 and
        // 0.02 show the same.
        content = doc.FormatPercent(std::fabs(object->GetGrade()));
    } else {
        moveTo(p);
        double z = p.z;
        const int kind = object->GetKind();
        // The centre lies on no part of the curve, so its height is the mean of both ends: a helix
        // climbing from 0 to 4 shows 2.
        if (mEndLink == kCircleCentre && (kind == qvx::kKindCircle || kind == qvx::kKindHelix))
            z = (object->GetStartPoint().z + object->GetEndPoint().z) / 2.0;
        if (object->IsTrack())
            z += doc.TrackDimension(object->GetLayer(), IDocumentModel::kRailHeight);
        content = doc.FormatLength(z);
    }
    return true;
}

// Recomputes a marker's words and reports whether the words or the leader end changed. The box is
// resized and the views are told only when the words changed; a mere move is left to the caller,
// through the result.
bool WZText::UpdateDynamicText()
{
    if (!IsMarker() || mDoc == nullptr)
        return false;
    CString content;
    bool moved = false;
    // The test against kLost stops a marker that already says so from updating the views again
    // each time.
    if (!ComputeContent(content, moved)) {
        // A lost trigger keeps its chunk (and never fires); value markers say they are lost.
        if (mScript || mPointerMode || mText == kLost)
            return false;
        content = kLost;
    }
    // A trigger stops here even when the content differs, so its chunk is not replaced by computed
    // text.
    if (mScript || content == mText)
        return moved;
    mText = content;
    // The box follows the new content; a right-aligned marker grows to the left.
    const double oldWidth = mBoxWidth;
    EstimateBox();
    if ((mFormat & qvx::text::kAlignRight) != 0) {
        mStart.x -= mBoxWidth - oldWidth;
        mEnd.x -= mBoxWidth - oldWidth;
    }
    mDoc->UpdateAllViews(1, this);
    return true;
}

// Sizes the box without a font, from the longest line and the number of lines, with mWidth as the
// letter size. "AB\nCDE" at size 10 gives a width of 3 * 10 * 0.6 + 2 = 20 and a height of 2 * 10
// * 1.15 = 23. An empty text gets the room of one letter.
void WZText::EstimateBox()
{
    int lines = 1, longest = 0, run = 0;
    for (int i = 0; i < mText.GetLength(); ++i) {
        if (mText[i] == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        longest = std::max(longest, ++run);
    }
    const double size = mWidth;
    mBoxWidth = std::max(longest, 1) * size * 0.6 + 0.2 * size;
    mBoxHeight = lines * size * 1.15;
    // The start is the top-left corner and y grows upwards, so the bottom edge is the start minus
    // the height.
    mEnd = WZVector3(mStart.x + mBoxWidth, mStart.y - mBoxHeight, mStart.z);
}

// Enlarges the box where the text needs it but does not shrink it: a 30 by 10 box whose text is
// estimated at 20 by 23 becomes 30 by 23. The end corner is set again because EstimateBox placed
// it for the estimate alone.
void WZText::GrowBoxToText()
{
    const double width = mBoxWidth, height = mBoxHeight;
    EstimateBox();
    mBoxWidth = std::max(mBoxWidth, width);
    mBoxHeight = std::max(mBoxHeight, height);
    mEnd = WZVector3(mStart.x + mBoxWidth, mStart.y - mBoxHeight, mStart.z);
}

// Runs the chunk with the car that set it off. The result is 0 on success, and also for a text
// that is no trigger or has failed before. While scripts cannot run it returns 1 without marking
// the trigger as failed, so a later pass can try again.
int WZText::RunScript(WZObject* car)
{
    if (!mScript || mScriptFailed)
        return 0;
    auto* info = dynamic_cast<CDocInfo*>(mDoc);
    if (info == nullptr || !info->ScriptsCanRun())
        return 1;
    // The document's own script runs first, as for every chunk of the console script.
    CLuaScript* console =
        info->mConsoleScript != nullptr ? info->mConsoleScript : info->RunConsoleScript(info->mAnimationScript);
    const CString chunk = TriggerChunk();
    int result = 1;
    if (console != nullptr) {
        auto* events = dynamic_cast<IScriptEvents*>(info->mScriptManager.get());
        // Only the events interface receives the car; the plain fallback runs the chunk without
        // it.
        result = events != nullptr ? events->RunTrigger(console, chunk.GetString(), car)
                                   : info->mScriptManager->RunText(console, chunk.GetString(), "Console");
        if (result != 0)
            info->FreeScript(console);
    }
    // One report per text: a broken chunk is not run again at every pass.
    mScriptFailed = result != 0;
    return result;
}

// The method picked in the tool set, which is the sub-item of the current Text prototype. With no
// tool, or a prototype of another kind, it falls back to a box text.
int WZText::ActiveMethod() const
{
    const WZToolSet* tools = mDoc != nullptr ? mDoc->Tools() : nullptr;
    const WZTool* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
    const WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    if (entry == nullptr || entry->GetMethodId() != qvx::kKindText)
        return kBoxText;
    return entry->GetSubItem();
}

// Starts a text at the mouse button and returns 1, or 0 when a marker or trigger has no object to
// hang on. The chosen method stays in mCreatingMethod for the drag and the release that follow.
int WZText::OnPlanButton(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int x, int y)
{
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    mCreating = true;
    mCreatingMethod = ActiveMethod();
    WZVector3 p = view.ToolPointToWorld(x, y);
    if (!IsValueMethod(mCreatingMethod) && mCreatingMethod != kTrigger) {
        mCreatingMethod = kBoxText;
        // Holding Alt places the text off the grid.
        if (mDoc != nullptr && !mDoc->Services().IsAltHeld())
            mDoc->SnapToGrid(p);
        p.z = mLayer != nullptr ? mLayer->mDefaultElevation : 0.0;
        // The box starts with no size, so a release without a drag reaches PlaceBoxText as a
        // click.
        mStart = mEnd = p;
        mBoxWidth = mBoxHeight = 0.0;
        // A text box drawn on the plan is lettering of the layout: it stands in 3D too.
        if (mCreatingMethod == kBoxText)
            mShowIn3D = true;
        GetBounds(view);
        return 1;
    }
    // The point is not snapped here: a grid point could lie beside the object under the mouse.
    WZObject* object = mDoc != nullptr ? mDoc->FindObjectAt(view, p) : nullptr;
    if (object == nullptr || !IsAttachable(object->GetKind())) {
        if (mDoc != nullptr) {
            mDoc->Services().Beep();
            mDoc->Services().ReleaseCapture();
        }
        // Method 0 marks the attempt as refused: OnPlanDrag then does nothing and OnPlanRelease
        // drops the object.
        mCreatingMethod = 0;
        return 0;
    }
    WZVector3 on;
    object->NearestPointOnObject(on, p);
    const double t = object->ParameterOfPoint(on);
    // A parameter that is not finite must not be cast to int, so it becomes position 0. The cast
    // rounds down.
    const int position = std::isfinite(t) ? static_cast<int>(std::clamp(t, 0.0, 1.0) * kPositionScale) : 0;
    // Set before AttachTo, which lays the box out from mStart.
    mStart = mEnd = on;
    AttachTo(*object, position, mCreatingMethod);
    GetBounds(view);
    return 1;
}

int WZText::OnPlanDrag(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int x, int y)
{
    if (!mCreating || mCreatingMethod == 0)
        return 0;
    WZVector3 p = view.ToolPointToWorld(x, y);
    if (IsValueMethod(mCreatingMethod)) {
        // The marker hangs from the mouse by its bottom-right corner.
        mStart = WZVector3(p.x - mBoxWidth, p.y + mBoxHeight, mStart.z);
        mEnd = WZVector3(p.x, p.y, mStart.z);
    } else {
        if (mDoc != nullptr && !mDoc->Services().IsAltHeld())
            mDoc->SnapToGrid(p);
        mEnd = WZVector3(p.x, p.y, mStart.z);
        // The sizes are absolute while the corners stay as dragged, in whatever direction;
        // PlaceBoxText sorts the corners on release.
        mBoxWidth = std::fabs(mEnd.x - mStart.x);
        mBoxHeight = std::fabs(mEnd.y - mStart.y);
    }
    GetBounds(view);
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(mEnd);
        mDoc->SetCurrentObject(this, kNoticeDragged);
    }
    return 1;
}

void WZText::OnPlanRelease(const CDrawContext& view, int /*code*/, CDC* dc, UINT /*flags*/, int, int)
{
    // Cleared first, so OnPlanDrag ignores any move that arrives while the words are being edited.
    mCreating = false;
    if (mCreatingMethod == 0) {
        DropObjectBeingMade(mDoc);
        return;
    }
    if (mCreatingMethod == kBoxText || mCreatingMethod == kTrigger) {
        GetBounds(view);
        if (mDoc != nullptr)
            mDoc->Services().ReleaseCapture();
        // The words are asked for at once: a box left without them is of no use to anyone.
        if (mDoc != nullptr && !mDoc->Services().EditText(mText)) {
            DropObjectBeingMade(mDoc);
            return;
        }
    }
    if (mCreatingMethod == kBoxText)
        PlaceBoxText(view, dc);
    GetBounds(view);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, kNoticeFinished);
}

// A click gets a box fitted to its text, while a dragged box keeps its size and may change the
// letters. For corners (5, 1) and (2, 4) the start becomes (2, 4) and the end (5, 1).
void WZText::PlaceBoxText(const CDrawContext& view, CDC* dc)
{
    // The box is dragged from its top-left corner; a box dragged the other way is put right.
    const WZVector3 a = mStart, b = mEnd;
    mStart = WZVector3(std::min(a.x, b.x), std::max(a.y, b.y), a.z);
    mEnd = WZVector3(std::max(a.x, b.x), std::min(a.y, b.y), a.z);
    if (mText.IsEmpty())
        mText = kNewBoxText;
    const double zoom = view.Zoom();
    // One side under two pixels is enough to count as a click: 0.5 wide at zoom 3 is 1.5 pixels.
    const bool clicked = mBoxWidth * zoom < 2.0 || mBoxHeight * zoom < 2.0;
    if (clicked) {
        if (dc != nullptr)
            FitBoxToText(view, *dc);
        else
            EstimateBox();
        return;
    }
    const double pixels = dc != nullptr ? SizeOnDevice(view, *dc) : static_cast<double>(mWidth) * zoom;
    // The second test catches a NaN, for which the comparison is false.
    if (pixels < kSmallestFontPixels || !std::isfinite(pixels))
        FitSizeToBox(view, dc);
}

void WZText::FitSizeToBox(const CDrawContext& view, CDC* dc)
{
    // Letters too small to read at this zoom would be drawn as a grey box: they take the size
    // that fills the box the user dragged instead.
    const WZVector3 start = mStart, end = mEnd;
    const double width = mBoxWidth, height = mBoxHeight;
    // Measured at about the size wanted, where the font's pixels are many enough to measure by.
    const int lines = 1 + static_cast<int>(std::count(mText.GetString(), mText.GetString() + mText.GetLength(), '\n'));
    // The height formula of EstimateBox turned round: two lines in a box 46 high give 46 / 2.3 =
    // 20.
    mWidth = static_cast<float>(height / (lines * 1.15));
    if (dc != nullptr)
        FitBoxToText(view, *dc);
    else
        EstimateBox();
    if (mBoxWidth > 1e-12 && mBoxHeight > 1e-12) {
        // The smaller ratio keeps the text inside both ways. Letters of 20 that measure 60 by 46
        // in a box of 30 by 46 get the factor 0.5 and become 10.
        const double factor = std::min(width / mBoxWidth, height / mBoxHeight);
        mWidth = static_cast<float>(static_cast<double>(mWidth) * factor);
    }
    // Measuring overwrote the box, so the one the user dragged is put back.
    mStart = start;
    mEnd = end;
    mBoxWidth = width;
    mBoxHeight = height;
}
