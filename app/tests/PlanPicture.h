#pragma once
// The plan of a started program's document painted off the screen into a bitmap of its own, as the
// view paints it: what the plan-view tests and benchmarks share.

#include "app/planview/QvxView.h"
#include "document/CDocInfo.h"
#include "foundation/WZVector3.h"
#include "objects/DrawContext.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/DC.h"

#include <cstdint>
#include <vector>

namespace qvx::test {

class PlanPicture {
public:
    PlanPicture(CDocInfo& doc, CQvxView& view, int width, int height)
        : mDoc(doc), mView(view), mWidth(width), mHeight(height)
    {
        mDc.CreateCompatibleDC(nullptr);
        mScreen.Attach(CreateScreenIC());
        mBitmap.CreateCompatibleBitmap(&mScreen, width, height);
        mOld = mDc.SelectObject(&mBitmap);
    }
    ~PlanPicture() { mDc.SelectObject(mOld); }
    PlanPicture(const PlanPicture&) = delete;
    PlanPicture& operator=(const PlanPicture&) = delete;

    // The document's zoom and the plan point at the window's top left, the view left as it was.
    void SetMapping(double zoom, const WZVector3& topLeft)
    {
        mDoc.SetZoom(zoom);
        mDoc.mScrollOrigin = POINT{static_cast<LONG>(topLeft.x * zoom), static_cast<LONG>(topLeft.y * zoom)};
        mDoc.RecomputeExtents(FALSE);
    }
    // The same, taken by the view's own mapping as a zoom command leaves it.
    void ShowAt(double zoom, const WZVector3& topLeft)
    {
        SetMapping(zoom, topLeft);
        mView.ShowAt(mDoc.mZoom, CPoint(mDoc.mScrollOrigin));
    }
    // White, then the plan over it.
    void Paint()
    {
        mDc.SetMapMode(MM_TEXT);
        mDc.FillSolidRect(0, 0, mWidth, mHeight, RGB(255, 255, 255));
        mView.OnPrepareDC(&mDc);
        CDrawContext context;
        context.mZoom = mDoc.mZoom;
        context.mViewDirection = mDoc.mViewDirection;
        context.mScrollOrigin = mDoc.mScrollOrigin;
        context.mOffScreen = true;
        DrawPlan(&mDc, mDoc, context, nullptr, false, false);
    }

    struct Summary {
        uint64_t checksum = 0;
        int inked = 0;
    };
    // FNV-1a over the colours of the last paint, and how many pixels are not white.
    Summary Summarise()
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
        mBitmap.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data());
        Summary summary{1469598103934665603ULL, 0};
        for (uint32_t pixel : pixels) {
            summary.checksum = (summary.checksum ^ (pixel & 0xFFFFFF)) * 1099511628211ULL;
            summary.inked += (pixel & 0xFFFFFF) != 0xFFFFFF;
        }
        return summary;
    }

private:
    CDocInfo& mDoc;
    CQvxView& mView;
    int mWidth;
    int mHeight;
    CDC mDc;
    CDC mScreen;
    CBitmap mBitmap;
    CBitmap* mOld = nullptr;
};

} // namespace qvx::test
