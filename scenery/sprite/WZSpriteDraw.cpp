// WZSprite in the plan (a disc in the picture's colour with a tick), in 3D (a textured quad turned to
// the camera, drawn in the sorted see-through pass), placed with the mouse and edited in the data bar.

#include "scenery/sprite/WZSprite.h"

#include "scenery/sprite/DefaultSprites.h"

#include "foundation/ErrorCodes.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/OwnDisplayList.h"
#include "objects/PlanRect.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/CDC.h"
#include "render3d/TranslucentOrder.h"
#include "render3d/WZTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned int kSpriteValueNotValid = 5364;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Far outside the window the graphics coordinates would overflow.
constexpr long kPlanLimit = 20000;

enum SpriteRow : int { kSpriteRowName = 0, kSpriteRowLayer, kSpriteRowX, kSpriteRowY, kSpriteRowZ, kSpriteRowCount };

struct SpriteRowInfo {
    const char* caption;
    int icon;
};

constexpr SpriteRowInfo kSpriteRowInfo[kSpriteRowCount] = {
    {"Name", 0}, {"Layer", 24}, {"X", 8}, {"Y", 9}, {"Z", 10},
};

} // namespace

void WZSprite::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    UpdateBox();
    const POINT a = view.WorldToPlan(mStart), b = view.WorldToPlan(mEnd);
    mScreenRect = Normalised(RECT{a.x, a.y, b.x, b.y});
    mPaintRect = RECT{mScreenRect.left - 10, mScreenRect.top - 10, mScreenRect.right + 22, mScreenRect.bottom + 10};
    if (mDoc == nullptr || !mDoc->mIn3DMode) {
        mCenter = mPosition;
        mRadius = WZVector3::Distance(mStart, mEnd) / 4.0;
        mRadiusSq = mRadius * mRadius;
    }
    mMid = mPosition;
}

int WZSprite::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || view.mViewMode == 5 || IsTemplate())
        return 0;
    GetBounds(view);
    const POINT scroll = view.mScrollOrigin;
    const RECT r{mScreenRect.left - scroll.x, mScreenRect.top - scroll.y, mScreenRect.right - scroll.x,
                 mScreenRect.bottom - scroll.y};
    if (std::max({std::labs(r.left), std::labs(r.top), std::labs(r.right), std::labs(r.bottom)}) > kPlanLimit)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previousPen = dc->SelectObject(pen != nullptr ? pen : &own);
    WZTexture* picture = Picture();
    const COLORREF colour = picture != nullptr ? static_cast<COLORREF>(picture->AverageColor()) : kNoPictureColour;
    if (IsEditHighlighted() || dc->GetROP2() == R2_XORPEN || dc->GetROP2() == R2_NOT) {
        // Dragging: the outline only, so drawing twice erases.
        CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(&r);
        dc->SelectObject(previousBrush);
    } else {
        CBrush fill(AdjustColor(view, colour) & 0xFFFFFF);
        CBrush* previousBrush = dc->SelectObject(&fill);
        dc->Ellipse(&r);
        dc->SelectObject(previousBrush);
    }
    // The tick is measured in pixels: the plan's logical units are finer.
    const POINT centre = view.WorldToPlan(mPosition);
    RECT marker;
    LONG tick = view.mOffScreen ? 1 : kTickPixels;
    if (!view.mOffScreen && view.MarkerRectToLogical(centre, kTickPixels / 2, marker))
        tick = std::labs(marker.right - marker.left);
    view.DrawLine2D(dc, centre.x, centre.y, centre.x + tick, centre.y);
    dc->SelectObject(previousPen);
    return 1;
}

void WZSprite::DrawBillboard(bool textured)
{
    WZTexture* picture = Picture();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glColor4ub(255, 255, 255, 255);
    glNormal3d(0.2, 0.0, 1.0);
    glPushMatrix();
    glScaled(1.0, mWidth / 2.0, mBillboardTop[2] - mBillboardBase[2]);
    // The picture fills the lower left of its power-of-two pixel block.
    const double s = textured && picture->mWidth > 0 ? static_cast<double>(picture->mImageWidth) / picture->mWidth : 1.0;
    const double t = textured && picture->mHeight > 0 ? static_cast<double>(picture->mImageHeight) / picture->mHeight : 1.0;
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex3d(0.0, -1.0, 0.0);
    glTexCoord2d(s, 0.0);
    glVertex3d(0.0, 1.0, 0.0);
    glTexCoord2d(s, t);
    glVertex3d(0.0, 1.0, 1.0);
    glTexCoord2d(0.0, t);
    glVertex3d(0.0, -1.0, 1.0);
    glEnd();
    glPopMatrix();
}

