/*
 * Creates, names, copies, saves and restores plants whose parameters are described once, in the
 * table that Fields returns. Defaults, copying, archives and state records all run from that
 * table, so a new parameter needs a row there. The grown branches are not in the table: they are
 * rebuilt by Grow after a load, while CopyFrom copies them directly. Both loading paths follow the
 * same order: read, repair the numbers, grow, then refresh the box.
 */
#include "scenery/plant/WZRuleFractal.h"

#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"

#include <cmath>

IMPLEMENT_SERIAL(WZRuleFractal, WZObject, 2)

namespace {

// Rows marked with this version in the table belong to files from version 79 on.
constexpr int kFlowerVersion = 79;
constexpr int kDepthFixVersion = 87;
constexpr int kFlagsSlot = 1;

// Colours are held as doubles, which represent every 24-bit RGB value exactly.
const double kLeafColours[6] = {RGB(40, 220, 0), RGB(0, 170, 0), RGB(0, 128, 0),
                                RGB(247, 223, 70), RGB(220, 131, 31), RGB(224, 68, 1)};
const double kFlowerColours[2] = {RGB(241, 105, 170), RGB(253, 208, 217)};

// Indexed by species code minus kFirstSpecies, so the order is fixed and the 13 entries must span
// kFirstSpecies to kLastSpecies.
const char* const kSpeciesNames[] = {"Oak",    "Birch",  "Pittosporum", "Weed",   "Pine",
                                     "Willow", "Bamboo", "Gingko",      "Cherry", "Juniper",
                                     "Honey locust", "Dogwood", "Redwood"};

} // namespace

