/*
 * Keeps an axis-aligned picture rectangle in the plan as two opposite points, mStart and mEnd, and
 * draws a picture file into it. Code that changes either point has to bring the two derived
 * corners up to date, because the outline and vertex searches read them. Drawing runs from Draw2D
 * through LoadPicture, which opens the file on demand, to FitToPicture and StretchPicture.
 * ReleasePicture drops the decoded picture, its reduced copy and the failure mark together, so it
 * belongs after a change of name or type. During creation the press sets a point-sized rectangle,
 * the drag moves mEnd and the release sorts the corners.
 */
#include "scenery/image/WZImage.h"

#include "foundation/WZMatrix.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/PlanRect.h"
#include "objects/ProgramServices.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/CDC.h"
#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECPcx.h"
#include "uikit/images/SECTiff.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

IMPLEMENT_SERIAL(WZImage, WZObject, 3)

namespace {

// One NaN or infinite coordinate is enough to fail the whole point; RepairNumbers then replaces
// all three coordinates.
bool FiniteImagePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// BMP and DIB share one codec. kNone and unknown numbers give null, which LoadPicture treats as a
// failed read.
std::unique_ptr<SECImage> CodecFor(int type)
{
    switch (type) {
    case WZImage::kBmp:
    case WZImage::kDib:
        return std::make_unique<SECDib>();
    case WZImage::kGif:
        return std::make_unique<SECGif>();
    case WZImage::kJpeg:
        return std::make_unique<SECJpeg>();
    case WZImage::kPcx:
        return std::make_unique<SECPcx>();
    case WZImage::kTiff:
        return std::make_unique<SECTiff>();
    default:
        return nullptr;
    }
}

// The distance in plan from p to the segment a-b.
double PlanSegmentDistanceSq(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of a-b. A segment of zero length takes t =
    // 0, which avoids dividing by zero and measures to a.
    double t = lengthSq > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq : 0.0;
    // Limiting t to 0..1 makes points beyond an end measure to that end. For p (3,4), a (0,0) and
    // b (10,0), t is 0.3 and the result 16, the square of the distance 4.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

} // namespace

const qvx::fields::Table<WZImage>& WZImage::Fields()
{
    using R = WZImage;
    using qvx::fields::Coding;
    // Built once and shared by all images. Defaults, copying, archive and state code all walk this
    // table, so a field added here reaches each of them. The decoded picture, the reduced copy and
    // the failure mark are left out because they can be rebuilt from the file name and type.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mFileName).State(0),
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, mEnd).NoState(),
        QVX_FIELD(R, mPictureType).Default(kNone).Range(kBmp, kNone).FileAs(Coding::Byte).State(1, Coding::Byte),
        QVX_FIELD(R, mKeepAspect).Default(1).FileBit(1, 0).StateBit(2, 0),
    };
    return table;
}

// Shared by all constructors. The table defaults go in first, then the values the table does not
// set, and the derived corners last because they are computed from mStart and mEnd.
void WZImage::InitImage()
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindImage;
    mStart.z = mEnd.z = 0.0;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
    UpdateCorners();
}

WZImage::WZImage() : WZObject()
{
    InitImage();
}

WZImage::WZImage(IDocumentModel* doc) : WZObject(doc)
{
    InitImage();
}

// The base is default-constructed here; its fields arrive through CopyFrom, which calls the base
// version itself.
WZImage::WZImage(const WZImage& source) : WZObject()
{
    InitImage();
    CopyFrom(&source);
}

WZImage::~WZImage() = default;

void WZImage::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZImage*>(source);
    // Copying from null, from another kind of object or from itself changes nothing.
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // A copy reads its own picture when first drawn.
    ReleasePicture();
    UpdateCorners();
}

// Gives the two corners that are not stored: start (2,9) and end (7,4) yield lower left (2,4) and
// upper right (7,9). Both take their z from mStart. The names fit only while mStart is the
// upper-left point, which need not hold during a drag.
void WZImage::UpdateCorners()
{
    mLowerLeft = WZVector3(mStart.x, mEnd.y, mStart.z);
    mUpperRight = WZVector3(mEnd.x, mStart.y, mStart.z);
}