void WZSprite::Draw3D(CDrawContext& view, int /*mode*/, COLORREF /*colour*/)
{
    if (view.mViewMode == 5)
        return;
    // The opaque pass queues the sprite: it is drawn, sorted by depth, after everything else.
    if (!view.mDeferredSwitch && !view.mPicking) {
        QueueTransparent(view);
        return;
    }
    glPushMatrix();
    glTranslated(mBillboardBase[0], mBillboardBase[1], mBillboardBase[2]);
    const double bearing = std::atan2(view.mEyePoint.y - mBillboardBase[1], view.mEyePoint.x - mBillboardBase[0]);
    glRotated(bearing * kDegreesPerRadian, 0.0, 0.0, 1.0);
    // The turn toward the camera and the picture stay outside the list: the list holds the quad alone.
    // Plants of one picture drawn one after another in the see-through pass leave it on for each other:
    // switching texturing off and on for each costs more than drawing the plant.
    WZTexture* picture = Picture();
    const unsigned int name = picture != nullptr ? picture->GetGLName() : 0;
    const bool repeat = name != 0 && mTextureRef->mRepeat != 0;
    const bool found = qvx::view3d::TextureLeftOnFor(*this, name, repeat);
    if (!found)
        qvx::view3d::EndTextureLeftOn();
    if (name != 0 && !found) {
        mTextureRef->Bind(view, false);
        glEnable(GL_TEXTURE_2D);
    }
    qvx::DrawThroughOwnList(*this, view, [&] { DrawBillboard(name != 0); });
    if (name != 0 && !qvx::view3d::LeaveTextureOn(*this, name, repeat)) {
        mTextureRef->Unbind(view);
        glDisable(GL_TEXTURE_2D);
    }
    glPopMatrix();
}

int WZSprite::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
        // The entry's method (Oak, Birch ...) names the ready-made sprite placed.
        const WZToolSet* tools = mDoc->Tools();
        const WZTool* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
        const WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
        if (entry != nullptr && entry->GetMethodId() == qvx::kKindSprite)
            qvx::ApplyDefaultSprite(*this, entry->GetSubItem());
    }
    mFlags2 &= static_cast<unsigned short>(~qvx::kFlag2FeedbackDrawn);
    return OnPlanDrag(view, code, dc, flags, x, y);
}

int WZSprite::OnPlanDrag(const CDrawContext& view, int /*code*/, CDC* dc, UINT /*flags*/, int x, int y)
{
    if (dc != nullptr && (mFlags2 & qvx::kFlag2FeedbackDrawn))
        DrawFeedback(view, sFeedbackColour, dc);
    const WZVector3 at = view.ToolPointToWorld(x, y);
    WZVector3 foot(at.x, at.y, mLayer != nullptr ? mLayer->mDefaultElevation : 0.0);
    const bool alt = mDoc != nullptr && mDoc->Services().IsAltHeld();
    if (alt) {
        // With object snapping the sprite stands on what is under the mouse; on nothing it stays.
        WZObject* under = mDoc->FindObjectAt(view, WZVector3(at.x, at.y, 0.0));
        if (under == nullptr) {
            mDoc->Services().Beep();
            mDoc->Services().ReleaseCapture();
            return 0;
        }
        under->ProjectPixelOntoObject(view, foot, view.ToolPointToPlan(x, y));
    } else {
        RoundToGrid(foot);
    }
    PlaceAt(foot);
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(mStart);
        mDoc->SetCurrentObject(this, 70);
    }
    GetBounds(view);
    if (dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    mFlags2 |= qvx::kFlag2FeedbackDrawn;
    return 1;
}

void WZSprite::OnPlanRelease(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int, int)
{
    GetBounds(view);
    if (mDoc != nullptr)
        mDoc->Services().RefreshDataBar(70, CString());
}

int WZSprite::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= kSpriteRowCount)
        return qvx::kErrNotFound;
    text = kSpriteRowInfo[row].caption;
    rowKind = kSpriteRowInfo[row].icon;
    readOnly = !IsPropertyEditable(row, 0);
    const WZVector3 shift = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    switch (row) {
    case kSpriteRowName: value = mName; break;
    case kSpriteRowLayer: value = mLayer != nullptr ? mLayer->mName : CString(); break;
    case kSpriteRowX: value = length(mStart.x + shift.x); break;
    case kSpriteRowY: value = length(mStart.y + shift.y); break;
    default: value = length(mStart.z + shift.z); break;
    }
    return 0;
}

int WZSprite::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || row >= kSpriteRowCount || text.IsEmpty())
        return 0;
    double v = 0.0;
    if (mDoc == nullptr || !mDoc->ParseLength(text, v) || !std::isfinite(v)) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kSpriteValueNotValid, MB_OK);
        return 0;
    }
    const WZVector3 shift = mDoc->mGridOrigin + mDoc->mDisplayOffset;
    WZVector3 move;
    if (row == kSpriteRowX)
        move.x = v - shift.x - mStart.x;
    else if (row == kSpriteRowY)
        move.y = v - shift.y - mStart.y;
    else
        move.z = v - shift.z - mStart.z;
    Translate(move);
    MarkDisplayListStale();
    RefreshPlanBounds();
    return 1;
}
