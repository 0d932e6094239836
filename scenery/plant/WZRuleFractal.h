#pragma once
// WZRuleFractal: a tree, shrub or weed (kind 39) whose branch skeleton grows from a bracketed rule
// string, with leaves and flowers drawn by the season of the document's landscape day. Files and state
// records carry the rule and the parameters; the skeleton is grown again after every read.

#include "objects/FieldTable.h"
#include "objects/WZObject.h"

#include <cstdint>
#include <random>
#include <vector>

// Growth keeps what it grew once it reaches one of these.
struct PlantGrowthLimits {
    size_t segments = 1000000;
    long long symbols = 20000000;
    size_t stack = 4096;
};

class WZRuleFractal : public WZObject {
    DECLARE_SERIAL(WZRuleFractal)
public:
    static constexpr int kFirstSpecies = 36;
    static constexpr int kLastSpecies = 48;
    static constexpr double kUnknownSpeciesHeight = 10.0;
    using GrowthLimits = PlantGrowthLimits;

    struct Segment {
        WZVector3 start;
        WZVector3 end;
    };

    WZRuleFractal();
    explicit WZRuleFractal(IDocumentModel* doc);
    WZRuleFractal(const WZRuleFractal& source);
    ~WZRuleFractal() override;
    WZRuleFractal& operator=(const WZRuleFractal&) = delete;

    static const qvx::fields::Table<WZRuleFractal>& Fields();
    // The species name of a toolkit code, "Not used" outside 36..48.
    static CString SpeciesName(int code);
    // Sets the name and the preset of a species code; answers the preset height in metres.
    double ApplySpecies(int code);

