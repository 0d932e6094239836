// The layer record: defaults, copies, the stored layout by file version and the edit lock.

#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Red sits in the low byte, as COLORREF has it: Rgb(41, 30, 29) is 0x1D1E29, the default rail
// colour of OldRecord.
constexpr COLORREF Rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// The archives in ReadInto carry this transfer as their context, which is how a layer being read
// gets at the file version and the document.
struct TransferDoc : IDocumentModel {
    qvx::TransferContext transfer{this};
};

// Writes the items of a layer record as a file of the given version holds them.
struct OldRecord {
    // Decides which items Write puts out but is not itself written. The reader goes by
    // transfer.mFileVersion, so the two must agree or the items are read out of step.
    int version = 231;
    BYTE current = 0;
    BYTE visible = 1;
    BYTE switchA = 1;
    double ballastHeight = 0.00508;
    int railColour = 0x1D1E29;
    double couplerTolerance = 0.75;

    // Items have no tags or lengths, so order and type widths are the format. A later version's
    // item may stand in the middle: the byte added at 9 comes before the current mark, and one
    // byte too many or too few shifts all that follows.
    void Write(CArchive& ar) const
    {
        const int v = version;
        ar << static_cast<short>(4) << CString("Old") << 0x102030 << BYTE(0) << visible << BYTE(0);
        if (v >= 9)
            ar << BYTE(1);
        ar << current;
        if (v >= 10)
            ar << BYTE(0);
        if (v >= 19)
            ar << BYTE(0);
        if (v >= 67)
            ar << BYTE(0);
        if (v >= 32)
            ar << static_cast<short>(1);
        if (v >= 39)
            ar << 0.5;
        if (v >= 71) {
            // switchA is the byte whose meaning changes between versions 127 and 128; VersionGates
            // gives it different bits for each.
            ar << switchA << BYTE(0) << BYTE(0) << BYTE(0);
            ar << 1 << 2;
            ar << ballastHeight << 0.1 << 0.2 << 0.3 << 0.4 << 0.5;
            ar << 0.01 << 0.02 << 3;
        }
        if (v >= 116)
            ar << 0.1 << 0.2 << 4.5 << 0.3 << 0.4 << 0.5;
        if (v >= 120)
            ar << 0.0 << 2.0 << static_cast<unsigned int>((1u << 28) | 7u) << railColour;
        if (v >= 157)
            ar << 1.0f << 2.0f << 3.0f << 9;
        if (v >= 187)
            ar << couplerTolerance;
    }
};

// Stores with writer into memory, then loads the layer from the same bytes. Both archives get the
// same context, so a record from Serialize and one from OldRecord go through the same reading
// path.
void ReadInto(WZLayer& layer, TransferDoc& doc, const std::function<void(CArchive&)>& writer)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out.SetContext(&doc.transfer);
        writer(out);
        // The archive buffers its output; closing it puts the last bytes into the file before that
        // is read.
        out.Close();
    }
    // Writing left the file's position at the end, where a load would find nothing.
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    in.SetContext(&doc.transfer);
    layer.Serialize(in);
}

} // namespace

TEST(Layer, CurrentVersionRoundTripsAndMarksOnlyTheCurrentLayer)
{
    TransferDoc doc;
    WZLayer source(&doc);
    source.mName = "Yard";
    source.mNumber = 7;
    source.mMinRadius = 0.33;
    source.mCheckMaxGrade = 0;
    source.mNeverVisible3D = 1;
    source.mThirdRail = 1;
    source.mSuperelevationRange = 9;
    source.mCouplerTolerance = 0.5;
    source.mBallastTexture = std::make_unique<WZTextureRef>();
    source.mBallastTexture->mOrigin[0] = 3.0;
    WZLayer other(&doc);
    // Another layer is the current one when source is stored, so the record must come back
    // unmarked and reading it must leave the document's current layer alone.
    doc.mCurrentLayer = &other;

    WZLayer back;
    ReadInto(back, doc, [&](CArchive& ar) { source.Serialize(ar); });
    EXPECT_EQ(back.mName, "Yard");
    EXPECT_EQ(back.mNumber, 7);
    EXPECT_DOUBLE_EQ(back.mMinRadius, 0.33);
    EXPECT_EQ(back.mCheckMaxGrade, 0);
    EXPECT_EQ(back.mNeverVisible3D, 1);
    EXPECT_EQ(back.mThirdRail, 1);
    EXPECT_EQ(back.mSuperelevationRange, 9);
    EXPECT_DOUBLE_EQ(back.mCouplerTolerance, 0.5);
    ASSERT_NE(back.mBallastTexture, nullptr);
    EXPECT_EQ(back.mBallastTexture->mOrigin[0], 3.0);
    EXPECT_EQ(back.mIsCurrent, 0);
    EXPECT_EQ(doc.mCurrentLayer, &other);
}

