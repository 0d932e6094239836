/*
 * Places a shared OBJ model in the scene. The vertices stay as loaded; mModelMatrix alone carries
 * position, turn and scale, and edits change the matrix and take the cached corners mStart and
 * mEnd along. GetBounds takes those corners from the transformed vertices again. The model belongs
 * to the SharedModels list: the object holds one counted reference, gained in LoadModel or
 * CopyFrom and given back by ReleaseModel. After loading a file or state record, the numbers are
 * repaired before the model is looked up.
 */
#include "scenery/model/WZObj.h"

#include "codecs/ObjModel.h"
#include "document/CDocInfo.h"
#include "foundation/LogFile.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/PlanRect.h"
#include "objects/TransferContext.h"
#include "scenery/model/ModelPath.h"
#include "scenery/model/SharedModels.h"

#include <cmath>

IMPLEMENT_SERIAL(WZObj, WZObject, 1)

namespace {

constexpr double kModelIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr COLORREF kModelLineColour = RGB(160, 160, 160);
constexpr COLORREF kModelFillColour = RGB(255, 255, 255);
// Smoothing angle of the corner normals, degrees.
constexpr float kModelSmoothingAngle = 20.0f;

bool FiniteModelPoint(const WZVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Gives an empty path when there is no document or it does not offer CDocInfo.
std::string ModelDocumentPath(const IDocumentModel* doc)
{
    const auto* info = dynamic_cast<const CDocInfo*>(doc);
    return info != nullptr ? info->GetDocumentPath().str() : std::string();
}

} // namespace

const qvx::fields::Table<WZObj>& WZObj::Fields()
{
    using R = WZObj;
    using qvx::fields::Coding;
    // Name, path and matrix are marked NoState because WriteState appends them by hand after the
    // table's fields. mPlacementInState exists only in state records and tells whether those three
    // follow.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, mEnd).NoState(),
        QVX_FIELD(R, mAlpha).Default(255).State(2),
        QVX_FIELD(R, mFillStyle).Default(kFillSolid).Range(kFillNone, kFillTransparent).State(3),
        QVX_FIELD(R, mFillPattern).State(5),
        qvx::fields::Reserved<R, BYTE>("reserved"),
        QVX_FIELD(R, mColor).Default(kModelLineColour).NoState(),
        QVX_FIELD(R, mFillColor).Default(kModelFillColour).State(0),
        QVX_FIELD(R, mName).Default("OBJ").NoState(),
        QVX_FIELD(R, mPath).NoState(),
        QVX_ARRAY(R, mModelMatrix.m).Defaults(kModelIdentity).NoState(),
        qvx::fields::Reserved<R, int>("reserved"),
        QVX_FIELD(R, mPlacementInState).Default(1).NoFile().NoCopy().NoEqual().State(1),
        qvx::fields::Reserved<R, int>("spare").NoFile().State(4, Coding::Zero),
    };
    return table;
}

void WZObj::InitObj()
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindObj;
    mStart.z = mEnd.z = 0.0;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
}

WZObj::WZObj() : WZObject() { InitObj(); }

WZObj::WZObj(IDocumentModel* doc) : WZObject(doc) { InitObj(); }

WZObj::WZObj(const WZObj& source) : WZObject()
{
    InitObj();
    CopyFrom(&source);
}

WZObj::~WZObj() { ReleaseModel(); }

// The pointer is cleared after the release, so a second call gives nothing back twice.
void WZObj::ReleaseModel()
{
    if (mModel != nullptr)
        qvx::SharedModels::Instance().ReleaseModel(mModel);
    mModel = nullptr;
    MarkDisplayListStale();
}

void WZObj::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZObj*>(source);
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // Releasing before taking the new reference is sound even when both objects show the same
    // model: the source still holds its own, so the count goes from 2 to 1 and back to 2.
    ReleaseModel();
    mModel = other->mModel;
    if (mModel != nullptr)
        qvx::SharedModels::Instance().AddRefModel(mModel);
}

