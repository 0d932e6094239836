// The math body's file and state records, old file versions, level of detail and transforms.

#include "foundation/ErrorCodes.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DrawContext.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

struct BodyDoc : IDocumentModel {
    BodyDoc()
    {
        layer.mName = "Base";
        mLayers.AddTail(&layer);
        mCurrentLayer = &layer;
    }
    ~BodyDoc() override { mLayers.RemoveAll(); }
    WZLayer layer;
    qvx::TransferContext transfer{this};
};

std::vector<BYTE> StoreBody(WZMath& body, BodyDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetContext(&doc.transfer);
        body.Serialize(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Reads a body; answers the bytes left unread.
size_t LoadBody(WZMath& body, BodyDoc& doc, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetContext(&doc.transfer);
    body.Serialize(ar);
    BYTE probe[1];
    size_t rest = 0;
    while (ar.Read(probe, 1) == 1)
        ++rest;
    return rest;
}

// A bare base record followed by the body's part as write puts it.
std::vector<BYTE> OldFile(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << 1 << WORD{0} << WORD{0};
        write(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Every stored field of its own value.
void Fill(WZMath& b)
{
    b.mBodyKind = WZMath::kRing;
    b.mBodyCentre = WZVector3(1.5, -2.5, 3.25);
    b.mAxis = WZVector3(0.0, 0.6, 0.8);
    b.mEllipticityZ = 0.125;
    b.mSpin = 0.5;
    b.mBodyRadius = 2.0;
    b.mRadius2 = 0.75;
    b.mEllipticityY = 0.25;
    b.mFacets = 36;
    b.mReservedWord = 0xDEADBEEF;
    b.mReservedByte1 = 7;
    b.mReservedByte2 = 9;
    b.mReservedFlag = 1;
    b.mCloseStart = 1;
    b.mCloseEnd = 1;
    b.mColor = 0x123456;
    b.mSmoothShade = 0;
    b.mColorFromTemperature = 1;
    b.mShowGrid = 1;
    b.mFollowCamera = 1;
    b.mCullBackFaces = 0;
    b.mViewFromInside = 1;
    b.mLightFromInside = 1;
    b.mColorMode = 4;
    b.mAlpha = 200;
    b.mBrightness = 3.0f;
    b.mReservedA = 4.0f;
    b.mReservedB = 5.0f;
    b.mTemperature = 3200.0f;
    b.mName = "Tank";
    b.mUntexturedColor = 0x00ABCDEF;
    // Start and end follow the centre.
    b.SetCentre(b.mBodyCentre);
}

} // namespace

TEST(MathBodyRecord, FilesAndStateRecordsKeepEveryField)
{
    BodyDoc doc;
    WZMath body(&doc);
    Fill(body);
    WZMath read(&doc);
    EXPECT_EQ(LoadBody(read, doc, StoreBody(body, doc)), 0u);
    EXPECT_TRUE(qvx::fields::Equal(WZMath::Fields(), body, read));
    EXPECT_EQ(read.mUntexturedColor, 0x00ABCDEFu);

    ByteBuffer state;
    ASSERT_EQ(body.WriteState(state, 1, 1), 1);
    WZObject* back = nullptr;
    BOOL last = TRUE;
    bool failed = true;
    CreateObjectOfKind(state.GetData(), state.GetData() + state.GetLength(), WZVector3(), &doc, &back, &last, &failed);
    ASSERT_FALSE(failed);
    auto* fromState = dynamic_cast<WZMath*>(back);
    ASSERT_NE(fromState, nullptr);
    // State records leave out the colour that stands in for a missing picture.
    EXPECT_EQ(fromState->mUntexturedColor, 0xFFFFFFFFu);
    fromState->mUntexturedColor = body.mUntexturedColor;
    EXPECT_TRUE(qvx::fields::Equal(WZMath::Fields(), body, *fromState));
    // A record cut short anywhere changes nothing.
    WZMath untouched(&doc);
    for (UINT cut = 0; cut < state.GetLength(); cut += 7)
        EXPECT_EQ(untouched.ReadState(state.GetData(), state.GetData() + cut), nullptr) << cut;
    EXPECT_EQ(untouched.mBodyRadius, 1.0);
    delete back;

    // The fill pattern the appearance page sets is stored with the body.
    body.SetFillPattern(0x0203);
    WZMath patterned(&doc);
    EXPECT_EQ(LoadBody(patterned, doc, StoreBody(body, doc)), 0u);
    EXPECT_EQ(patterned.GetFillPattern(), 0x0203);

    WZMath copy(body);
    EXPECT_TRUE(qvx::fields::Equal(WZMath::Fields(), body, copy));
    CString name;
    EXPECT_EQ(copy.GetName(name), "Tank");
    copy.mName.Empty();
    EXPECT_EQ(copy.GetName(name), "Ring");
    copy.mBodyKind = 9;
    EXPECT_EQ(copy.GetName(name), "Unknown");
}

TEST(MathBodyRecord, OlderFilesAreReadByTheirOwnRules)
{
    struct Case {
        int version;
        WZVector3 axis;
        BYTE kind;
        double radius;
        double radius2;
        // Expected after reading.
        WZVector3 axisRead;
        double radiusRead;
        double radius2Read;
        COLORREF colour;
        BYTE cull;
        BYTE smooth;
    };
    const Case cases[] = {
        // Before 146 the radius was the axis's first value.
        {145, {2.5, 0.0, 0.0}, 0, 9.0, 0.0, {2.5, 0.0, 0.0}, 2.5, 1.0, 0xFFFFFF, 1, 1},
        // Before 150 a zero axis is upright and the colour white.
        {149, {0.0, 0.0, 0.0}, 0, 3.0, 0.0, {0.0, 0.0, 1.0}, 3.0, 1.0, 0xFFFFFF, 1, 1},
        // From 151 the second radius; a disk's radii are put in order.
        {151, {0.0, 0.0, 1.0}, 2, 1.0, 4.0, {0.0, 0.0, 1.0}, 4.0, 1.0, 0x123456, 1, 1},
        // Culling was always on before 183, smooth shading up to 197.
        {197, {0.0, 0.0, 1.0}, 1, 2.0, 0.5, {0.0, 0.0, 1.0}, 2.0, 0.5, 0x123456, 0, 1},
        {198, {0.0, 0.0, 1.0}, 1, 2.0, 0.5, {0.0, 0.0, 1.0}, 2.0, 0.5, 0x123456, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<BYTE> bytes = OldFile([&](CArchive& ar) {
            for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0})
                ar << v; // start, end, centre
            ar << c.axis.x << c.axis.y << c.axis.z << 0.0 << 0.0 << c.radius;
            if (c.version >= 151)
                ar << c.radius2 << 0.0;
            ar << 24 << DWORD{0} << DWORD{0} << DWORD{0x123456} << c.kind << BYTE{0} << BYTE{1} << BYTE{0};
            if (c.version >= 152)
                ar << 1.0f << 10.0f << 10.0f;
            if (c.version >= 183)
                ar << 5770.0f;
            if (c.version >= 147)
                ar << CString("old");
        });
        BodyDoc doc;
        doc.transfer.mFileVersion = c.version;
        WZMath read(&doc);
        EXPECT_EQ(LoadBody(read, doc, bytes), 0u);
        EXPECT_EQ(read.mAxis.x, c.axisRead.x);
        EXPECT_EQ(read.mAxis.z, c.axisRead.z);
        EXPECT_EQ(read.mBodyRadius, c.radiusRead);
        EXPECT_EQ(read.mRadius2, c.radius2Read);
        EXPECT_EQ(read.mColor, c.colour);
        EXPECT_EQ(read.mCullBackFaces, c.cull);
        EXPECT_EQ(read.mSmoothShade, c.smooth);
        EXPECT_EQ(read.mName, c.version >= 147 ? "old" : "");
        // The packed word without its mark keeps the second reserved byte at 10.
        EXPECT_EQ(read.mReservedByte2, 10);
    }
}

TEST(MathBodyRecord, NumbersThatAreNotNumbersTakeDefaults)
{
    BodyDoc doc;
    WZMath body(&doc);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    body.mBodyCentre = WZVector3(nan, 1.0, 1.0);
    body.mAxis = WZVector3(0.0, 0.0, 0.0);
    body.mBodyRadius = std::numeric_limits<double>::infinity();
    body.mSpin = 1e300;
    body.mBrightness = std::numeric_limits<float>::quiet_NaN();
    WZMath read(&doc);
    LoadBody(read, doc, StoreBody(body, doc));
    EXPECT_EQ(read.mBodyCentre.x, 0.0);
    EXPECT_EQ(read.mAxis.z, 1.0);
    EXPECT_EQ(read.mBodyRadius, 1.0);
    EXPECT_TRUE(std::abs(read.mSpin) <= M_PI);
    EXPECT_EQ(read.mBrightness, 1.0f);
}

TEST(MathBodyDetail, FacetsDistanceAndStickyCounts)
{
    BodyDoc doc;
    doc.mIn3DMode = true;
    WZMath body(&doc);
    body.mFieldOfViewDegrees = 40.0;
    body.PrepareFor3D();
    EXPECT_EQ(body.mMinSegments, 8);
    // A sphere of radius 1 with 24 facets needs only the minimum beyond about 155 m.
    EXPECT_NEAR(std::sqrt(body.mFarDistance2), 155.0, 1.0);

    CDrawContext view;
    const auto countAt = [&](double d) {
        view.mEyePoint = WZVector3(d, 0.0, 0.0);
        const int n = body.SegmentCount(view);
        body.mListSegments = n;
        return n;
    };
    EXPECT_EQ(countAt(1.0), 24);
    EXPECT_EQ(countAt(300.0), 8);
    const int at60 = countAt(60.0);
    EXPECT_EQ(at60 % 4, 0);
    EXPECT_LT(at60, 24);
    // Within 10 % of the distance squared the count stays.
    EXPECT_EQ(countAt(20.0), 24);
    EXPECT_EQ(countAt(20.9), 24);
    body.mFacets = 1000;
    body.PrepareFor3D();
    EXPECT_EQ(countAt(0.5), WZMath::kMaxListSegments);

    // Four facets: four slices at any distance; three: nothing drawn, and the far search ends.
    body.mFacets = 4;
    body.PrepareFor3D();
    EXPECT_EQ(countAt(1.0), 4);
    EXPECT_EQ(countAt(5000.0), 4);
    body.mFacets = 3;
    body.mBodyRadius = 0.0;
    body.PrepareFor3D();
    EXPECT_GT(body.mFarDistance2, 0.0);
}

TEST(MathBodyShape, CentreEndsAndTransforms)
{
    BodyDoc doc;
    WZMath sphere(&doc);
    sphere.mBodyRadius = 2.0;
    sphere.SetCentre(WZVector3(10.0, 20.0, 1.0));
    EXPECT_EQ(sphere.mStart.x, 8.0);
    EXPECT_EQ(sphere.mEnd.z, 3.0);
    // Its world ends lie on its axis, a radius either side of the centre.
    WZVector3 end;
    sphere.WorldStart(end);
    EXPECT_TRUE(end.x == 10.0 && end.y == 20.0 && end.z == -1.0);
    sphere.WorldEnd(end);
    EXPECT_TRUE(end.x == 10.0 && end.y == 20.0 && end.z == 3.0);
    sphere.Translate(WZVector3(1.0, 1.0, 1.0));
    EXPECT_EQ(sphere.mBodyCentre.y, 21.0);
    // A move or a turn keeps the radius; a scaling matrix scales it.
    WZMatrix turn;
    WZMatrix::PreRotateZ(turn, 0.7);
    sphere.TransformByMatrix(turn);
    EXPECT_NEAR(sphere.mBodyRadius, 2.0, 1e-12);
    WZMatrix twice;
    WZMatrix::PreScale(twice, 2.0, 2.0, 2.0);
    sphere.TransformByMatrix(twice);
    EXPECT_NEAR(sphere.mBodyRadius, 4.0, 1e-12);

    // In the plan the outline and the centre both count as near.
    WZMath body(&doc);
    body.mBodyRadius = 1.0;
    body.SetCentre(WZVector3());
    EXPECT_NEAR(body.Distance2D(WZVector3(3.0, 0.0, 0.0), FALSE), 2.0, 1e-12);
    EXPECT_NEAR(body.Distance2D(WZVector3(0.1, 0.0, 0.0), FALSE), 0.1, 1e-12);
    body.mBodyKind = WZMath::kRing;
    body.mAxis = WZVector3(1.0, 0.0, 0.0);
    // A ring standing across x shows as a line along y in the plan.
    EXPECT_NEAR(body.Distance2D(WZVector3(0.5, 1.0, 0.0), FALSE), 0.5, 1e-9);

    WZMath cylinder(&doc);
    cylinder.mBodyKind = WZMath::kCylinder;
    cylinder.mStart = WZVector3(0.0, 0.0, 0.0);
    cylinder.mEnd = WZVector3(0.0, 0.0, 4.0);
    cylinder.mBodyRadius = cylinder.mRadius2 = 0.5;
    cylinder.RefreshPlanBounds();
    EXPECT_EQ(cylinder.mBodyCentre.z, 2.0);
    EXPECT_EQ(cylinder.mAxis.z, 1.0);
    cylinder.WorldEnd(end);
    EXPECT_EQ(end.z, 4.0) << "a cylinder spans its two points";
    EXPECT_NEAR(cylinder.Distance2D(WZVector3(2.0, 0.0, 0.0), FALSE), 1.5, 1e-12);
}

TEST(MathBodyDataBar, RowsFollowTheKindAndRefuseBadEntries)
{
    BodyDoc doc;
    WZMath sphere(&doc);
    sphere.mBodyRadius = 2.0;
    sphere.SetCentre(WZVector3(1.0, 2.0, 3.0));
    CString text, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    const auto caption = [&](WZMath& body, int row) {
        body.FillPropertyGrid(row, text, value, kind, readOnly);
        return text;
    };
    // A sphere has no second radius and no length: the row after the radius flattens it.
    EXPECT_EQ(caption(sphere, 2), "Radius");
    EXPECT_EQ(caption(sphere, 3), "Ellipticity Z");
    EXPECT_EQ(sphere.FillPropertyGrid(17, text, value, kind, readOnly), qvx::kErrNotFound);
    WZMath ring(&doc);
    ring.mBodyKind = WZMath::kRing;
    EXPECT_EQ(caption(ring, 3), "Radius 2");
    EXPECT_EQ(caption(ring, 4), "Length");
    EXPECT_EQ(caption(ring, 18), "Elevation");
    EXPECT_EQ(ring.FillPropertyGrid(19, text, value, kind, readOnly), qvx::kErrNotFound);
    EXPECT_FALSE(ring.IsPropertyEditable(1, 0));

    struct Case {
        int row;
        const char* entry;
        int applied;
    };
    // Radius 0 and a flattening of 1 are refused; facets take whole numbers from 4 to 1000.
    const Case cases[] = {{2, "0", 0}, {2, "1.5", 1}, {3, "1", 0}, {3, "-0.25", 1}, {5, "7.4", 1}, {5, "x", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(sphere.ApplyPropertyEdit(c.row, c.entry), c.applied) << c.row << " " << c.entry;
    EXPECT_EQ(sphere.mBodyRadius, 1.5);
    EXPECT_EQ(sphere.mEllipticityZ, 0.25);
    EXPECT_EQ(sphere.mFacets, 7);
    sphere.ApplyPropertyEdit(5, "3");
    EXPECT_EQ(sphere.mFacets, 4);
    sphere.ApplyPropertyEdit(5, "100000");
    EXPECT_EQ(sphere.mFacets, 1000);
    // The centre's x moves the whole body.
    sphere.ApplyPropertyEdit(12, "11");
    EXPECT_EQ(sphere.mBodyCentre.x, 11.0);
    EXPECT_EQ(sphere.mStart.x, 11.0 - 1.5);

    // Azimuth 45 keeps an elevation of 30.
    ring.mAxis = WZVector3(std::cos(M_PI / 6), 0.0, std::sin(M_PI / 6));
    ASSERT_EQ(ring.ApplyPropertyEdit(17, "45"), 1);
    EXPECT_NEAR(std::atan2(ring.mAxis.y, ring.mAxis.x) * 180.0 / M_PI, 45.0, 1e-9);
    EXPECT_NEAR(std::asin(ring.mAxis.z) * 180.0 / M_PI, 30.0, 1e-9);

    // A cylinder's length of 0 brings its end onto its start.
    WZMath cylinder(&doc);
    cylinder.mBodyKind = WZMath::kCylinder;
    cylinder.mEnd = WZVector3(0.0, 3.0, 0.0);
    ASSERT_EQ(cylinder.ApplyPropertyEdit(4, "5"), 1);
    EXPECT_NEAR(cylinder.mEnd.y, 5.0, 1e-12);
    ASSERT_EQ(cylinder.ApplyPropertyEdit(4, "0"), 1);
    EXPECT_EQ(cylinder.mEnd.y, 0.0);
}

namespace {

// The polygons a body sends, caught in feedback: for each, its corners' window positions. The view
// looks down z at x and y from -2 to 2 over 100 x 100 pixels.
std::vector<std::vector<std::array<float, 2>>> FedBackPolygons(WZMath& body)
{
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    CDrawContext view;
    view.mNoListState = true;
    view.mEyePoint = WZVector3(0.0, 0.0, 5.0);
    body.Draw3D(view, 0, 0);
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<std::vector<std::array<float, 2>>> polygons;
    for (GLint i = 0; i < used;) {
        if (buffer[i] != GL_POLYGON_TOKEN) {
            i += buffer[i] == GL_POINT_TOKEN ? 3 : 5;
            continue;
        }
        const int corners = static_cast<int>(buffer[i + 1]);
        auto& polygon = polygons.emplace_back();
        for (int k = 0; k < corners; ++k)
            polygon.push_back({buffer[i + 2 + 2 * k], buffer[i + 3 + 2 * k]});
        i += 2 + 2 * corners;
    }
    return polygons;
}

} // namespace

// Mesa's feedback mode keeps two buffers of its own once a context has used it, and the driver
// does not free them with the context; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}

// Three facets draw nothing and four a sphere of four slices and two stacks; a ring without a hole is
// two fans, with one two strips; a four-sided cylinder stands square to its spin, turned 45 degrees.
TEST(MathBodyShape, FacetsRingsAndSquareCylindersAsDrawn)
{
    COffscreenGLContext context;
    if (!context.Create(100, 100))
        GTEST_SKIP() << context.LastError();
    BodyDoc doc;
    doc.mIn3DMode = true;
    // Both sides of each face are caught.
    WZMath sphere(&doc);
    sphere.mCullBackFaces = 0;
    sphere.mFacets = 3;
    EXPECT_TRUE(FedBackPolygons(sphere).empty());
    sphere.mFacets = 4;
    sphere.PrepareFor3D();
    EXPECT_EQ(FedBackPolygons(sphere).size(), 8u) << "two stacks of four";

    WZMath ring(&doc);
    ring.mBodyKind = WZMath::kRing;
    ring.mCullBackFaces = 0;
    ring.mFacets = 8;
    ring.mRadius2 = 0.0;
    ring.PrepareFor3D();
    const std::size_t fans = FedBackPolygons(ring).size();
    EXPECT_EQ(fans, 2u * static_cast<std::size_t>(ring.mListSegments));
    ring.mRadius2 = 0.5;
    EXPECT_EQ(FedBackPolygons(ring).size(), 2 * fans) << "a strip has two triangles a step";
    // Culled, one face of either kind shows from above.
    ring.mCullBackFaces = 1;
    EXPECT_EQ(FedBackPolygons(ring).size(), fans);
    ring.mRadius2 = 0.0;
    EXPECT_EQ(FedBackPolygons(ring).size(), fans / 2);

    WZMath cylinder(&doc);
    cylinder.mBodyKind = WZMath::kCylinder;
    cylinder.mCullBackFaces = 0;
    cylinder.mFacets = 4;
    cylinder.mStart = WZVector3(0.0, 0.0, -1.0);
    cylinder.mEnd = WZVector3(0.0, 0.0, 1.0);
    cylinder.mBodyRadius = cylinder.mRadius2 = 1.0;
    cylinder.RefreshPlanBounds();
    cylinder.PrepareFor3D();
    const auto sides = FedBackPolygons(cylinder);
    ASSERT_FALSE(sides.empty());
    for (const auto& polygon : sides) {
        for (const auto& corner : polygon) {
            // Seen down the axis the corners lie on the diagonals, 1 / sqrt 2 out each way.
            EXPECT_NEAR(std::fabs(corner[0] - 50.0f), 25.0f / std::sqrt(2.0f), 0.01f);
            EXPECT_NEAR(std::fabs(corner[1] - 50.0f), 25.0f / std::sqrt(2.0f), 0.01f);
        }
    }
}