// Runs after loading, so that NaN or infinite coordinates from a file or state record do not reach
// the drawing and distance code.
void WZImage::RepairNumbers()
{
    for (WZVector3* p : {&mStart, &mEnd}) {
        if (!FiniteImagePoint(*p))
            *p = WZVector3();
    }
    UpdateCorners();
}

void WZImage::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
    // The loaded name may differ from the one the current picture was read from, so the picture
    // and any failure mark are dropped.
    ReleasePicture();
    RepairNumbers();
}

// Writes all or nothing: if the base part or this class's part fails, the buffer is cut back to
// its length on entry and 0 is returned.
int WZImage::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (WZObject::WriteState(buffer, firstMarker, secondMarker) && qvx::fields::WriteState(Fields(), buffer, *this))
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZImage::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    // A null position means that the base could not read its part, so there is no place from which
    // to go on.
    if (p == nullptr)
        return nullptr;
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    if (p == nullptr)
        return nullptr;
    // CodecFor and LoadPicture expect a listed type; a number outside the enum becomes kNone,
    // which draws as an empty frame.
    if (mPictureType < kBmp || mPictureType > kNone)
        mPictureType = kNone;
    ReleasePicture();
    RepairNumbers();
    return p;
}

int WZImage::PictureTypeOfName(const CString& name)
{
    const std::string text = name.str();
    const size_t dot = text.rfind('.');
    // Without a dot the whole name counts as the extension, so "photo.jpg" and "jpg" both lead to
    // 'j' and kJpeg. A name that ends in a dot has an empty extension and gives -1, which also
    // keeps extension[0] from being read on an empty string.
    const std::string extension = dot == std::string::npos ? text : text.substr(dot + 1);
    if (extension.empty())
        return -1;
    switch (extension[0]) {
    case 'B':
    case 'b':
        return kBmp;
    case 'D':
    case 'd':
        return kDib;
    case 'J':
    case 'j':
        return kJpeg;
    case 'P':
    case 'p':
        return kPcx;
    case 'T':
    case 't':
        return kTiff;
    default:
        return -1;
    }
}

bool WZImage::SetFileName(const CString& name)
{
    mFileName = name;
    // The old picture goes even when the type lookup below fails, since the name has already
    // changed.
    ReleasePicture();
    const int type = PictureTypeOfName(name);
    if (type < 0)
        return false;
    mPictureType = type;
    return true;
}

void WZImage::ReleasePicture()
{
    mPicture.reset();
    mShrunk = Shrunk();
    // Clearing the mark is what allows LoadPicture to try the file again.
    mLoadFailed = false;
}

const SECImage* WZImage::LoadPicture()
{
    if (mPicture != nullptr)
        return mPicture.get();
    if (mLoadFailed || mFileName.IsEmpty())
        return nullptr;
    // The codec is held locally and moved into mPicture only after a full success, so a non-null
    // mPicture has been read and holds a picture.
    std::unique_ptr<SECImage> picture = CodecFor(mPictureType);
    // Read as regular files only; a failure is remembered until the name changes.
    if (picture == nullptr || !picture->LoadFromPath(mFileName.c_str()) || !picture->HasPicture()) {
        mLoadFailed = true;
        return nullptr;
    }
    mPicture = std::move(picture);
    return mPicture.get();
}