void WZObj::SetModelMatrix(const WZMatrix& m)
{
    mModelMatrix = m;
    MarkDisplayListStale();
}

CString WZObj::NameOfPath(const CString& path)
{
    const std::string text = path.str();
    const std::size_t slash = text.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    // Only the last dot counts: "C:\m\loco.v2.obj" gives "loco.v2". A name that starts with its
    // only dot, such as ".obj", is kept whole.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return CString(file.c_str());
    return CString(file.substr(0, dot).c_str());
}

// The new path is kept even when no model can be loaded for it; the result tells whether one is
// shown.
bool WZObj::SetSharedModel(const CString& path, const std::string& documentPath)
{
    ReleaseModel();
    mPath = path;
    LoadModel(documentPath.empty() ? ModelDocumentPath(mDoc) : documentPath);
    return mModel != nullptr;
}

// mModel must be null on entry, since it is overwritten without a release. Both callers run
// ReleaseModel first.
void WZObj::LoadModel(const std::string& documentPath)
{
    qvx::SharedModels& models = qvx::SharedModels::Instance();
    const std::string stored = mPath.str();
    if (stored.empty())
        return;
    // The list is asked by the stored text before any folder is searched, so the disk is read only
    // for a path not yet listed. A hit leaves mName as it was.
    mModel = models.FindModelByName(stored);
    if (mModel != nullptr)
        return;
    const std::string file = qvx::ResolveModelPath(stored, qvx::AllowedModelFolders(documentPath));
    if (file.empty()) {
        LogPrintf("Model %s is not a file inside the allowed folders", stored.c_str());
        return;
    }
    std::string error;
    std::unique_ptr<qvx::ObjModel> model = qvx::glmReadOBJ(file, &error);
    if (model == nullptr) {
        LogPrintf("Model %s not read: %s", stored.c_str(), error.c_str());
        return;
    }
    // Named after the file once it is read: an object whose file is missing keeps its stored name.
    mName = NameOfPath(mPath);
    qvx::glmCenterAndScale(*model);
    // The winding is flipped before the face normals are computed, because a normal's side follows
    // the order of the corners. The vertex normals come last, as they are built from the face
    // normals.
    qvx::glmFlipWinding(*model);
    qvx::glmComputeFaceNormals(*model);
    qvx::glmVertexNormals(*model, kModelSmoothingAngle);
    // The list may return a copy that was added meanwhile, so the returned pointer is the one to
    // keep.
    mModel = models.AddModel(std::move(model), stored);
}

void WZObj::RepairNumbers()
{
    for (WZVector3* p : {&mStart, &mEnd}) {
        if (!FiniteModelPoint(*p))
            *p = WZVector3();
    }
    for (double v : mModelMatrix.m) {
        // One bad value replaces the whole matrix, as a single repaired element would leave the
        // model distorted.
        if (!std::isfinite(v)) {
            mModelMatrix = WZMatrix();
            break;
        }
    }
}

void WZObj::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    // The old reference goes back before the fields are loaded, because LoadModel will overwrite
    // the pointer.
    ReleaseModel();
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
    RepairNumbers();
    std::string documentPath = ModelDocumentPath(qvx::DocumentOf(ar));
    // Without a document path the archive's own file name stands in, so that models lying beside
    // the file are still found.
    if (documentPath.empty())
        documentPath = ar.m_strFileName.str();
    LoadModel(documentPath);
}

