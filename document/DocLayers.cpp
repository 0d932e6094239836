// Layer and cut-and-fill lists, and the disabled print pages.

#include "document/CDocInfo.h"

#include "foundation/ErrorCodes.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <algorithm>

namespace {

// The lowest number no entry of the list carries.
template <class Record>
short LowestFreeNumber(const CObList& list)
{
    // Starts at 0 and restarts the walk after each clash, because the list is in no number order.
    // With entries 1, 0 the first pass steps past the 1, meets the 0 and raises the candidate to
    // 1; the second pass meets the 1 and raises it to 2; the third finds no clash and 2 is
    // returned. An empty list gives 0.
    short candidate = 0;
    bool clash = true;
    while (clash) {
        clash = false;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const Record* r = static_cast<const Record*>(list.GetNext(pos));
            if (r != nullptr && r->mNumber == candidate) {
                ++candidate;
                clash = true;
                break;
            }
        }
    }
    return candidate;
}

} // namespace

// Hands back the layer that was current so that a caller can restore it. Null is accepted and
// leaves the document without a current layer.
WZLayer* CDocInfo::SetCurrentLayer(WZLayer* layer)
{
    WZLayer* previous = mCurrentLayer;
    // The old flag is cleared before the new one is set; in the other order, passing the layer
    // that is already current would leave its flag at 0.
    if (previous != nullptr)
        previous->mIsCurrent = 0;
    mCurrentLayer = layer;
    if (layer != nullptr)
        layer->mIsCurrent = 1;
    return previous;
}

// Puts the layer behind `after`, or at the tail when `after` is null or not in the list. The
// result is the layer's number; 0 comes back for a null layer but is also a valid number, since
// numbering starts there.
int CDocInfo::AddLayer(WZLayer* after, WZLayer* layer, bool assignNumber)
{
    if (layer == nullptr)
        return 0;
    // The number is chosen before the layer joins the list, so the value it happens to carry does
    // not count as taken. Without assignNumber it keeps its own number, and no check is made that
    // this is unique.
    if (assignNumber)
        layer->mNumber = LowestFreeNumber<WZLayer>(mLayers);
    layer->mDocument = this;
    POSITION at = after ? mLayers.Find(after) : nullptr;
    if (at != nullptr)
        mLayers.InsertAfter(at, layer);
    else
        mLayers.AddTail(layer);
    return layer->mNumber;
}

WZLayer* CDocInfo::RemoveLayer(WZLayer* layer)
{
    // A layer that holds objects is refused. The test reads the stored count that
    // CountLayerContents refills, so it is as current as that tally.
    if (layer == nullptr || layer->mObjectCount > 0)
        return nullptr;
    POSITION at = mLayers.Find(layer);
    if (at == nullptr)
        return nullptr;
    for (POSITION pos = mLayerSets.GetHeadPosition(); pos != nullptr;) {
        CLayerList* set = static_cast<CLayerList*>(mLayerSets.GetNext(pos));
        // Permanent sets keep the number of a deleted layer; the other sets lose each occurrence
        // of it.
        if (set->mPermanent)
            continue;
        auto& numbers = set->mLayerNumbers;
        numbers.erase(std::remove(numbers.begin(), numbers.end(), static_cast<int>(layer->mNumber)), numbers.end());
    }
    // Taken out before a new current layer is picked, so that the head chosen below cannot be the
    // layer about to be deleted.
    mLayers.RemoveAt(at);
    if (mCurrentLayer == layer)
        mCurrentLayer = mLayers.IsEmpty() ? nullptr : static_cast<WZLayer*>(mLayers.GetHead());
    delete layer;
    return layer;
}

// Frees the number that layer sets use as their separator: a layer carrying it could not be told
// from a separator in a set's number list.
void CDocInfo::RenumberSeparatorLayers()
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        // The layer still carries the separator value while the free number is sought, so the
        // search counts that value as taken and cannot hand it back.
        if (layer->mNumber == CLayerList::kLayerSetSeparator)
            layer->mNumber = LowestFreeNumber<WZLayer>(mLayers);
    }
}

// Swaps the layer with its predecessor by taking out its node and inserting the same pointer
// again. The head layer and a layer not in the list stay as they are.
void CDocInfo::MoveLayerUp(WZLayer* layer)
{
    POSITION at = mLayers.Find(layer);
    if (at == nullptr)
        return;
    POSITION previous = at;
    // GetPrev moves the position it is given, hence the copy: `at` must still name the layer's own
    // node. At the head the copy becomes null.
    mLayers.GetPrev(previous);
    if (previous == nullptr)
        return;
    mLayers.RemoveAt(at);
    mLayers.InsertBefore(previous, layer);
}

void CDocInfo::MoveLayerDown(WZLayer* layer)
{
    POSITION at = mLayers.Find(layer);
    if (at == nullptr)
        return;
    POSITION next = at;
    mLayers.GetNext(next);
    if (next == nullptr)
        return;
    // The layer stands in the list twice for a moment. RemoveAt works on the position and not on
    // the pointer, so it is the old node that goes.
    mLayers.InsertAfter(next, layer);
    mLayers.RemoveAt(at);
}