// Keeps mStart and shortens the side that is too long, so the rectangle never grows when its
// corners are in order. Start (0,10) and end (20,0) have the ratio 2; a 100 by 100 picture has 1,
// so mEnd.x becomes 0 + 1 * 10 = 10.
bool WZImage::FitToPicture(int pictureWidth, int pictureHeight)
{
    const double width = mEnd.x - mStart.x;
    const double height = mStart.y - mEnd.y;
    // Written as a negated comparison so that a NaN side is turned away together with a zero one,
    // before either is used as a divisor.
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(std::fabs(width) > 0.0) || !(std::fabs(height) > 0.0))
        return false;
    const double rectangle = width / height;
    const double picture = static_cast<double>(pictureWidth) / pictureHeight;
    // A small difference counts as fitted, for instance up to 0.02 for a picture 100 pixels wide.
    // This stops rounding from moving the corner again at each repaint.
    if (!(std::fabs(rectangle - picture) > 2.0 / pictureWidth))
        return false;
    if (rectangle > picture)
        mEnd.x = mStart.x + picture * height;
    else
        mEnd.y = mStart.y - width / picture;
    UpdateCorners();
    return true;
}

void WZImage::SetUpperLeft(const WZVector3& p)
{
    mStart.x = p.x;
    mStart.y = p.y;
    UpdateCorners();
}

// Takes x into mEnd and y into mStart, so the lower-left corner (mStart.x, mEnd.y) stays where it
// is. SetLowerLeft does the reverse and holds the upper right. Elevation is untouched in all four
// corner setters.
void WZImage::SetUpperRight(const WZVector3& p)
{
    mEnd.x = p.x;
    mStart.y = p.y;
    UpdateCorners();
}

void WZImage::SetLowerLeft(const WZVector3& p)
{
    mStart.x = p.x;
    mEnd.y = p.y;
    UpdateCorners();
}

void WZImage::SetLowerRight(const WZVector3& p)
{
    mEnd.x = p.x;
    mEnd.y = p.y;
    UpdateCorners();
}

void WZImage::SetStartPoint(const WZVector3& p)
{
    mStart = p;
    UpdateCorners();
}

void WZImage::SetEndPoint(const WZVector3& p)
{
    mEnd = p;
    UpdateCorners();
}

void WZImage::GetMidPoint(WZVector3& out) const
{
    out = WZVector3((mStart.x + mEnd.x) * 0.5, (mStart.y + mEnd.y) * 0.5, mStart.z);
}

double WZImage::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    // The corners are listed in ring order so that neighbours in the array share an edge. Only the
    // outline counts: the centre of a 4 by 4 rectangle is at squared distance 4, not 0.
    const WZVector3 corners[4] = {mStart, mUpperRight, mEnd, mLowerLeft};
    // The closing edge from the last corner to the first seeds the minimum; the loop covers the
    // other three.
    double best = PlanSegmentDistanceSq(p, corners[3], corners[0]);
    for (int i = 0; i < 3; ++i)
        best = std::min(best, PlanSegmentDistanceSq(p, corners[i], corners[i + 1]));
    return best;
}

double WZImage::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

double WZImage::Length2D() const
{
    return std::sqrt(LengthSquared2D());
}

WZVector3 WZImage::NearestVertex(const WZVector3& p) const
{
    const WZVector3* corners[4] = {&mStart, &mEnd, &mLowerLeft, &mUpperRight};
    const WZVector3* best = corners[0];
    for (const WZVector3* c : corners) {
        // The comparison is strict, so on a tie the corner earlier in the list wins, beginning
        // with mStart.
        if (WZVector3::PlanDistanceSq(*c, p) < WZVector3::PlanDistanceSq(*best, p))
            best = c;
    }
    return *best;
}

WZVector3 WZImage::FarthestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(mStart, p) > WZVector3::PlanDistanceSq(mEnd, p) ? mStart : mEnd;
}

void WZImage::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    out = NearestVertex(p);
}

void WZImage::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd += v;
    mMid += v;
    mCenter += v;
    UpdateCorners();
}

void WZImage::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // Pixels are divided by the zoom to get plan units: 30 pixels at zoom 2 move the image by 15.
    Translate(WZVector3(dx / view.Zoom(), dy / view.Zoom(), 0.0));
}

void WZImage::ScaleAbout(double factor, const WZVector3* center)
{
    // The centre is copied before the loop because mStart may itself be the centre and is written
    // first. Without a given centre mStart stays put and only mEnd moves; elevation is not scaled.
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZVector3* p : {&mStart, &mEnd}) {
        p->x = c.x + (p->x - c.x) * factor;
        p->y = c.y + (p->y - c.y) * factor;
    }
    UpdateCorners();
}