int WZObj::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    bool ok =
        WZObject::WriteState(buffer, firstMarker, secondMarker) && qvx::fields::WriteState(Fields(), buffer, *this);
    // ReadState depends on this order: name, path, then the matrix values. After the first failure
    // ok skips the remaining pushes, and the buffer is cut back to its old length.
    ok = ok && buffer.PushString(mName) && buffer.PushString(mPath);
    for (double v : mModelMatrix.m)
        ok = ok && buffer.PushDouble(v);
    if (ok)
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZObj::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    if (p == nullptr)
        return nullptr;
    if (mFillStyle > kFillTransparent)
        mFillStyle = kFillSolid;
    // The flag is read into a local and the member set back to 1, so that the next WriteState
    // announces the name, path and matrix it always appends. A record with 0 ends here and leaves
    // the object without a model.
    const bool placement = mPlacementInState != 0;
    mPlacementInState = 1;
    if (!placement) {
        ReleaseModel();
        return p;
    }
    CString name, path;
    WZMatrix matrix;
    // Reading goes into locals, so a record that breaks off leaves the object's name, path and
    // matrix as they were.
    p = ReadCountedString(p, end, name);
    p = ReadCountedString(p, end, path);
    for (double& v : matrix.m)
        p = ReadDouble(p, end, v);
    if (p == nullptr)
        return nullptr;
    mName = name;
    mModelMatrix = matrix;
    RepairNumbers();
    // Undo and paste give back the same path: the shared model is found in the list.
    if (path != mPath || mModel == nullptr)
        SetSharedModel(path);
    // Set again because LoadModel names the object after its file when it has to read it, which
    // would lose a name from the record.
    mName = name;
    return p;
}

void WZObj::GetMidPoint(WZVector3& out) const
{
    // The matrix's last column is where the model's own origin lands in the world, which need not
    // be the middle of its box.
    out = WZVector3(mModelMatrix.at(0, 3), mModelMatrix.at(1, 3), mModelMatrix.at(2, 3));
}

double WZObj::Length2D() const { return std::sqrt(LengthSquared2D()); }

double WZObj::GetEndAngle(BOOL) const
{
    WZVector3 mid;
    GetMidPoint(mid);
    // The angle in radians from the model's origin to the upper corner: an origin at (0, 0) and a
    // corner at (1, 1) give about 0.785.
    return std::atan2(mEnd.y - mid.y, mEnd.x - mid.x);
}

void WZObj::ForEachWorldVertex(const std::function<void(const WZVector3&)>& visit) const
{
    if (mModel == nullptr)
        return;
    const std::vector<float>& v = mModel->vertices;
    // Vertices count from 1, as in OBJ files, so the first three floats are unused and reading
    // starts at index 3. The bound also skips an incomplete last triple.
    for (std::size_t i = 3; i + 2 < v.size(); i += 3) {
        WZVector3 p(v[i], v[i + 1], v[i + 2]);
        WZMatrix::TransformPoint(p, mModelMatrix);
        visit(p);
    }
}

void WZObj::GetMinCorner(WZVector3& out) const
{
    if (mModel == nullptr || mModel->VertexCount() == 0) {
        out = mStart;
        return;
    }
    // Starts so high that the first vertex replaces it. Each coordinate is taken on its own, so
    // the corner need not be a vertex: (0, 5, 0) and (3, 1, 0) give (0, 1, 0).
    out = WZVector3(999999999.9, 999999999.9, 999999999.9);
    ForEachWorldVertex([&out](const WZVector3& p) {
        out = WZVector3(std::min(out.x, p.x), std::min(out.y, p.y), std::min(out.z, p.z));
    });
}

void WZObj::GetMaxCorner(WZVector3& out) const
{
    if (mModel == nullptr || mModel->VertexCount() == 0) {
        out = mEnd;
        return;
    }
    out = WZVector3(-999999999.9, -999999999.9, -999999999.9);
    ForEachWorldVertex([&out](const WZVector3& p) {
        out = WZVector3(std::max(out.x, p.x), std::max(out.y, p.y), std::max(out.z, p.z));
    });
}

