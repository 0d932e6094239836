// WZPolygon: construction, copies, members and the linked groups.

#include "track/polygon/WZPolygon.h"

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroup.h"
#include "objects/WZTextureRef.h"
#include "track/polygon/GroupPolygonOps.h"
#include "track/polygon/PolygonPageModel.h"
#include "track/TrackDocument.h"

#include <algorithm>

// MFC creates the object through the default constructor when reading an archive and checks the
// stored schema number against this 2.
IMPLEMENT_SERIAL(WZPolygon, WZObject, 2)

namespace {

constexpr COLORREF kNewPolygonColour = 0xFFFFFF;

} // namespace

// Shared by all constructors. Without a document the style stays as the base class left it and
// there is no cut-and-fill record.
void WZPolygon::InitPolygon(IDocumentModel* doc)
{
    mKind = qvx::kKindPolygon;
    mColor = kNewPolygonColour;
    mBackColor = qvx::kPolyDefaultBackColor;
    mFillStyle = 1;
    mHatchIndex = 0;
    mPrimitiveMode = 0;
    mAlpha = 255;
    SetNormal(WZVector3(0.0, 0.0, 1.0));
    mPolygonFlags = qvx::kPolyNoVertexNormals | qvx::kPolyFrontFacing | qvx::kPolyConstructed;
    mStorageFlags = 0;
    SetBit(mFlags, qvx::kFlagClosedOutline | qvx::kFlagTrack, FALSE);
    SetBit(mFlags4, qvx::kPolyInvisible3D, FALSE);
    mCutAndFill = nullptr;
    if (doc == nullptr)
        return;
    if (const WZObject* model = qvx::track::TemplateOf(doc, qvx::kKindPolygon))
        mStyle = static_cast<BYTE>(model->GetStyleIndex());
    mCutAndFill = qvx::track::CurrentCutAndFill(doc);
}

CString& WZPolygon::GetDisplayName(CString& out) const
{
    // Only the plain polygon kind is named after its type; other kinds sharing this class get the
    // base format with an empty caption.
    if (mKind != qvx::kKindPolygon)
        return FormatDisplayName(out, CString());
    switch (PolygonPageModel::TypeOf(*this)) {
    case PolygonPageModel::kPolyline: return FormatDisplayName(out, qvx::ObjectText(5316));
    case PolygonPageModel::kContourLine: return FormatDisplayName(out, qvx::ObjectText(5117));
    case PolygonPageModel::kContourPlane: return FormatDisplayName(out, qvx::ObjectText(5119));
    default: return FormatDisplayName(out, CString());
    }
}

CString WZPolygon::TemplateDisplayName() const
{
    const int method = DrawingEntrySubItem();
    return mKind == qvx::kKindPolygon && method != 0 ? GetShapeCaption(method) : CString();
}

WZPolygon::WZPolygon() : WZObject()
{
    InitPolygon(nullptr);
}

WZPolygon::WZPolygon(IDocumentModel* doc) : WZObject(doc)
{
    InitPolygon(doc);
}

WZPolygon::WZPolygon(const WZPolygon& source) : WZObject()
{
    // CopyFrom keeps some of the target's flag bits, so the flags need a defined state before it
    // runs.
    InitPolygon(nullptr);
    CopyFrom(&source);
}

WZPolygon& WZPolygon::operator=(const WZPolygon& source)
{
    CopyFrom(&source);
    return *this;
}

WZPolygon::~WZPolygon() = default;

void WZPolygon::ClearVertices()
{
    // The triangles hold vertex indices, so they can't outlive the vertices they point to.
    mVertices.clear();
    mTriangles.clear();
    mSplineRecords.clear();
}

