/*
 * Holds a water's corners, grid, look and rain settings, stores them in files and state buffers,
 * and feeds them to a wave simulation. Loading, copying or resizing frees the simulation, and
 * Rebuild makes a new one with matching strips only when none exists. PrepareFor3D rebuilds before
 * it enters the scene, Step passes the current settings along each time, and LeaveFor3D takes the
 * simulation out of the scene. Numbers read from a file or buffer go through RepairNumbers before
 * a simulation is built from them.
 */
#include "scenery/water/WZWater.h"

#include "objects/ObjectKinds.h"
#include "foundation/RandomMT.h"
#include "objects/TransferContext.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZWater, WZObject, 3)

namespace {

constexpr int kCellSizeVersion = 211;
constexpr int kWideGridVersion = 215;
constexpr double kSmallestCell = 1e-9;
constexpr double kFallbackCell = 0.001;
constexpr DWORD kBoundaryBits = 0xFFu;

// An export version of 0 or less means the current layout. Versions 1 to 214 get two 16-bit
// counts, which GetGrid expects for every version below 215.
void PutGrid(CArchive& ar, const WZWater& w, int exportVersion)
{
    if (exportVersion > 0 && exportVersion < kWideGridVersion) {
        ar << static_cast<WORD>(w.mRows) << static_cast<WORD>(w.mColumns);
        return;
    }
    ar << w.mRows << w.mColumns;
}

void GetGrid(CArchive& ar, WZWater& w, int version)
{
    if (version >= kWideGridVersion) {
        ar >> w.mRows >> w.mColumns;
        return;
    }
    WORD rows = 0;
    WORD columns = 0;
    ar >> rows >> columns;
    w.mRows = rows;
    w.mColumns = columns;
}

void PutFlags(CArchive& ar, const WZWater& w, int)
{
    const bool texture = w.mTexture != nullptr;
    DWORD flags = w.mBoundary;
    flags |= texture ? WZWater::kFileTexture : 0u;
    flags |= w.mWaveTrain ? WZWater::kFileWaveTrain : 0u;
    flags |= w.mHeavy ? WZWater::kFileHeavy : 0u;
    flags |= w.mFlag28 ? WZWater::kFileFlag28 : 0u;
    ar << flags;
    if (texture)
        w.mTexture->Serialize(ar);
}

void GetFlags(CArchive& ar, WZWater& w, int)
{
    DWORD flags = 0;
    ar >> flags;
    w.mBoundary = static_cast<BYTE>(flags & kBoundaryBits);
    w.mWaveTrain = (flags & WZWater::kFileWaveTrain) != 0;
    w.mHeavy = (flags & WZWater::kFileHeavy) != 0;
    w.mFlag28 = (flags & WZWater::kFileFlag28) != 0;
    w.mTexture.reset();
    if ((flags & WZWater::kFileTexture) == 0)
        return;
    // Read in full even if it is then dropped, because the archive has to move past it.
    auto texture = std::make_unique<WZTextureRef>();
    texture->Serialize(ar);
    // A texture without its pixels is dropped: the water keeps none.
    if (texture->HasLoadedTexture())
        w.mTexture = std::move(texture);
}

} // namespace

const qvx::fields::Table<WZWater>& WZWater::Fields()
{
    using R = WZWater;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart),
        QVX_FIELD(R, mEnd),
        qvx::fields::Custom<R>("grid", PutGrid, GetGrid),
        QVX_FIELD(R, mReserved),
        QVX_FIELD(R, mCellSize).Default(0.01).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mAuxValue).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mTerrainNumber).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mAlpha).Default(255).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mFillStyle).Default(1).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mFillPattern).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mColor).Default(RGB(30, 71, 140)).Since(kCellSizeVersion).ExportFrom(kCellSizeVersion),
        QVX_FIELD(R, mRainIntensity),
        QVX_FIELD(R, mRainSize).Default(100),
        qvx::fields::Custom<R>("flags", PutFlags, GetFlags),
        // Not in files; their defaults are what a new water holds.
        QVX_FIELD(R, mRows).Default(128).NoFile(),
        QVX_FIELD(R, mColumns).Default(128).NoFile(),
    };
    return table;
}

WZWater::WZWater() : WZObject()
{
    InitWater();
}

WZWater::WZWater(IDocumentModel* doc) : WZObject(doc)
{
    InitWater();
}