void WZObj::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    GetMinCorner(mStart);
    GetMaxCorner(mEnd);
    mStartPlan = view.WorldToPlan(mStart);
    mEndPlan = view.WorldToPlan(mEnd);
    const RECT r = Normalised(RECT{mStartPlan.x, mStartPlan.y, mEndPlan.x, mEndPlan.y});
    RECT pixels;
    // The marker reaches 20 pixels each way, so half its width is 20 pixels in plan units. Without
    // a pixel mapping, 20 plan units are used. The paint rectangle is grown by the same amount
    // once more.
    const LONG grow = view.MarkerRectToLogical(mStartPlan, 20, pixels) ? std::abs(pixels.right - pixels.left) / 2 : 20;
    mScreenRect = RECT{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
    mPaintRect =
        RECT{mScreenRect.left - grow, mScreenRect.top - grow, mScreenRect.right + grow, mScreenRect.bottom + grow};
    // The sphere holds the whole box, so that the 3D view culls the model only when it is out of sight.
    mCenter = (mStart + mEnd) * 0.5;
    const WZVector3 half = (mEnd - mStart) * 0.5;
    // The radius is half the box's diagonal: a box of 6 by 8 by 0 has halves 3, 4 and 0 and a
    // radius of 5.
    mRadiusSq = half.x * half.x + half.y * half.y + half.z * half.z;
    mRadius = std::sqrt(mRadiusSq);
}

void WZObj::Translate(const WZVector3& v)
{
    // A move touches only the offset column. The cached points move along, which saves walking the
    // vertices.
    mModelMatrix.at(0, 3) += v.x;
    mModelMatrix.at(1, 3) += v.y;
    mModelMatrix.at(2, 3) += v.z;
    mStart += v;
    mEnd += v;
    mMid += v;
    mCenter += v;
}

void WZObj::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // Pixels become world units by dividing by the zoom: 30 pixels at zoom 2 are 15 units. The
    // zoom must not be 0.
    Translate(WZVector3(dx / view.Zoom(), dy / view.Zoom(), 0.0));
}

void WZObj::ScaleAxis(int axis, double factor, const WZVector3* center)
{
    // An infinite or NaN factor would spoil the matrix for good, so it changes nothing.
    if (!std::isfinite(factor))
        return;
    const WZVector3& c = center != nullptr ? *center : mStart;
    const double at = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
    // Scaling a row stretches along the world axis, whichever way the model is turned.
    for (int col = 0; col < 3; ++col)
        mModelMatrix.at(axis, col) *= factor;
    // The distance from the pivot is scaled, not the offset itself: pivot 10, offset 14 and factor
    // 2 give 18. Without a centre the pivot is mStart, which stays in place.
    mModelMatrix.at(axis, 3) = at + (mModelMatrix.at(axis, 3) - at) * factor;
    for (WZVector3* p : {&mStart, &mEnd}) {
        double& value = axis == 0 ? p->x : axis == 1 ? p->y : p->z;
        value = at + (value - at) * factor;
    }
    // A negative factor mirrors: the list is made again with the faces' new winding.
    MarkDisplayListStale();
}

void WZObj::ScaleAbout(double factor, const WZVector3* center)
{
    if (!std::isfinite(factor))
        return;
    const WZVector3 c = center != nullptr ? *center : mStart;
    const double at[3] = {c.x, c.y, c.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            mModelMatrix.at(row, col) *= factor;
        mModelMatrix.at(row, 3) = at[row] + (mModelMatrix.at(row, 3) - at[row]) * factor;
    }
    for (WZVector3* p : {&mStart, &mEnd}) {
        p->x = c.x + (p->x - c.x) * factor;
        p->y = c.y + (p->y - c.y) * factor;
    }
    MarkDisplayListStale();
}

void WZObj::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    const double oldWidth = oldRect.right - oldRect.left, oldHeight = oldRect.bottom - oldRect.top;
    // An old rectangle without width or height gives no ratio, so nothing is scaled, not even the
    // other axis.
    if (oldWidth == 0.0 || oldHeight == 0.0)
        return;
    const WZVector3 c = center != nullptr ? *center : mStart;
    // A width going from 100 to 150 gives a factor of 1.5. If the new rectangle has its edges
    // swapped, the ratio is negative and the model is mirrored.
    ScaleAxis(0, (newRect.right - newRect.left) / oldWidth, &c);
    ScaleAxis(1, (newRect.bottom - newRect.top) / oldHeight, &c);
}