void WZImage::ScaleX(double factor, const WZVector3* center)
{
    // Read out before mStart.x changes. With no centre, factor 2, start 3 and end 5, the start
    // stays at 3 and the end goes to 3 + 2 * 2 = 7.
    const double c = center != nullptr ? center->x : mStart.x;
    mStart.x = c + (mStart.x - c) * factor;
    mEnd.x = c + (mEnd.x - c) * factor;
    UpdateCorners();
}

void WZImage::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    mStart.y = c + (mStart.y - c) * factor;
    mEnd.y = c + (mEnd.y - c) * factor;
    UpdateCorners();
}

void WZImage::MirrorX(const WZVector3& p)
{
    // Reflection about the line x = p.x: with p.x = 10, a corner at 4 goes to 16.
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd.x = 2.0 * p.x - mEnd.x;
    RefreshPlanBounds();
}

void WZImage::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd.y = 2.0 * p.y - mEnd.y;
    RefreshPlanBounds();
}

void WZImage::RotateZ(const WZRotation& r)
{
    // The rectangle stays axis-aligned, spanned by the two turned corners.
    for (WZVector3* p : {&mStart, &mEnd}) {
        // Both offsets are taken before p is written, as the new y still needs the old x. A
        // quarter turn about the origin (cosine 0, sine 1) takes (4,0) to (0,4).
        const double dx = p->x - r.center.x, dy = p->y - r.center.y;
        p->x = r.center.x + dx * r.cosine - dy * r.sine;
        p->y = r.center.y + dy * r.cosine + dx * r.sine;
    }
    UpdateCorners();
}

void WZImage::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mCenter, m);
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
    UpdateCorners();
}

void WZImage::GetBounds(const CDrawContext& view)
{
    // While the document is in 3D mode with its bounds frozen, the values computed earlier stay in
    // force.
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    UpdateCorners();
    mStartPlan = view.WorldToPlan(mStart);
    mEndPlan = view.WorldToPlan(mEnd);
    mScreenRect = Normalised(RECT{mStartPlan.x, mStartPlan.y, mEndPlan.x, mEndPlan.y});
    RECT pixels;
    // The paint rectangle is widened on each side by half the width of the returned marker
    // rectangle, say 12 for one 24 wide, or by 20 when the call reports failure.
    const LONG grow = view.MarkerRectToLogical(mStartPlan, 20, pixels) ? std::abs(pixels.right - pixels.left) / 2 : 20;
    mPaintRect = RECT{mScreenRect.left - grow, mScreenRect.top - grow, mScreenRect.right + grow,
                      mScreenRect.bottom + grow};
    if (mDoc == nullptr || !mDoc->mIn3DMode) {
        GetMidPoint(mCenter);
        // A quarter of the squared diagonal is the square of half the diagonal: corners (0,4) and
        // (3,0) give 6.25 and a radius of 2.5 about the midpoint.
        mRadiusSq = WZVector3::PlanDistanceSq(mStart, mEnd) * 0.25;
        mRadius = std::sqrt(mRadiusSq);
    }
}

void WZImage::DrawFrame(const CDrawContext& view, CDC* dc, bool diagonals) const
{
    const POINT a = view.WorldToPlan(mStart), b = view.WorldToPlan(mEnd);
    // The corners can come in either order while the user drags, so they are sorted here. y0 is
    // the larger y and y1 the smaller, the opposite way round from x.
    const long x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const long y0 = std::max(a.y, b.y), y1 = std::min(a.y, b.y);
    // A frame of two units or less in either direction is not drawn: x from 10 to 12 gives
    // nothing, from 10 to 13 it does.
    if (!(x0 + 2 < x1 && y1 + 2 < y0))
        return;
    view.DrawLine2D(dc, x0, y0, x1, y0);
    view.DrawLine2D(dc, x1, y0, x1, y1);
    view.DrawLine2D(dc, x1, y1, x0, y1);
    view.DrawLine2D(dc, x0, y1, x0, y0);
    if (!diagonals)
        return;
    view.DrawLine2D(dc, x0, y0, x1, y1);
    view.DrawLine2D(dc, x1, y0, x0, y1);
}