// The table is built on the first call and shared by all plants. Row order is the file order, so
// moving a row changes the archive layout, while the State numbers place values in state records
// independently: mRule comes before mName in the file, yet mName has position 0 and mRule position
// 1. The three flags mIsDeciduous, mHasNeedles and mHasFlowers share one file slot as bits 0, 1
// and 2. NoState rows are left out of state records and NoFile rows out of archives.
const qvx::fields::Table<WZRuleFractal>& WZRuleFractal::Fields()
{
    using R = WZRuleFractal;
    using qvx::fields::Coding;
    // File order; state positions follow the state record's own order (name, rule, then 312 bytes).
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mStart).NoState(),
        QVX_FIELD(R, mEnd).NoState(),
        QVX_FIELD(R, mRule).Default("F[+F][-F][#F]").State(1),
        QVX_FIELD(R, mName).State(0),
        QVX_FIELD(R, mSizeFactor).Default(1.0).Range(1e-9, 1e9).State(40),
        QVX_FIELD(R, mHeadingOffset).Range(-1e9, 1e9).State(41),
        QVX_FIELD(R, mLeafClustering).Default(1).Range(0, 3).State(60, Coding::Byte),
        QVX_FIELD(R, mDepth).Default(2).State(9),
        QVX_FIELD(R, mIsDeciduous).Default(1).FileBit(kFlagsSlot, 0, 4).State(2),
        QVX_FIELD(R, mHasNeedles).FileBit(kFlagsSlot, 1, 4).State(3),
        QVX_FIELD(R, mHasFlowers).FileBit(kFlagsSlot, 2, 4).State(4),
        QVX_FIELD(R, mMaxWidthForLeaves).Default(4).State(58),
        QVX_FIELD(R, mTwistBetweenLevels).Default(20).State(59),
        QVX_FIELD(R, mMinLeavesPerBranch).Default(4).State(5),
        QVX_FIELD(R, mMaxLeavesPerBranch).Default(7).State(6),
        QVX_FIELD(R, mSpring).Default(4).State(10),
        QVX_FIELD(R, mSummer).Default(10).State(11),
        QVX_FIELD(R, mAutumn).Default(16).State(12),
        QVX_FIELD(R, mWinter).Default(22).State(13),
        QVX_FIELD(R, mWidthBasis).Default(60).State(42),
        QVX_FIELD(R, mWidthRange).Default(20).State(43),
        QVX_FIELD(R, mNarrowBasis).Default(50).State(44),
        QVX_FIELD(R, mNarrowRange).Default(10).State(45),
        QVX_FIELD(R, mNarrowFactor).Default(1.0).Range(-1e9, 1e9).State(62),
        QVX_FIELD(R, mShrinkBasis).Default(50).State(46),
        QVX_FIELD(R, mShrinkRange).Default(20).State(47),
        QVX_FIELD(R, mShrinkFactor).Default(1.0).Range(-1e9, 1e9).State(63),
        QVX_FIELD(R, mSunBasis).Default(90).State(52),
        QVX_FIELD(R, mSunRange).Default(10).State(53),
        QVX_FIELD(R, mLeafLength).Default(40).State(54),
        QVX_FIELD(R, mLeafWidth).Default(30).State(55),
        QVX_FIELD(R, mRotateBasis).State(48),
        QVX_FIELD(R, mRotateRange).Default(100).State(49),
        QVX_FIELD(R, mTiltBasis).Default(50).State(50),
        QVX_FIELD(R, mTiltRange).Default(100).State(51),
        QVX_FIELD(R, mSunPull).State(66),
        QVX_FIELD(R, mWidthRandom).Default(0.5).Range(0.001, 1.0).State(20),
        QVX_FIELD(R, mRotation[0]).Range(-1e9, 1e9).State(30),
        QVX_FIELD(R, mTilt[0]).Range(-1e9, 1e9).State(31),
        QVX_FIELD(R, mRotation[1]).Range(-1e9, 1e9).State(32),
        QVX_FIELD(R, mTilt[1]).Range(-1e9, 1e9).State(33),
        QVX_FIELD(R, mRotation[2]).Range(-1e9, 1e9).State(34),
        QVX_FIELD(R, mTilt[2]).Range(-1e9, 1e9).State(35),
        QVX_FIELD(R, mRotation[3]).Range(-1e9, 1e9).State(36),
        QVX_FIELD(R, mTilt[3]).Range(-1e9, 1e9).State(37),
        QVX_FIELD(R, mStepRandom).Default(0.5).Range(0.001, 1.0).State(21),
        QVX_ARRAY(R, mLeafColor).Defaults(kLeafColours).State(64),
        QVX_FIELD(R, mMinFlowersPerBranch).Default(4).Since(kFlowerVersion).State(7),
        QVX_FIELD(R, mMaxFlowersPerBranch).Default(7).Since(kFlowerVersion).State(8),
        QVX_FIELD(R, mFlowerClustering).Default(1).Range(0, 3).Since(kFlowerVersion).State(61, Coding::Byte),
        QVX_FIELD(R, mBloom).Default(4).Since(kFlowerVersion).State(14),
        QVX_FIELD(R, mBloomLength).Default(21).Since(kFlowerVersion).State(16),
        QVX_ARRAY(R, mFlowerColor).Defaults(kFlowerColours).Since(kFlowerVersion).State(65),
        QVX_FIELD(R, mColorMix).Default(50).Since(kFlowerVersion).State(15),
        QVX_FIELD(R, mFlowerLength).Default(40).Since(kFlowerVersion).State(56),
        QVX_FIELD(R, mFlowerWidth).Default(30).Since(kFlowerVersion).State(57),
        // Kept with the plant in state records only.
        QVX_FIELD(R, mSeed).NoFile().State(17),
        QVX_FIELD(R, mMaxBranchWidth).NoFile().Range(-1e9, 1e9).State(22),
        QVX_FIELD(R, mGrowDirection).Default(WZVector3(0.0, 0.0, 1.0)).NoFile().State(23),
        QVX_FIELD(R, mBoxMin).NoFile().State(24),
        QVX_FIELD(R, mBoxMax).NoFile().State(25),
        QVX_FIELD(R, mBase).NoFile().State(67),
    };
    return table;
}

WZRuleFractal::WZRuleFractal() : WZObject()
{
    InitPlant(nullptr);
}

WZRuleFractal::WZRuleFractal(IDocumentModel* doc) : WZObject(doc)
{
    InitPlant(doc);
}

// Skips InitPlant, because randomizing and growing a new plant would be wasted work: CopyFrom
// brings over both the parameters and the finished branches. The kind is set here since InitPlant
// normally does it.
WZRuleFractal::WZRuleFractal(const WZRuleFractal& source) : WZObject()
{
    mKind = qvx::kKindFractalPlant;
    CopyFrom(&source);
}