void WZPolygon::CopyFrom(const WZObject* source)
{
    // Copying onto itself must stop here: further down the texture reference is reset before the
    // source's is read, and the group list is inserted from the source's.
    if (source == nullptr || source == this)
        return;
    WZObject::CopyFrom(source);
    // A source that isn't a polygon still passes on its base part; the polygon fields then stay
    // untouched.
    const auto* other = dynamic_cast<const WZPolygon*>(source);
    if (other == nullptr)
        return;
    SetBit(mFlags, qvx::kFlagClosedOutline, other->IsClosedOutline());
    SetBit(mFlags, qvx::kFlagTrack, (other->mFlags & qvx::kFlagTrack) != 0);
    mBackColor = other->mBackColor;
    mFillStyle = other->mFillStyle;
    mHatchIndex = other->mHatchIndex;
    mPrimitiveMode = other->mPrimitiveMode;
    mAlpha = other->mAlpha;
    std::copy(std::begin(other->mNormal), std::end(other->mNormal), std::begin(mNormal));
    // The pointer is shared, not the record, so each polygon holding it needs its own
    // ForgetCutAndFill call when the record goes.
    mCutAndFill = other->mCutAndFill;
    constexpr WORD kCopied = qvx::kPolyCreating | qvx::kPolyOpen | qvx::kPolyContourPlane | qvx::kPolyPlain |
                             qvx::kPolyNoVertexNormals | qvx::kPolyKeepVertexColors | qvx::kPolyFrontFacing |
                             qvx::kPolyTextured | qvx::kPolyTransparent | qvx::kPolyColorBlending;
    // The two step bits stay the target's own. Bits in neither mask are cleared, and the
    // constructed bit is set whatever the source has.
    constexpr WORD kKept = qvx::kPolyStepOwn | qvx::kPolyStepOther;
    mPolygonFlags = static_cast<WORD>((mPolygonFlags & kKept) | (other->mPolygonFlags & kCopied) |
                                      qvx::kPolyConstructed);
    constexpr BYTE kStored = qvx::kPolyLegacy | qvx::kPolyStyleHighBit | qvx::kPolyHasVertexNormals |
                             qvx::kPolyHasNormal;
    mStorageFlags = static_cast<BYTE>(other->mStorageFlags & kStored);
    // Triangles and spline records belonged to the old vertices and aren't taken from the source,
    // so both lists are empty after a copy.
    mTriangles.clear();
    mSplineRecords.clear();
    mAttachedGroups.insert(mAttachedGroups.end(), other->mAttachedGroups.begin(), other->mAttachedGroups.end());
    mVertices = other->mVertices;
    mTextureRef.reset();
    if (other->mTextureRef) {
        // Each polygon owns its reference object, so ReplaceTexture on the copy doesn't repoint
        // the source.
        mTextureRef = std::make_unique<WZTextureRef>();
        mTextureRef->CopyFrom(*other->mTextureRef);
    }
    mAnchor = other->mAnchor;
}

void WZPolygon::CopyStyleFrom(const WZObject* other)
{
    WZObject::CopyStyleFrom(other);
    if (other != nullptr && other->GetKind() == qvx::kKindPolygon)
        mBackColor = other->GetBackColor();
}

// Takes whole records, normals and colours included, but only from the exact polygon kind with the
// same, non-zero vertex count. The equal count keeps existing triangle indices in range.
void WZPolygon::CopyVertexRecords(const WZObject* polygon)
{
    const auto* other = dynamic_cast<const WZPolygon*>(polygon);
    if (other == nullptr || other->GetKind() != qvx::kKindPolygon || other->mVertices.empty() ||
        other->mVertices.size() != mVertices.size())
        return;
    mVertices = other->mVertices;
}

void WZPolygon::CopyVertexData(WZObject* polygon)
{
    if (const auto* other = dynamic_cast<const WZPolygon*>(polygon))
        TakeVertexDataFrom(*other);
}

void WZPolygon::SetNormal(const WZVector3& n)
{
    mNormal[0] = static_cast<float>(n.x);
    mNormal[1] = static_cast<float>(n.y);
    mNormal[2] = static_cast<float>(n.z);
}

// Gives null outside the range, where VertexAtClamped gives the nearest end: with 4 vertices,
// index 9 is null here and vertex 3 there. Either pointer is valid only until the vertex list
// changes size.
WZVector3* WZPolygon::GetVertexAt(int index)
{
    return index >= 0 && index < GetVertexCount() ? &mVertices[static_cast<size_t>(index)].pos : nullptr;
}

WZColorVertex* WZPolygon::VertexAtClamped(int index)
{
    if (mVertices.empty())
        return nullptr;
    return &mVertices[static_cast<size_t>(std::clamp(index, 0, GetVertexCount() - 1))];
}

WZColorVertex* WZPolygon::FirstVertex(int& index)
{
    index = 0;
    return NextVertex(index);
}

// The index names the vertex to hand out next and is advanced after use. With 3 vertices it stands
// at 3 after the last one, and further calls return null without moving it.
WZColorVertex* WZPolygon::NextVertex(int& index)
{
    if (index < 0 || index >= GetVertexCount())
        return nullptr;
    return &mVertices[static_cast<size_t>(index++)];
}

WZVector3* WZPolygon::FirstVertexPoint(int& index)
{
    index = 0;
    return NextVertexPoint(index);
}

WZVector3* WZPolygon::NextVertexPoint(int& index)
{
    WZColorVertex* v = NextVertex(index);
    return v != nullptr ? &v->pos : nullptr;
}

const WZVector3& WZPolygon::GetFirstVertex() const
{
    // An empty polygon answers with the base object's start point, so callers get a valid
    // reference either way.
    return mVertices.empty() ? mStart : mVertices.front().pos;
}

const WZVector3& WZPolygon::GetLastVertex() const
{
    return mVertices.empty() ? mEnd : mVertices.back().pos;
}

void WZPolygon::SetThirdPointToMiddleVertex()
{
    // Integer division picks the later of two middle vertices: index 2 for both 4 and 5 vertices.
    // Without vertices mMid keeps its value.
    if (!mVertices.empty())
        mMid = mVertices[mVertices.size() / 2].pos;
}

// Takes ownership and destroys the previous reference; null removes the texture.
void WZPolygon::SetTextureRef(std::unique_ptr<WZTextureRef> ref)
{
    mTextureRef = std::move(ref);
}