// Takes the first layer in list order that is visible and not frozen; with
// mOnlyCurrentLayerEditable set, only the current layer can pass. When none passes, the current
// layer is the answer even if it is hidden, frozen or null, so callers cannot take the result as
// proof that it may be edited.
WZLayer* CDocInfo::GetFirstEditableLayer() const
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        if (!layer->mFrozen && layer->mVisible && (!mOnlyCurrentLayerEditable || layer == mCurrentLayer))
            return layer;
    }
    return mCurrentLayer;
}

// Rebuilds each layer's object count and length totals from the current object list. It is more
// than a count: an object without a layer is moved to the current one on the way. The result is
// the number of objects visited, with or without a layer.
int CDocInfo::CountLayerContents()
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        layer->mObjectCount = 0;
        layer->mTotalTrackLength = layer->mTotalPartLength = 0.0;
    }
    int visited = 0;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (object->GetLayer() == nullptr)
            object->SetLayer(mCurrentLayer, TRUE);
        // Asked again after the assignment, since the object still has no layer when there is no
        // current one.
        if (WZLayer* layer = object->GetLayer()) {
            ++layer->mObjectCount;
            layer->mTotalTrackLength += object->GetTrackLength();
            layer->mTotalPartLength += object->GetPartLength();
        }
        ++visited;
    }
    return visited;
}

// Scales the ballast sizes of the layers in place and carries the ballast texture along, so that
// the pattern keeps its fit on the resized ballast.
void CDocInfo::ScaleLayers(double factor)
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        for (double* d : {&layer->mBallastInnerWidth, &layer->mBallastOuterWidth, &layer->mBallastHeight,
                          &layer->mLowerBallastInnerWidth, &layer->mLowerBallastOuterWidth, &layer->mLowerBallastHeight})
            *d *= factor;
        if (WZTextureRef* t = layer->mBallastTexture.get()) {
            const double o[3] = {mOrigin3D.x, mOrigin3D.y, mOrigin3D.z};
            // The texture origin moves towards or away from the document's 3D origin. With that
            // origin at 10, a texture origin at 14 and a factor of 0.5, it lands on 10 + 0.5 * 4 =
            // 12.
            for (int i = 0; i < 3; ++i)
                t->mOrigin[i] = o[i] + factor * (t->mOrigin[i] - o[i]);
            // The plane vectors shrink as distances grow, so their product stays the same: a
            // distance of 4 with a weight of 1 becomes 2 with a weight of 2 at factor 0.5. A zero
            // factor has no inverse, so the planes are then left alone.
            if (factor != 0.0) {
                for (int i = 0; i < 3; ++i) {
                    t->mPlaneS[i] /= factor;
                    t->mPlaneT[i] /= factor;
                }
            }
        }
    }
}

// The user's answer lasts for the whole paste while the names and waiting objects last for one
// record, hence two reset methods. Call this once per paste and BeginPastedRecord before each
// record.
void CDocInfo::BeginPaste()
{
    BeginPastedRecord();
    mCreateMissingLayers = false;
    mPasteQuestionAsked = false;
}

void CDocInfo::BeginPastedRecord()
{
    mPasteLayerName.Empty();
    mPasteSeveralLayers = false;
    // The entries are plain object pointers. Dropping them here keeps a later question from moving
    // objects of an earlier record.
    mPasteWaiting.clear();
}

WZLayer* CDocInfo::MakePastedLayer(const CString& name)
{
    // Looking the name up first means that several waiting objects with one missing name share a
    // single new layer.
    if (WZLayer* found = FindLayerByName(name))
        return found;
    auto* layer = new WZLayer(this);
    layer->mName = name;
    AddLayer(nullptr, layer, true);
    return layer;
}

// The question is about a group whose members came from several layers: objects of one layer go to
// theirs, or to the current layer when this plan has none of that name. Every missing layer is made
// once the user agreed, those of the record's objects placed before the question too.
WZLayer* CDocInfo::LayerForPaste(const CString& name, WZObject& object)
{
    if (name.IsEmpty())
        return mCurrentLayer;
    // Example with missing layers A and B: an object of A goes to the current layer and is noted
    // as waiting. An object of B then reveals a second name and the question is asked. On OK, A is
    // made and the waiting object moved there, then B is made for this one; otherwise both stay on
    // the current layer.
    WZLayer* found = FindLayerByName(name);
    if (mPasteLayerName.IsEmpty())
        mPasteLayerName = name;
    else if (!(mPasteLayerName == name))
        mPasteSeveralLayers = true;
    if (mPasteSeveralLayers && !mPasteQuestionAsked) {
        mPasteQuestionAsked = true;
        mCreateMissingLayers = AskMultiLayerPaste() == IDOK;
        if (mCreateMissingLayers)
            for (const auto& [waiting, layerName] : mPasteWaiting)
                waiting->SetLayer(MakePastedLayer(layerName), FALSE);
        mPasteWaiting.clear();
    }
    if (found == nullptr && mCreateMissingLayers)
        return MakePastedLayer(name);
    // Noted only while the question is still open. Once it has been answered, a missing layer is
    // either made at once or replaced by the current one.
    if (found == nullptr && !mPasteQuestionAsked)
        mPasteWaiting.emplace_back(&object, name);
    return found ? found : mCurrentLayer;
}

