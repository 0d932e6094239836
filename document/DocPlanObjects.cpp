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

// Whether each object of a walk reaches the view: found in the first of the passes and kept for
// the others, as bounds do not change while the plan paints. Entries go by place in the walk and
// are found again for another object there.
class ReachMemo {
public:
    ReachMemo(const ViewCircle& circle, int view, INT_PTR objects) : mCircle(circle), mView(view)
    {
        mKnown.reserve(static_cast<size_t>(std::max<INT_PTR>(objects, 0)));
    }

    bool Reaches(const WZObject* object, int pass)
    {
        if (pass != mPass) {
            mPass = pass;
            mAt = 0;
        }
        if (mAt == mKnown.size())
            mKnown.push_back(Known{});
        Known& known = mKnown[mAt++];
        if (known.object == object)
            return known.reaches;
        WZSphere sphere;
        object->MergeBoundingSphere(&sphere);
        // An object without bounds yet is drawn rather than lost, and asked again.
        if (sphere.IsEmpty()) {
            known.object = nullptr;
            return true;
        }
        known.object = object;
        known.reaches = CircleReachesView(mCircle, mView, sphere.center, sphere.radius);
        return known.reaches;
    }

private:
    struct Known {
        const WZObject* object = nullptr;
        bool reaches = false;
    };
    const ViewCircle& mCircle;
    int mView;
    int mPass = -1;
    size_t mAt = 0;
    std::vector<Known> mKnown;
};

// One walk of a list per layer (or one for all), each repeated over the passes; draw decides per object.
template <class Draw>
void WalkInPasses(CDocInfo& doc, CDrawContext& view, const CObList& list, bool fivePass, Draw draw)
{
    const auto walk = [&](const WZLayer* only) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr && !doc.IsLocked();) {
            auto* object = static_cast<WZObject*>(list.GetNext(pos));
            if (only == nullptr || object->GetLayer() == only)
                draw(object);
        }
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
    const int direction = view.mViewDirection;
    const bool fivePass = mShowBallast;

    ReachMemo objects(circle, direction, mCurrentList->GetCount());
    qvx::PlanLineBatch lines(dc);
    WalkInPasses(*this, view, *mCurrentList, fivePass, [&](WZObject* object) {
        if (!objects.Reaches(object, view.mDrawingPass) || !LayerVisible(object, view) || object->IsPicked())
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
    ReachMemo selected(circle, direction, mSelection.GetCount());
    WalkInPasses(*this, view, mSelection, fivePass, [&](WZObject* object) {
        if (!selected.Reaches(object, view.mDrawingPass) || !LayerVisible(object, view) || object->IsPicked())
            return;
        const bool markedByLayer = mSortByLayer && object->IsSelected();
        object->DrawFeedback(view, markedByLayer ? kSelectedBitColour : highlight, dc);
        if (object->GetKind() == kTextKind)
            mTextHighlighted = true;
    });
    mSelectionPass = false;
    mDefaultPen.reset();
}
