// The object passes of a plan paint: what is drawn, in which order and pass, and the selection
// highlighted over it.

#include "document/CDocInfo.h"

#include "document/Housekeeping.h"
#include "foundation/PlanProjection.h"
#include "objects/PlanLineBatch.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kQuestionableModePen = RGB(180, 180, 180);
constexpr COLORREF kConnectingColour = RGB(240, 0, 240);
constexpr COLORREF kSelectBusyColour = RGB(255, 0, 0);
constexpr COLORREF kSelectionColour = RGB(0, 210, 255);
constexpr int kTextKind = 6;

// The overview map leaves out the layers not included in it.
bool LayerVisible(const WZObject* object, const CDrawContext& view)
{
    const WZLayer* layer = object->GetLayer();
    if (layer == nullptr)
        return true;
    return layer->mVisible != 0 && (!view.mPreviewB || layer->mInDocumentMap);
}

// The visible rectangle in plan metres, widened on every side by a margin well over the rounding of
// any point to its pixel (a fiftieth of its size, and at least 200 logical units).
ViewBox WidenedViewBox(const RECT& visible, double zoom, int direction)
{
    const double left = std::min(visible.left, visible.right), right = std::max(visible.left, visible.right);
    const double top = std::min(visible.top, visible.bottom), bottom = std::max(visible.top, visible.bottom);
    const double marginX = std::max(0.02 * (right - left), 200.0);
    const double marginY = std::max(0.02 * (bottom - top), 200.0);
    return ViewBoundingBox((left - marginX) / zoom, (top - marginY) / zoom, (right + marginX) / zoom,
                           (bottom + marginY) / zoom, direction);
}

// The objects of a list that reach the view, in list order: found in one walk before the passes, so
// that each pass and layer walks these few instead of the whole list (bounds do not change while the
// plan paints). An object without bounds yet is kept and asked again in each pass, as drawing it in
// an earlier pass may have given it bounds.
class ReachingObjects {
public:
    ReachingObjects(const CDocInfo& doc, const CObList& list, const ViewCircle& circle, const ViewBox& box, int view)
        : mCircle(circle), mBox(box), mView(view)
    {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr && !doc.IsLocked();) {
            auto* object = static_cast<WZObject*>(list.GetNext(pos));
            WZSphere sphere;
            object->MergeBoundingSphere(&sphere);
            if (sphere.IsEmpty())
                mObjects.push_back(Entry{object, true});
            else if (Reaches(sphere))
                mObjects.push_back(Entry{object, false});
        }
    }

    template <class Visit>
    void ForEach(const WZLayer* only, Visit visit) const
    {
        for (const Entry& entry : mObjects) {
            if (only != nullptr && entry.object->GetLayer() != only)
                continue;
            if (entry.unbounded && !StillReaches(entry.object))
                continue;
            visit(entry.object);
        }
    }

private:
    struct Entry {
        WZObject* object;
        bool unbounded;
    };

    bool Reaches(const WZSphere& sphere) const
    {
        return CircleReachesView(mCircle, mView, sphere.center, sphere.radius) &&
               BoxReachesView(mBox, mView, sphere.center, sphere.radius);
    }
    bool StillReaches(const WZObject* object) const
    {
        WZSphere sphere;
        object->MergeBoundingSphere(&sphere);
        return sphere.IsEmpty() || Reaches(sphere);
    }

    const ViewCircle& mCircle;
    const ViewBox& mBox;
    int mView;
    std::vector<Entry> mObjects;
};

// One walk of the reaching objects per layer (or one for all), each repeated over the passes; draw
// decides per object.
template <class Draw>
void WalkInPasses(CDocInfo& doc, CDrawContext& view, const ReachingObjects& objects, bool fivePass, Draw draw)
{
    const auto walk = [&](const WZLayer* only) {
        objects.ForEach(only, [&](WZObject* object) {
            if (!doc.IsLocked())
                draw(object);
        });
    };
    const auto passes = [&](const WZLayer* only) {
        if (!fivePass) {
            walk(only);
            return;
        }
        for (int pass = 5; pass >= 1; --pass) {
            if (only != nullptr && !only->ShowsInPass(pass))
                continue;
            view.mDrawingPass = pass;
            walk(only);
        }
        view.mDrawingPass = 0;
    };
    if (!doc.mSortByLayer) {
        passes(nullptr);
        return;
    }
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr;)
        passes(static_cast<const WZLayer*>(doc.mLayers.GetNext(pos)));
}

} // namespace

COLORREF CDocInfo::SelectionHighlightColour() const
{
    const WZTool* connect = mToolSet != nullptr ? mToolSet->ToolOfKind(qvx::kToolConnect) : nullptr;
    const WZTool* select = mToolSet != nullptr ? mToolSet->ToolOfKind(qvx::kToolSelect) : nullptr;
    // A connect tool without a current entry counts as absent.
    const WZPrototypeObject* entry = connect != nullptr ? connect->GetCurrentPrototype() : nullptr;
    const bool connecting =
        entry != nullptr && connect->IsBusy() && (entry->GetMethodId() == 18 || entry->GetMethodId() == 19);
    if (!mSecondaryObjects.IsEmpty() || connecting)
        return kConnectingColour;
    return select != nullptr && select->IsBusy() ? kSelectBusyColour : kSelectionColour;
}

void CDocInfo::DrawPlanObjects(CDrawContext& view, CDC* dc)
{
    if (dc == nullptr || mCurrentList == nullptr)
        return;
    COLORREF penColour = kQuestionableModePen;
    if (mColorMode != 5) {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        penColour = prefs != nullptr ? prefs->mRailroadTieColor : RGB(119, 61, 2);
        if (mColorMode == 0)
            penColour = qvx::ColorToGray(penColour);
    }
    const bool wide = view.mPrinting || mNativeLineWidths2D;
    mDefaultPen = std::make_unique<CPen>(PS_SOLID, wide ? view.mPrintMinPenWidth : 0, penColour);

    const double zoom = view.Zoom();
    const ViewCircle circle =
        ViewBoundingCircle(mVisibleLogical.left / zoom, mVisibleLogical.top / zoom, mVisibleLogical.right / zoom,
                           mVisibleLogical.bottom / zoom, view.mViewDirection);
    const ViewBox box = WidenedViewBox(mVisibleLogical, zoom, view.mViewDirection);
    const int direction = view.mViewDirection;
    const bool fivePass = mShowBallast;

    const ReachingObjects objects(*this, *mCurrentList, circle, box, direction);
    qvx::PlanLineBatch lines(dc);
    WalkInPasses(*this, view, objects, fivePass, [&](WZObject* object) {
        if (!LayerVisible(object, view) || object->IsPicked())
            return;
        if (!lines.Take(*object, view))
            object->Draw2D(view, nullptr, dc);
    });
    lines.Flush();

    // A printout shows objects in their own colours, chosen or not.
    if (view.mPrinting) {
        mDefaultPen.reset();
        return;
    }
    const COLORREF highlight = SelectionHighlightColour();
    mSelectionPass = true;
    const ReachingObjects selected(*this, mSelection, circle, box, direction);
    WalkInPasses(*this, view, selected, fivePass, [&](WZObject* object) {
        if (!LayerVisible(object, view) || object->IsPicked())
            return;
        const bool markedByLayer = mSortByLayer && object->IsSelected();
        object->DrawFeedback(view, markedByLayer ? kSelectedBitColour : highlight, dc);
        if (object->GetKind() == kTextKind)
            mTextHighlighted = true;
    });
    mSelectionPass = false;
    mDefaultPen.reset();
}