WZWater::WZWater(const WZWater& source) : WZObject()
{
    InitWater();
    CopyFrom(&source);
}

WZWater::~WZWater() = default;

void WZWater::InitWater()
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindWater;
    mStart.z = mEnd.z = 0.0;
    mFlags &= ~0x10;
}

void WZWater::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZWater*>(source);
    // A null source or another kind of object fails the cast and leaves this water as it was.
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // The field table reaches these members only through its custom flags entry, which works on
    // archives, so they are copied by hand. The texture is cloned because each water owns its own.
    mBoundary = other->mBoundary;
    mWaveTrain = other->mWaveTrain;
    mHeavy = other->mHeavy;
    mFlag28 = other->mFlag28;
    mTexture = other->mTexture ? std::make_unique<WZTextureRef>(*other->mTexture) : nullptr;
    mSimulation.Free();
    mSimulation.mNextDropTime = 0.0;
    mStrips.clear();
}

// Divides the longer side by the larger count: corners 1.28 by 0.64 apart with 128 rows and 64
// columns give 0.01. The negated comparison also sends a NaN to the fallback.
void WZWater::CellSizeFromCorners()
{
    const double extent = std::max(std::fabs(mEnd.x - mStart.x), std::fabs(mEnd.y - mStart.y));
    mCellSize = extent / std::max(std::max(mRows, mColumns), 1);
    if (!(mCellSize >= kSmallestCell))
        mCellSize = kFallbackCell;
}

// Counts and corners are repaired first, as CellSizeFromCorners works from them. One non-finite
// coordinate resets its whole corner.
void WZWater::RepairNumbers()
{
    mRows = std::clamp(mRows, kMinGrid, kMaxGrid);
    mColumns = std::clamp(mColumns, kMinGrid, kMaxGrid);
    for (WZVector3* p : {&mStart, &mEnd}) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
            *p = WZVector3();
    }
    if (!std::isfinite(mCellSize) || mCellSize <= 0.0)
        CellSizeFromCorners();
    if (!std::isfinite(mAuxValue))
        mAuxValue = 0.0;
}

void WZWater::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, version);
    mFlags &= ~0x10;
    RepairNumbers();
    // Older files hold no cell size, so it is worked out from the corners and grid just repaired.
    if (version < kCellSizeVersion)
        CellSizeFromCorners();
    mSimulation.Free();
}

// The chain stops at the first failed push, and the buffer is then cut back to its former length
// so that no partial record remains. A texture without pixels is left out and marked by a 0 byte.
// ReadState depends on this exact order.
int WZWater::WriteState(ByteBuffer& b, int firstMarker, int secondMarker) const
{
    const UINT before = b.GetLength();
    const bool texture = mTexture != nullptr && mTexture->HasLoadedTexture();
    const bool ok = WZObject::WriteState(b, firstMarker, secondMarker) && b.PushDouble(mCellSize) &&
                    b.PushDouble(mAuxValue) && b.PushInt(mTerrainNumber) && b.PushUInt(mColor) &&
                    b.PushInt(mRows) && b.PushInt(mColumns) && b.PushByte(mRainIntensity) && b.PushByte(mAlpha) &&
                    b.PushByte(mFillStyle) && b.PushByte(texture ? 1 : 0) &&
                    (!texture || mTexture->WriteState(b)) && b.PushByte(mFillPattern) && b.PushByte(mBoundary) &&
                    b.PushByte(mWaveTrain) && b.PushByte(mHeavy) && b.PushByte(mFlag28) && b.PushByte(0) &&
                    b.PushByte(0) && b.PushByte(mRainSize);
    if (!ok) {
        b.Truncate(before);
        return 0;
    }
    return 1;
}