TEST(Layer, TheLastLayerReadAsCurrentWinsAndBecomesVisible)
{
    TransferDoc doc;
    WZLayer first;
    WZLayer second;
    OldRecord record;
    // Both records claim to be current, yet a document has one current layer: reading the second
    // must also clear the mark on the first. They are stored hidden as well, to show that being
    // current overrides that.
    record.current = 1;
    record.visible = 0;
    ReadInto(first, doc, [&](CArchive& ar) { record.Write(ar); });
    ReadInto(second, doc, [&](CArchive& ar) { record.Write(ar); });
    EXPECT_EQ(doc.mCurrentLayer, &second);
    EXPECT_EQ(first.mIsCurrent, 0);
    EXPECT_EQ(second.mIsCurrent, 1);
    EXPECT_EQ(second.mVisible, 1);
}

TEST(Layer, VersionGates)
{
    struct Case {
        const char* what;
        OldRecord record;
        std::function<void(const WZLayer&)> check;
    };
    OldRecord v127;
    v127.version = 127;
    // At 127 the byte is taken whole, so ballast is 3 and not a plain 1, and the three checks,
    // which have no bits of their own yet, are all on.
    v127.switchA = 0x03;
    OldRecord v128;
    v128.version = 128;
    // From 128 bit 0 is ballast and a set bit in 1 to 3 turns a check off: 0x0E gives no ballast
    // and no checks.
    v128.switchA = 0x0E;
    OldRecord v91;
    v91.version = 91;
    // Read with the model scale of 87 set in the loop below: 17.4 / 87 = 0.2.
    v91.ballastHeight = 17.4;
    OldRecord v168;
    v168.version = 168;
    v168.railColour = 0;
    OldRecord v197;
    v197.version = 197;
    v197.railColour = static_cast<int>(Rgb(87, 64, 62));
    // Differs from v197 in its version alone, so the same colour is replaced in one and kept in
    // the other.
    OldRecord v198 = v197;
    v198.version = 198;
    OldRecord v200;
    v200.version = 200;
    // The stored 0.5 is dropped for 0.75 at version 200 and kept at 216; the cases do not pin down
    // where between them the rule changes.
    v200.couplerTolerance = 0.5;
    OldRecord v216 = v200;
    v216.version = 216;
    const Case cases[] = {
        {"127 keeps the whole byte as ballast", v127,
         [](const WZLayer& l) {
             EXPECT_EQ(l.mBallast, 3);
             EXPECT_EQ(l.mCheckHorizontalClearance + l.mCheckVerticalClearance + l.mCheckMaxGrade, 3);
         }},
        {"128 decodes inverted checks", v128,
         [](const WZLayer& l) {
             EXPECT_EQ(l.mBallast, 0);
             EXPECT_EQ(l.mCheckHorizontalClearance + l.mCheckVerticalClearance + l.mCheckMaxGrade, 0);
         }},
        {"91 divides ballast by the scale", v91, [](const WZLayer& l) { EXPECT_NEAR(l.mBallastHeight, 0.2, 1e-12); }},
        {"168 black rails", v168, [](const WZLayer& l) { EXPECT_EQ(l.mRailColor, Rgb(41, 30, 29)); }},
        {"197 old rail colour", v197, [](const WZLayer& l) { EXPECT_EQ(l.mRailColor, Rgb(41, 30, 29)); }},
        {"198 keeps it", v198, [](const WZLayer& l) { EXPECT_EQ(l.mRailColor, Rgb(87, 64, 62)); }},
        {"200 coupler tolerance reset", v200, [](const WZLayer& l) { EXPECT_EQ(l.mCouplerTolerance, 0.75); }},
        {"216 coupler tolerance kept", v216, [](const WZLayer& l) { EXPECT_EQ(l.mCouplerTolerance, 0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferDoc doc;
        // Must be set before reading, and to the record's own version, as the bytes do not tell
        // it.
        doc.transfer.mFileVersion = c.record.version;
        doc.mModelScale = 87.0;
        WZLayer layer;
        ReadInto(layer, doc, [&](CArchive& ar) { c.record.Write(ar); });
        c.check(layer);
        EXPECT_EQ(layer.mName, "Old");
    }
}

TEST(Layer, CopiesOwnTheirTexturesAndEditLock)
{
    TransferDoc doc;
    auto source = std::make_unique<WZLayer>(&doc);
    source->mBallastTexture = std::make_unique<WZTextureRef>();
    WZLayer copy(*source);
    ASSERT_NE(copy.mBallastTexture, nullptr);
    EXPECT_NE(copy.mBallastTexture.get(), source->mBallastTexture.get());
    // The copy's texture is read after its source is gone, so a copy that merely shared the
    // pointer would be reading freed memory.
    source.reset();
    EXPECT_EQ(copy.mBallastTexture->mPlaneS[0], 10.0);

    WZLayer current(&doc);
    doc.mCurrentLayer = &current;
    copy.mDocument = &doc;
    EXPECT_FALSE(copy.IsEditLocked());
    // This switch locks every layer but the document's current one. Being current does not help
    // against mFrozen, which locks the layer by itself.
    doc.mOnlyCurrentLayerEditable = true;
    EXPECT_TRUE(copy.IsEditLocked());
    EXPECT_FALSE(current.IsEditLocked());
    current.mFrozen = 1;
    EXPECT_TRUE(current.IsEditLocked());
}