int CDocInfo::AddCutAndFill(WZCutAndFill* record, bool assignNumber)
{
    if (record == nullptr)
        return 0;
    // Numbered before it is added, as in AddLayer, so the record's old number does not block
    // itself.
    if (assignNumber)
        record->mNumber = LowestFreeNumber<WZCutAndFill>(mCutAndFills);
    record->mDocument = this;
    mCutAndFills.AddTail(record);
    return record->mNumber;
}

WZCutAndFill* CDocInfo::FindCutAndFill(int number) const
{
    for (POSITION pos = mCutAndFills.GetHeadPosition(); pos != nullptr;) {
        WZCutAndFill* r = static_cast<WZCutAndFill*>(mCutAndFills.GetNext(pos));
        if (r->mNumber == number)
            return r;
    }
    return nullptr;
}

WZCutAndFill* CDocInfo::FirstCutAndFill() const
{
    return mCutAndFills.IsEmpty() ? nullptr : static_cast<WZCutAndFill*>(mCutAndFills.GetHead());
}

// Starts a walk that GetNextCutAndFill continues. The position is kept in the document, so there
// can be one such walk at a time: starting another moves the cursor of the first.
WZCutAndFill* CDocInfo::GetFirstCutAndFill()
{
    mCutAndFillCursor = mCutAndFills.GetHeadPosition();
    return GetNextCutAndFill();
}

WZCutAndFill* CDocInfo::GetNextCutAndFill()
{
    if (mCutAndFillCursor == nullptr)
        return nullptr;
    // GetNext moves the cursor beyond the record it returns, so null on the following call means
    // the end was reached.
    return static_cast<WZCutAndFill*>(mCutAndFills.GetNext(mCutAndFillCursor));
}

// The record is unlinked, dropped from whatever refers to it and replaced as the current one
// before it is deleted. A record that is not in the list gives kErrNotPresent and is not deleted.
int CDocInfo::RemoveCutAndFill(WZCutAndFill* record)
{
    POSITION at = mCutAndFills.Find(record);
    if (at == nullptr)
        return qvx::kErrNotPresent;
    mCutAndFills.RemoveAt(at);
    ForgetCutAndFillEverywhere(record);
    if (mCurrentCutAndFill == record)
        mCurrentCutAndFill = mCutAndFills.IsEmpty() ? nullptr : static_cast<WZCutAndFill*>(mCutAndFills.GetHead());
    delete record;
    return 0;
}

WZCutAndFill* CDocInfo::SetCurrentCutAndFill(WZCutAndFill* record)
{
    WZCutAndFill* previous = mCurrentCutAndFill;
    mCurrentCutAndFill = record;
    return previous;
}

// ------------------------------------------------------------------------------------------- print pages

bool CDocInfo::IsPageDisabled(int page, bool byNumber) const
{
    int number = page;
    if (!byNumber) {
        // The clamp keeps the index into the row and column tables between 0 and 5, whatever view
        // direction is stored.
        const int d = std::clamp(mViewDirection, 0, 5);
        const int rows = mPrintPageRows[d];
        const int columns = mPrintPageColumns[d];
        // An empty layout or a page below 1 counts as enabled; the test also keeps the division by
        // rows from meeting zero.
        if (rows <= 0 || columns <= 0 || page <= 0)
            return false;
        // With 2 rows and 3 columns, page 2 is the second row of the first column: (1 % 2) * 3 + 1
        // / 2 + 1 = 4. Page 3 starts the second column: (2 % 2) * 3 + 2 / 2 + 1 = 2.
        number = ((page - 1) % rows) * columns + (page - 1) / rows + 1;
    }
    return std::find(mDisabledPages.begin(), mDisabledPages.end(), number) != mDisabledPages.end();
}

void CDocInfo::DisablePage(int page)
{
    if (std::find(mDisabledPages.begin(), mDisabledPages.end(), page) == mDisabledPages.end())
        mDisabledPages.push_back(page);
}

// Removes the number if present and adds it if not; an unchanged size after the removal shows that
// it was absent. The number is the stored row-by-row one, with no conversion.
void CDocInfo::TogglePageDisabled(int page)
{
    const size_t before = mDisabledPages.size();
    mDisabledPages.remove(page);
    if (mDisabledPages.size() == before)
        mDisabledPages.push_back(page);
}

void CDocInfo::TrimDisabledPages(int pageCount)
{
    // The page equal to pageCount is kept: with 6 pages, 6 stays and 7 goes.
    mDisabledPages.remove_if([pageCount](int page) { return page > pageCount; });
}