int WZImage::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || IsTemplate())
        return 0;
    // During tool feedback no file is opened; the null picture leads to the frame with diagonals,
    // as it does for a missing or unreadable file.
    const SECImage* picture = IsToolFeedback() ? nullptr : LoadPicture();
    // Fitting moves a corner of the stored rectangle, so the screen bounds are recomputed before
    // the target is worked out.
    if (picture != nullptr && mKeepAspect && FitToPicture(picture->GetWidth(), picture->GetHeight()))
        GetBounds(view);
    CPen own;
    GetPen(view, nullptr, &own);
    // The earlier pen is put back on both ways out below, because own is destroyed on return and
    // must not still be selected in dc.
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : &own);
    if (picture == nullptr) {
        DrawFrame(view, dc, true);
        dc->SelectObject(previous);
        return 1;
    }
    const POINT scroll = view.mScrollOrigin;
    const POINT a = view.WorldToPlan(mStart), b = view.WorldToPlan(mEnd);
    // The picture's top row at the rectangle's upper edge (plan y grows upwards).
    const RECT target{std::min(a.x, b.x) - scroll.x, std::max(a.y, b.y) - scroll.y, std::max(a.x, b.x) - scroll.x,
                      std::min(a.y, b.y) - scroll.y};
    StretchPicture(dc, target);
    if (IsSelected())
        DrawFrame(view, dc, false);
    dc->SelectObject(previous);
    return 1;
}

// Gives a reduced copy only if both sides are smaller than the picture's; otherwise null, and
// StretchPicture uses the full data. The result points into mShrunk, so it holds until the next
// rebuild or ReleasePicture.
const WZImage::Shrunk* WZImage::ShrunkTo(int width, int height)
{
    if (mPicture == nullptr || width <= 0 || height <= 0 || width >= mPicture->GetWidth() ||
        height >= mPicture->GetHeight())
        return nullptr;
    // Repaints at an unchanged size reuse the copy. ReleasePicture resets these sizes to 0, which
    // the check above never lets through, so a copy of an old picture cannot match.
    if (mShrunk.width == width && mShrunk.height == height)
        return &mShrunk;
    const SECImage& picture = *mPicture;
    Shrunk shrunk;
    shrunk.width = width;
    shrunk.height = height;
    // Forty zeroed bytes laid out as a BITMAPINFOHEADER: size, width, height, one plane and 32
    // bits per pixel. The fields left at zero mean uncompressed, and the positive height means
    // bottom-up rows.
    shrunk.header.assign(40, 0);
    // Writes the low byte first, the order Windows expects in the header.
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            shrunk.header[at + i] = static_cast<BYTE>(value >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(width), 4);
    put(8, static_cast<std::uint32_t>(height), 4);
    put(12, 1, 2);
    put(14, 32, 2);
    shrunk.bits.resize(static_cast<std::size_t>(width) * height * 4);
    std::vector<BYTE> bgr(static_cast<std::size_t>(picture.GetWidth()) * 3);
    // Nearest rows and columns, as COLORONCOLOR stretching picks them; rows stay bottom-up.
    for (int y = 0; y < height; ++y) {
        // Multiplying before dividing spreads the picked rows evenly: from 100 rows to 40, row 1
        // reads row 2 and row 39 reads row 97. The wide type keeps the product from overflowing.
        const auto sourceRow = static_cast<unsigned>(static_cast<long long>(y) * picture.GetHeight() / height);
        picture.RowToBgr(picture.Row(sourceRow), bgr.data());
        BYTE* out = shrunk.bits.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const BYTE* in = bgr.data() + static_cast<std::size_t>(static_cast<long long>(x) * picture.GetWidth() / width) * 3;
            // Three bytes go into a four-byte pixel; the fourth keeps the zero from resize.
            out[4 * x] = in[0];
            out[4 * x + 1] = in[1];
            out[4 * x + 2] = in[2];
        }
    }
    mShrunk = std::move(shrunk);
    return &mShrunk;
}