BOOL WZPolygon::UsesTexture(const WZTextureBase* texture) const
{
    return mTextureRef != nullptr && mTextureRef->RefersTo(texture);
}

void WZPolygon::ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture)
{
    if (mTextureRef != nullptr && mTextureRef->RefersTo(oldTexture))
        mTextureRef->mTexture = newTexture;
}

// Afterwards the polygon no longer points to the record. It moves to the document's current
// record, or to null when that is the very one being forgotten.
void WZPolygon::ForgetCutAndFill(WZCutAndFill* record)
{
    if (mCutAndFill != record)
        return;
    WZCutAndFill* current = qvx::track::CurrentCutAndFill(mDoc);
    mCutAndFill = current != record ? current : nullptr;
}

int WZPolygon::GetOpacity() const
{
    // The polygon's own alpha counts only with fill style 4. Other styles give 127 when the
    // texture reference uses alpha and 255 otherwise.
    if (mFillStyle == 4)
        return mAlpha;
    return mTextureRef != nullptr && mTextureRef->mUseAlpha != 0 ? 127 : 255;
}

void WZPolygon::SetColor(COLORREF colour)
{
    mColor = colour;
    // Overwrites every vertex colour too, so individually coloured vertices lose their
    // differences.
    for (WZColorVertex& v : mVertices)
        v.colour = colour;
}

void WZPolygon::CollectPoints(void* points)
{
    // The caller must pass a std::vector<WZVector3>, as the cast can't check it. Points are
    // appended to what the list already holds.
    auto* list = static_cast<std::vector<WZVector3>*>(points);
    if (list == nullptr)
        return;
    for (const WZColorVertex& v : mVertices)
        list->push_back(v.pos);
}

void WZPolygon::CollectPolygons(CObList& list, BOOL)
{
    // Only closed polygons with at least three vertices are listed. The list receives a plain
    // pointer to this object, not a copy.
    if (!IsOpen() && mVertices.size() > 2)
        list.AddTail(this);
}

void WZPolygon::CollectPolygonsIf(CObList& list, BOOL include)
{
    if (include)
        CollectPolygons(list, FALSE);
}

// Replaces each linked group with a fresh copy fitted to this polygon's current vertices. Groups
// are kept by object number, since the group object itself is exchanged on each renewal.
void WZPolygon::RenewAttachedGroups()
{
    std::vector<int> renewed;
    for (const int number : mAttachedGroups) {
        WZObject* found = nullptr;
        // Without a document or current list nothing is found, so the loop skips every number
        // before using mDoc further down, and the attached list ends empty.
        if (mDoc != nullptr && mDoc->mCurrentList != nullptr) {
            for (POSITION pos = mDoc->mCurrentList->GetHeadPosition(); pos != nullptr && found == nullptr;) {
                auto* o = static_cast<WZObject*>(mDoc->mCurrentList->GetNext(pos));
                if (o != nullptr && o->GetNumber() == number)
                    found = o;
            }
        }
        auto* group = dynamic_cast<WZGroup*>(found);
        // A number that finds no object, something other than a group, or a group that no longer
        // follows its link is left out of renewed and so forgotten.
        if (group == nullptr || group->GetKind() != qvx::kKindGroup || !group->FollowsLinkedGroup())
            continue;
        auto* copy = static_cast<WZGroup*>(group->CreateSame());
        if (copy == nullptr)
            continue;
        CObList members;
        copy->CollectPolygons(members, TRUE);
        for (POSITION pos = members.GetHeadPosition(); pos != nullptr;) {
            if (auto* member = dynamic_cast<WZPolygon*>(members.GetNext(pos)))
                member->SetColorBlending(TRUE);
        }
        renewed.push_back(number);
        // The copy is completed, with blending set and vertices matched, before it enters the
        // document.
        copy->MatchPolygonVertices(this);
        // The old group is still passed to the change record and the view update after being
        // replaced, so it must stay alive through these calls.
        mDoc->ReplaceObject(copy, group, TRUE);
        mDoc->RecordChange(group, copy, FALSE);
        mDoc->UpdateAllViews(1, group);
        mDoc->UpdateAllViews(1, copy);
    }
    // Assigned only after the loop, because the loop is still walking mAttachedGroups.
    mAttachedGroups = std::move(renewed);
}

void WZPolygon::CollectForConform(BOOL flag, BOOL force, const WZObject* object)
{
    // Unless forced, only closed, plain polygons take part; contour lines, polylines and polygons
    // without the plain flag are passed over.
    if (!force && (IsOpen() || !IsPlain()))
        return;
    WZObject::CollectForConform(flag, force, object);
}

// ------------------------------------------------------------------------------------------- kind 11

void RegisterPolygonKind()
{
    // Passing the document to the constructor lets a new polygon take the template's style and the
    // current cut-and-fill record.
    RegisterObjectFactory(qvx::kKindPolygon, [](IDocumentModel* d) -> WZObject* { return new WZPolygon(d); });
    qvx::RegisterGroupPolygonOperations(&qvx::poly::GroupOperations());
}