    void Serialize(CArchive& ar) override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZRuleFractal)); }
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZRuleFractal(*this); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    // The whole record or nothing.
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // ---------------------------------------------------------------- growth
    // Draws the growth parameters and the seed from the shared generator.
    void Randomize();
    // Grows the skeleton again from the placement square by the rule; depth < 0 means mDepth. Its
    // random numbers come from the plant's own stored values, so a plant always grows the same.
    void Grow(int depth = -1, const GrowthLimits& limits = GrowthLimits());
    // Regrows and scales the plant so its box diagonal matches the placement square's.
    void RegrowAndFit();
    // The box of the skeleton; the start and end heights follow its lowest and highest point.
    void RefreshBox();
    const std::vector<Segment>& Segments() const { return mSegments; }
    const std::vector<double>& StartWidths() const { return mStartWidths; }
    const std::vector<double>& EndWidths() const { return mEndWidths; }

    // ---------------------------------------------------------------- geometry
    void GetMidPoint(WZVector3& out) const override { out = (mStart + mEnd) * 0.5; }
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double LengthSquared3D() const override { return (mEnd - mStart).LengthSq(); }
    double LengthSquared2D() const override;
    double Length3D() const override;
    double Length2D() const override;
    BOOL IsPointInside(const WZVector3& p) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { out = NearestVertex(p); }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = FarthestVertex(p); }
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override { out = NearestVertex(p); }
    double AngleAtPoint(const WZVector3& p) const override;
    double GetEndAngle(BOOL atEnd) const override { return AngleAtPoint(atEnd ? mEnd : mStart); }
    BOOL Coincides3D(const WZVector3& p) const override { return (mStart - p).LengthSq() < 1e-16; }
    BOOL Coincides2D(const WZVector3& p) const override;
    int GetTreeImage() const override { return 1; }
    // The "Plant", "Leaves" and "Flowers" pages in front of the common ones.
    int ShowProperties(CPropertySheet* sheet) override;
    // The data bar's rows: name, layer, the plant's box with its extents and corners.
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void RaiseBy(double dz) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    // Turns the branching pattern about the plant's own axis; the placement does not move.
    void RotateZ(const WZRotation& rotation) override;
    void RotateZByAngle(double angle, const WZVector3& center) override;
    // One new line per segment.
    void CollectPieces(CObList& list) override;
    // One line entity per segment.
    int ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale) override;

    // ---------------------------------------------------------------- drawing and placement
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void GetBounds(const CDrawContext& view) override;
    // The plant's own name heads its rows ("Oak [12]"), so that a name typed there shows.
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mName); }
    // The entry's template is named by the species it grows.
    CString TemplateDisplayName() const override;
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // Places a new plant of a species centred on a plan point: the preset, a size of 80..100% of its
    // height at the document's scale, and the fit.
    void PlaceAt(const WZVector3& base, int speciesCode, double scaleFactor);
    // The sizes fixed on the data bar for new plants, applied about the base; the plant keeps its
    // shape, so of several the height wins.
    void KeepFixedSizes();
    // The foliage of one segment, for the 3D drawing and its tests: how many leaves and flowers and
    // at what size the day shows.
    struct Foliage {
        int leaves = 0;
        double leafSize = 0.0;
        int flowers = 0;
        double flowerSize = 0.0;
    };
    Foliage FoliageOn(size_t segment, int day, std::mt19937& random) const;
    // The generator growth and foliage draw from, seeded from the stored random values.
    std::mt19937 OwnGenerator() const;

    // ---------------------------------------------------------------- parameters (the file record)
    double mNarrowFactor = 1.0;
    double mShrinkFactor = 1.0;
    WZVector3 mSunPull;
    WZVector3 mBase;
    double mWidthRandom = 0.5;
    double mStepRandom = 0.5;
    double mMaxBranchWidth = 0.0;
    WZVector3 mGrowDirection{0.0, 0.0, 1.0};
    WZVector3 mBoxMin;
    WZVector3 mBoxMax;
    double mRotation[4] = {};
    double mTilt[4] = {};
    double mSizeFactor = 1.0;
    double mHeadingOffset = 0.0;
    CString mRule;
    bool mIsDeciduous = true;
    bool mHasNeedles = false;
    bool mHasFlowers = false;
    BYTE mDepth = 2;
    BYTE mMinLeavesPerBranch = 4;
    BYTE mMaxLeavesPerBranch = 7;
    BYTE mMinFlowersPerBranch = 4;
    BYTE mMaxFlowersPerBranch = 7;
    BYTE mSpring = 4;
    BYTE mSummer = 10;
    BYTE mAutumn = 16;
    BYTE mWinter = 22;
    BYTE mBloom = 4;
    BYTE mColorMix = 50;
    WORD mBloomLength = 21;
    DWORD mSeed = 0;
    BYTE mWidthBasis = 60;
    BYTE mWidthRange = 20;
    BYTE mNarrowBasis = 50;
    BYTE mNarrowRange = 10;
    BYTE mShrinkBasis = 50;
    BYTE mShrinkRange = 20;
    BYTE mRotateBasis = 0;
    BYTE mRotateRange = 100;
    BYTE mTiltBasis = 50;
    BYTE mTiltRange = 100;
    BYTE mSunBasis = 90;
    BYTE mSunRange = 10;
    BYTE mLeafLength = 40;
    BYTE mLeafWidth = 30;
    BYTE mFlowerLength = 40;
    BYTE mFlowerWidth = 30;
    BYTE mMaxWidthForLeaves = 4;
    BYTE mTwistBetweenLevels = 20;
    int mLeafClustering = 1;
    int mFlowerClustering = 1;
    CString mName;
    COLORREF mLeafColor[6] = {};
    COLORREF mFlowerColor[2] = {};
    bool mGrowthCut = false;  // the last growth stopped at a limit

private:
    struct Turtle {
        WZVector3 position;
        double width = 0.0;
        double heading = 0.0;
        WZVector3 step;
    };
    class SegmentIndex;

    void InitPlant(IDocumentModel* doc);
    void RepairNumbers();
    void GrowFrom(int depth, Turtle& turtle, SegmentIndex& index, std::mt19937& random);
    void AddHeadingTurns(double heading);
    void Turn(int k, Turtle& turtle) const;
    void Forward(Turtle& turtle, SegmentIndex& index);
    void ClearSkeleton();
    // The 3D drawing's two parts: the branches in runs of equal line width, then the leaves, flowers
    // and needles of the day, drawn from the generator in segment order as one block each.
    void DrawBranches(const CDrawContext& view) const;
    void DrawFoliage(const CDrawContext& view, int day, std::mt19937& random) const;
    // The nearer end of each segment (by 3D distance), then the nearest of those (in plan or 3D).
    WZVector3 NearestEnd(const WZVector3& p, bool plan) const;

    std::vector<Segment> mSegments;
    std::vector<double> mStartWidths;
    std::vector<double> mEndWidths;
    std::vector<Turtle> mStack;
    // The heading depends only on how many states are saved: per stack depth the cosine and sine of
    // it plus each turn's rotation, worked out once per growth instead of at every turn.
    struct HeadingTurns {
        double cosine[4];
        double sine[4];
    };
    std::vector<HeadingTurns> mHeadingTurns;
    double mTiltCosine[4] = {};
    double mTiltSine[4] = {};
    long long mSymbols = 0;
    GrowthLimits mLimits;
};