// Needs a loaded picture, which Draw2D ensures. The reduced copy is sized in device pixels, while
// the blit still takes the logical target.
void WZImage::StretchPicture(CDC* dc, const RECT& target)
{
    RECT device = target;
    dc->LPtoDP(&device);
    dc->SetStretchBltMode(COLORONCOLOR);
    // The height is signed: Draw2D passes the larger y as top, so it comes out negative. The sizes
    // handed to ShrunkTo are therefore made absolute.
    const int width = target.right - target.left, height = target.bottom - target.top;
    if (const Shrunk* shrunk = ShrunkTo(std::abs(device.right - device.left), std::abs(device.bottom - device.top))) {
        mPicture->StretchDIBits(dc, target.left, target.top, width, height, 0, 0, shrunk->width, shrunk->height,
                                shrunk->bits.data(), reinterpret_cast<const BITMAPINFO*>(shrunk->header.data()),
                                DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    mPicture->StretchDIBits(dc, target.left, target.top, width, height, 0, 0, mPicture->GetWidth(),
                            mPicture->GetHeight(), mPicture->mBits.data(), mPicture->BitmapInfo(), DIB_RGB_COLORS,
                            SRCCOPY);
}

int WZImage::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    WZVector3 p = view.ToolPointToWorld(x, y);
    if (mDoc != nullptr && !mDoc->Services().IsAltHeld())
        mDoc->SnapToGrid(p);
    // Set after snapping, so the elevation comes from the layer whatever the grid step did to p.
    p.z = mLayer != nullptr ? mLayer->mDefaultElevation : 0.0;
    mStart = mEnd = p;
    UpdateCorners();
    GetBounds(view);
    return 1;
}

int WZImage::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    WZVector3 p = view.ToolPointToWorld(x, y);
    if (mDoc != nullptr && !mDoc->Services().IsAltHeld())
        mDoc->SnapToGrid(p);
    // Only x and y follow the mouse; the elevation chosen at the press is kept.
    mEnd = WZVector3(p.x, p.y, mStart.z);
    UpdateCorners();
    GetBounds(view);
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(mEnd);
        mDoc->SetCurrentObject(this, 70);
    }
    return 1;
}

void WZImage::SetToolCancel()
{
    if (mDoc != nullptr && mDoc->Tools() != nullptr && mDoc->Tools()->CurrentTool() != nullptr)
        mDoc->Tools()->CurrentTool()->SetStateByte5(1);
}

void WZImage::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    // A click without a real drag in both directions cancels the tool and leaves before a file is
    // asked for.
    if (std::fabs(mStart.x - mEnd.x) < kSmallest || std::fabs(mStart.y - mEnd.y) < kSmallest) {
        SetToolCancel();
        return;
    }
    // Both corners are computed before either is stored, since each needs the old mStart and mEnd.
    // A drag from (5,1) to (2,4) ends with start (2,4) and end (5,1).
    const WZVector3 upperLeft(std::min(mStart.x, mEnd.x), std::max(mStart.y, mEnd.y), mStart.z);
    const WZVector3 lowerRight(std::max(mStart.x, mEnd.x), std::min(mStart.y, mEnd.y), mStart.z);
    mStart = upperLeft;
    mEnd = lowerRight;
    UpdateCorners();
    GetBounds(view);
    if (mDoc == nullptr)
        return;
    mDoc->SetCurrentObject(this, 72);
    // The file is chosen once the button is up and the image has joined the document.
    mDoc->Services().PostToMainFrame(kMsgChooseFile, static_cast<WPARAM>(GetNumber()), reinterpret_cast<LPARAM>(mDoc),
                                     0.0);
}