void WZObj::MirrorAxis(int axis, const WZVector3& p)
{
    const double at = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    for (int col = 0; col < 3; ++col)
        mModelMatrix.at(axis, col) = -mModelMatrix.at(axis, col);
    // Reflection puts a point as far beyond the plane as it was before it: with the plane at 5, an
    // offset of 2 becomes 8.
    mModelMatrix.at(axis, 3) = 2.0 * at - mModelMatrix.at(axis, 3);
    for (WZVector3* q : {&mStart, &mEnd}) {
        double& value = axis == 0 ? q->x : axis == 1 ? q->y : q->z;
        // This swaps which corner is lower: 2 and 8 mirrored at 4 become 6 and 0. GetMinCorner and
        // GetMaxCorner put them in order again when a model is loaded.
        value = 2.0 * at - value;
    }
    // A mirrored model turns its faces inside out: the list is made again with the new winding.
    MarkDisplayListStale();
    RefreshPlanBounds();
}

void WZObj::RotateAbout(const WZMatrix& rotation, const WZVector3& pivot)
{
    // The pivot is moved to the origin, the turn applied, and the pivot moved back. With pivot
    // (10, 0) and offset (12, 0), a quarter turn takes (2, 0) to (0, 2), so the offset ends at
    // (10, 2).
    mModelMatrix.at(0, 3) -= pivot.x;
    mModelMatrix.at(1, 3) -= pivot.y;
    mModelMatrix.at(2, 3) -= pivot.z;
    WZMatrix::PreMultiply(rotation, mModelMatrix);
    mModelMatrix.at(0, 3) += pivot.x;
    mModelMatrix.at(1, 3) += pivot.y;
    mModelMatrix.at(2, 3) += pivot.z;
    for (WZVector3* p : {&mStart, &mEnd, &mCenter}) {
        WZVector3 q = *p - pivot;
        WZMatrix::TransformPoint(q, rotation);
        *p = q + pivot;
    }
    // Turned corners no longer span a box along the axes, so they are taken from the vertices
    // again. Without a model the two calls return the turned points themselves.
    GetMinCorner(mStart);
    GetMaxCorner(mEnd);
}

void WZObj::RotateZ(const WZRotation& r)
{
    WZMatrix rotation;
    // Only four elements are set; the others keep their values from WZMatrix(). A quarter turn,
    // cosine 0 and sine 1, takes +x to +y.
    rotation.at(0, 0) = r.cosine;
    rotation.at(0, 1) = -r.sine;
    rotation.at(1, 0) = r.sine;
    rotation.at(1, 1) = r.cosine;
    RotateAbout(rotation, r.center);
}

void WZObj::RotateX(const WZRotation& r)
{
    WZMatrix rotation;
    rotation.at(1, 1) = r.cosine;
    rotation.at(1, 2) = -r.sine;
    rotation.at(2, 1) = r.sine;
    rotation.at(2, 2) = r.cosine;
    RotateAbout(rotation, r.center);
}

void WZObj::RotateY(const WZRotation& r)
{
    WZMatrix rotation;
    rotation.at(0, 0) = r.cosine;
    // The signs are the other way round from RotateZ: a quarter turn takes +z to +x and +x to -z.
    rotation.at(0, 2) = r.sine;
    rotation.at(2, 0) = -r.sine;
    rotation.at(2, 2) = r.cosine;
    RotateAbout(rotation, r.center);
}

void WZObj::TransformByMatrix(const WZMatrix& m)
{
    // The model goes with its corners: the next bounds take them from the model again.
    WZMatrix::PreMultiply(m, mModelMatrix);
    WZMatrix::TransformPoint(mCenter, m);
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
    // Unlike a pure rotation, a general matrix may mirror the model and so reverse its winding;
    // the display list has to be made again.
    MarkDisplayListStale();
}