WZRuleFractal::~WZRuleFractal() = default;

// The order matters: the defaults supply mDepth, which is 2, and Randomize changes the plant's
// random values before Grow builds branches from them. The document is not used.
void WZRuleFractal::InitPlant(IDocumentModel* /*doc*/)
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindFractalPlant;
    mColor = RGB(125, 75, 25);
    mFlags &= ~0x10;
    Randomize();
    Grow(mDepth);
}

CString WZRuleFractal::SpeciesName(int code)
{
    // Codes outside the species range get a text rather than reading past the name array.
    if (code < kFirstSpecies || code > kLastSpecies)
        return CString("Not used");
    return CString(kSpeciesNames[code - kFirstSpecies]);
}

CString WZRuleFractal::TemplateDisplayName() const
{
    // Unlike SpeciesName, this gives an empty string for a code outside the range, so "Not used"
    // does not appear as a template's name.
    const int species = DrawingEntrySubItem();
    return species >= kFirstSpecies && species <= kLastSpecies ? SpeciesName(species) : CString();
}

void WZRuleFractal::CopyFrom(const WZObject* source)
{
    // The cast yields null for a null source as well as for an object of another class. In those
    // cases, and for a copy onto itself, nothing changes, not even the base part.
    const auto* other = dynamic_cast<const WZRuleFractal*>(source);
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    qvx::fields::Copy(Fields(), *this, *other);
    // The growth results are outside the table, so they are copied by hand; this gives the copy
    // the same branches without growing it again.
    mSegments = other->mSegments;
    mStartWidths = other->mStartWidths;
    mEndWidths = other->mEndWidths;
    mGrowthCut = other->mGrowthCut;
}

// Makes loaded numbers usable before Grow works with them. Table rows that hold plain values are
// repaired through their descriptions, and vectors are handled here by name, so a new vector
// member has to be added to the list below.
void WZRuleFractal::RepairNumbers()
{
    for (const auto& f : Fields().Fields()) {
        if (f.IsValue())
            qvx::fields::detail::Repair(f, *this);
    }
    for (WZVector3* p : {&mStart, &mEnd, &mSunPull, &mBase, &mGrowDirection, &mBoxMin, &mBoxMax}) {
        // One bad component resets the whole vector to the default one, rather than leaving a mix
        // of old and new coordinates.
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
            *p = WZVector3();
    }
    // Runs after the loop because a reset there can itself produce a zero direction: (NaN, 0, 1)
    // first becomes the zero vector and then (0, 0, 1), straight up.
    if (mGrowDirection.LengthSq() == 0.0)
        mGrowDirection = WZVector3(0.0, 0.0, 1.0);
}

void WZRuleFractal::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, version);
    // The same flag bit is cleared as in InitPlant, so a loaded plant starts with it off whatever
    // the archive held.
    mFlags &= ~0x10;
    RepairNumbers();
    // Files before version 87 with exactly one of these two rules have their stored depth replaced
    // by 2. A version 86 file with the first rule and depth 4 loads with 2; a version 87 file
    // keeps 4. This has to precede Grow, which takes the depth.
    if (version < kDepthFixVersion &&
        (mRule == "F[*.7F][+*.3F][-*.3F][#*.3F][$*.3F]" || mRule == "F[+F][-F][#F][$F]"))
        mDepth = 2;
    Grow(mDepth);
    RefreshBox();
}

int WZRuleFractal::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    // Remembers the length before the base part is written, so that if the plant's own fields
    // fail, Truncate removes the base part too and no half record stays in the buffer.
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (!qvx::fields::WriteState(Fields(), buffer, *this)) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZRuleFractal::ReadState(const BYTE* pos, const BYTE* end)
{
    // The base class consumes its part first and returns where the plant's fields begin; null
    // means that it failed, and nothing of the plant is read.
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // Whole or nothing: a short record leaves the parameters as they were.
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    if (p == nullptr)
        return nullptr;
    // State records carry no branches, so the plant is regrown from the repaired values. The depth
    // replacement that Serialize makes for old files is not applied here.
    RepairNumbers();
    Grow(mDepth);
    RefreshBox();
    return p;
}