// Values gather in locals and reach the members only after every read has succeeded, so a short
// buffer leaves the water's own settings as they were. A failure shows as a null p, tested once at
// the end.
const BYTE* WZWater::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    double cell = 0.0, aux = 0.0;
    int terrain = 0, rows = 0, columns = 0;
    unsigned int colour = 0;
    BYTE rain = 0, alpha = 0, style = 0, hasTexture = 0;
    p = ReadDouble(p, end, cell);
    p = ReadDouble(p, end, aux);
    p = ReadInt(p, end, terrain);
    p = ReadUInt(p, end, colour);
    p = ReadInt(p, end, rows);
    p = ReadInt(p, end, columns);
    p = ReadByte(p, end, rain);
    p = ReadByte(p, end, alpha);
    p = ReadByte(p, end, style);
    p = ReadByte(p, end, hasTexture);
    std::unique_ptr<WZTextureRef> texture;
    if (p != nullptr && hasTexture != 0) {
        texture = std::make_unique<WZTextureRef>();
        p = texture->ReadState(p, end, mDoc);
    }
    BYTE tail[8] = {};
    for (BYTE& t : tail)
        p = ReadByte(p, end, t);
    if (p == nullptr)
        return nullptr;
    mCellSize = cell;
    mAuxValue = aux;
    mTerrainNumber = terrain;
    mColor = colour;
    mRows = rows;
    mColumns = columns;
    mRainIntensity = rain;
    mAlpha = alpha;
    mFillStyle = style;
    mTexture = std::move(texture);
    // The eight closing bytes follow WriteState's order; tail[5] and tail[6] are its two zeros and
    // are ignored.
    mFillPattern = tail[0];
    mBoundary = tail[1];
    mWaveTrain = tail[2] != 0;
    mHeavy = tail[3] != 0;
    mFlag28 = tail[4] != 0;
    mRainSize = tail[7];
    RepairNumbers();
    mSimulation.Free();
    return p;
}

// The surface and strips are sized for the old count, so both are discarded; Rebuild makes them
// again. The cell size follows the new count.
void WZWater::SetRows(int rows)
{
    mSimulation.Free();
    mStrips.clear();
    mRows = std::clamp(rows, kMinGrid, kMaxGrid);
    CellSizeFromCorners();
}

void WZWater::SetColumns(int columns)
{
    mSimulation.Free();
    mStrips.clear();
    mColumns = std::clamp(columns, kMinGrid, kMaxGrid);
    CellSizeFromCorners();
}

WaterSimulation::Settings WZWater::SimulationSettings() const
{
    WaterSimulation::Settings s;
    s.rows = mRows;
    s.cols = mColumns;
    s.cellSize = mCellSize;
    s.rainIntensity = mRainIntensity;
    s.rainSize = mRainSize;
    s.boundary = mBoundary;
    s.waveTrain = mWaveTrain;
    s.heavy = mHeavy;
    return s;
}

// Strip r zigzags between rows r + 1 and r. With 3 columns, strip 0 is 3, 0, 4, 1, 5, 2, indices
// into vertices stored row by row. A grid of n rows gives n - 1 strips.
void WZWater::BuildStrips()
{
    mStrips.clear();
    for (int r = 0; r + 1 < mRows; ++r) {
        std::vector<unsigned int> strip;
        strip.reserve(static_cast<size_t>(mColumns) * 2);
        for (int c = 0; c < mColumns; ++c) {
            strip.push_back(static_cast<unsigned int>((r + 1) * mColumns + c));
            strip.push_back(static_cast<unsigned int>(r * mColumns + c));
        }
        mStrips.push_back(std::move(strip));
    }
}

// Sorts the corners first so that both sides are non-negative, then stretches the shorter side: 2
// by 1 becomes 2 by 2. The longer side stays, so a cell size taken from the corners still holds.
void WZWater::Rebuild()
{
    if (mStart.x > mEnd.x)
        std::swap(mStart.x, mEnd.x);
    if (mStart.y > mEnd.y)
        std::swap(mStart.y, mEnd.y);
    const double dx = mEnd.x - mStart.x;
    const double dy = mEnd.y - mStart.y;
    if (dy < dx)
        mEnd.y = mStart.y + dx;
    else
        mEnd.x = mStart.x + dy;
    if (mSimulation.Surface() == nullptr) {
        mSimulation.Build(SimulationSettings());
        BuildStrips();
    }
}

void WZWater::Step(double dt, const WaterSimulation::Clock& clock)
{
    mSimulation.Step(dt, SimulationSettings(), clock);
}

void WZWater::PrepareFor3D()
{
    WZObject::PrepareFor3D();
    // Has to precede EnterScene, since a load or resize may have left the simulation without a
    // surface.
    Rebuild();
    mSimulation.EnterScene(SimulationSettings(), RandomUnit());
    MarkShore();
}

void WZWater::LeaveFor3D()
{
    WZObject::LeaveFor3D();
    mSimulation.LeaveScene();
}
