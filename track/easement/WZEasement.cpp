// WZEasement: the cut-and-fill record, the start handle and the property sheet of easements.

#include "track/easement/WZEasement.h"

#include "objects/WZLayer.h"
#include "platform/gdi/CDC.h"
#include "track/TrackDataPage.h"
#include "track/TrackDocument.h"

#include <cmath>

void WZEasement::ForgetCutAndFill(WZCutAndFill* record)
{
    if (mCutAndFill != record)
        return;
    WZCutAndFill* current = qvx::track::CurrentCutAndFill(mDoc);
    // The current record may be the very one being forgotten; null is stored then, so no pointer
    // to it stays here.
    mCutAndFill = current != record ? current : nullptr;
}

void WZEasement::TakeNewObjectLook(IDocumentModel* doc, int maxStyle)
{
    if (doc == nullptr)
        return;
    // New easements look like the toolkit's spiral.
    const WZObject* prototype = qvx::track::TemplateOf(doc, qvx::kKindSpiral);
    mStyle = prototype != nullptr ? static_cast<BYTE>(prototype->GetStyleIndex()) : 0;
    // A style out of range becomes 0, not the nearest allowed one: with a maxStyle of 4, both 5
    // and -1 (255 as a byte) give 0.
    if (mStyle > maxStyle)
        mStyle = 0;
    if (doc->mCurrentLayer != nullptr)
        SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
    mCutAndFill = qvx::track::CurrentCutAndFill(doc);
}

int WZEasement::CutAndFillNumberOf() const
{
    const WZCutAndFill* record = mCutAndFill;
    // The fallback is used for the answer only; mCutAndFill stays null.
    if (record == nullptr && mDoc != nullptr)
        record = mDoc->FirstCutAndFill();
    if (record == nullptr || mDoc == nullptr)
        return 0;
    // The number keeps its low 16 bits with their sign, so 40000 comes out as -25536.
    return static_cast<short>(mDoc->CutAndFillNumber(record));
}

void WZEasement::CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    mHandle = std::make_unique<WZHandle>(mDoc);
    mHandle->mStart = mHandle->mEnd = GetStartPoint();
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, 70);
}

void WZEasement::DragHandle(const CDrawContext& view, CDC* dc, const WZVector3& p)
{
    // White drawn twice in XOR mode cancels out, so this first drawing must come before the start
    // moves: it wipes the feedback of the last step, and the one at the end shows the new.
    if (dc != nullptr) {
        dc->SetROP2(R2_XORPEN);
        DrawFeedback(view, RGB(255, 255, 255), dc);
    }
    const double s0 = StartLengthOf();
    // The search runs with the start at the origin, so the present trim does not limit it; s0 is
    // kept to put the start back when the found point is too near the end.
    SetStartLengthTo(0.0);
    double s = 0.0;
    const WZVector3 nearest = NearestOnCurve(p, s);
    SetStartLengthTo(StartTooNearEnd(WZVector3::Distance(nearest, mEnd)) ? s0 : s);
    const WZVector3 start = GetStartPoint();
    if (mHandle != nullptr)
        mHandle->mStart = mHandle->mEnd = start;
    const double zoom = view.Zoom();
    mStartPlan = POINT{static_cast<LONG>(std::lround(zoom * start.x)), static_cast<LONG>(std::lround(zoom * start.y))};
    GetBounds(view);
    if (dc != nullptr) {
        DrawFeedback(view, RGB(255, 255, 255), dc);
        dc->SetROP2(R2_COPYPEN);
    }
}

int WZEasement::ShowProperties(CPropertySheet* sheet)
{
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (sheet == nullptr)
        return IDCANCEL;
    // This function owns the page and the sheet holds a plain pointer to it, so the page must
    // outlive DoModal and be removed before it is destroyed on return.
    const std::unique_ptr<CTrackDataPage> page = MakeDataPage(doc);
    sheet->AddPage(page.get());
    WZObject::ShowProperties(sheet);
    const int result = static_cast<int>(sheet->DoModal());
    sheet->RemovePage(page.get());
    return result;
}
