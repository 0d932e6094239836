// Polygons: skins between contours (proportional and careful) and smoothing.

#include "document/tests/DocFixture.h"
#include "objects/WZGroup.h"
#include "track/polygon/ContourConnection.h"
#include "track/polygon/TerrainLoft.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Points run counterclockwise from (radius, 0), all at height z. The step is a full turn divided
// by n even for an open ring, which therefore only lacks its closing edge. n must be at least 1,
// because the first vertex is read at the end.
WZPolygon Ring(int n, double radius, double z, bool open = false)
{
    WZPolygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * qvx::kPi * i / n;
        p.AppendPoint(WZVector3(radius * std::cos(a), radius * std::sin(a), z));
    }
    p.SetOpen(open);
    p.SetClosedOutline(!open);
    p.RefreshPlanBounds();
    p.mMid = p.mVertices[0].pos;
    return p;
}

} // namespace

TEST(PolygonContourTest, ProportionalFacesAlternateFromATriangle)
{
    const WZPolygon outer = Ring(8, 2.0, 0.0);
    const WZPolygon inner = Ring(4, 1.0, 1.0);
    const WZPolygon model;
    const qvx::poly::Faces faces = qvx::poly::ProportionalFaces(outer, inner, true, model);
    // Each face uses one of the eight outer edges, and every second face also takes one of the
    // four inner edges. That makes four triangles and four quadrilaterals.
    ASSERT_EQ(faces.size(), 8u);
    for (size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(faces[i]->GetVertexCount(), i % 2 == 0 ? 3 : 4) << i;
    // The last quadrilateral ends on the other contour's starting vertex.
    const WZPolygon& last = *faces.back();
    EXPECT_TRUE(last.Coincides3D(inner.mVertices[0].pos));

    // With equal counts each outer edge has an inner partner, so no triangle is needed.
    const qvx::poly::Faces equal = qvx::poly::ProportionalFaces(outer, Ring(8, 1.0, 1.0), true, model);
    ASSERT_EQ(equal.size(), 8u);
    for (const auto& f : equal)
        EXPECT_EQ(f->GetVertexCount(), 4);
}

TEST(PolygonContourTest, ExpectedCountsAndLookAheadLimits)
{
    EXPECT_EQ(qvx::poly::ExpectedFaceCount(Ring(8, 2.0, 0.0), Ring(8, 1.0, 1.0)), 13);
    WZPolygon a = Ring(4, 2.0, 0.0, true);
    WZPolygon b = Ring(3, 1.0, 1.0, true);
    // Open contours of four and three vertices have 3 + 2 = 5 edges, and each edge carries one
    // triangle.
    EXPECT_EQ(qvx::poly::ExpectedFaceCount(a, b), 5);
    // Once the contours share their first vertex, the triangle that would span the two starts has
    // no width, so one face fewer is expected.
    b.mVertices[0].pos = a.mVertices[0].pos;
    EXPECT_EQ(qvx::poly::ExpectedFaceCount(a, b), 4);
    EXPECT_EQ(qvx::poly::LookAheadLimit(0, false), 4);
    EXPECT_EQ(qvx::poly::LookAheadLimit(1, false), 6);
    EXPECT_EQ(qvx::poly::LookAheadLimit(2, true), 5);
    EXPECT_EQ(qvx::poly::LookAheadLimit(2, false), 7);
}

TEST(PolygonContourTest, CarefulWalkClosesTwoRingsWithClockwiseFaces)
{
    WZPolygon outer = Ring(8, 2.0, 0.0);
    const WZPolygon inner = Ring(8, 1.0, 1.0);
    const WZPolygon model;
    qvx::poly::WalkResult walk = qvx::poly::WalkContours(outer, inner, 4, false, false, model, 0xFFFFFF);
    ASSERT_EQ(walk.faces.size(), 14u);
    for (const auto& f : walk.faces) {
        // The normal is computed from all the face's vertices and stored first, since GetNormal
        // reads the stored one. A z of zero or less means that the corners run clockwise seen from
        // above.
        f->SetNormal(f->ComputeNormalOf(f->GetVertexCount()));
        EXPECT_LE(f->GetNormal()[2], 0.0f);
    }
    EXPECT_LT(walk.smallestStep, 99999999.0);
}

// Gives the tests below a document and the preferences; those that need neither use plain TEST.
class PolygonSkinTest : public DocTest {};

TEST_F(PolygonSkinTest, ConnectContoursGroupsFacesWithThePlanes)
{
    auto doc = NewDoc();
    auto* outer = new WZPolygon(doc.get());
    auto* inner = new WZPolygon(doc.get());
    for (WZPolygon* p : {outer, inner}) {
        *p = Ring(p == outer ? 8 : 4, p == outer ? 2.0 : 1.0, p == outer ? 0.0 : 1.0);
        // Set after the assignment from Ring, whose polygon is built without a document. Document
        // and layer must be in place before the polygon is numbered and added.
        p->mDoc = doc.get();
        p->mLayer = doc->mCurrentLayer;
        doc->AssignObjectNumber(p, FALSE, nullptr);
        doc->AddObject(p, FALSE, FALSE);
    }
    WZGroup* group = inner->ConnectContours(*outer, 0, FALSE);
    ASSERT_NE(group, nullptr);
    CObList polygons;
    group->CollectPolygons(polygons, TRUE);
    // Eight faces, as many as the proportional skin between rings of eight and four has, and the
    // two contours themselves as planes.
    EXPECT_EQ(polygons.GetCount(), 10);
    EXPECT_TRUE(outer->IsContourPlane());
    EXPECT_TRUE(group->FollowsLinkedGroup());
}

TEST(PolygonSmoothingTest, ClosedSquareBecomesAnOpenPolylineThroughItsFirstVertex)
{
    WZPolygon square;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        square.AppendPoint(WZVector3(x, y, 0.0), 0x00FF00);
    square.mColor = 0x00FF00;
    // The caller owns the polygon that FitSpline returns; the square is left to serve as reference
    // below.
    std::unique_ptr<WZPolygon> smooth(square.FitSpline(0));
    ASSERT_NE(smooth, nullptr);
    EXPECT_TRUE(smooth->IsOpen() && smooth->IsPlain());
    EXPECT_GT(smooth->GetVertexCount(), 20);
    // The result is open, so the closed outline has to be kept by the points themselves: the curve
    // starts at the square's first vertex and comes back to it at the end.
    EXPECT_TRUE(WZVector3::Coincide(smooth->mVertices.front().pos, square.mVertices[0].pos));
    EXPECT_TRUE(WZVector3::Coincide(smooth->mVertices.back().pos, square.mVertices[0].pos));
    // With more than 20 points on four sides, the sixth is one that the curve put in, so this
    // shows new points taking the colour too.
    EXPECT_EQ(smooth->mVertices[5].colour, 0x00FF00u);
}

TEST_F(PolygonSkinTest, SphereIsBuiltFromMeridianStrips)
{
    auto doc = NewDoc();
    // Has to be set before the shape is drawn, as it decides the number of strips and of faces in
    // them.
    prefs->mPolygonSides = 8;
    CDrawContext view;
    view.mZoom = 1.0;
    WZPolygon sphere(doc.get());
    sphere.mLayer = doc->mCurrentLayer;
    sphere.SetCreationMethod(27);
    // Drawing goes through button, drag and release in this order, with the creation method set
    // beforehand. The result is looked for in the document as groups, not in the local polygon.
    sphere.OnPlanButton(view, 0, nullptr, 0, 0, 0);
    sphere.OnPlanDrag(view, 0, nullptr, 0, 2, 2);
    sphere.OnPlanRelease(view, 0, nullptr, 0, 2, 2);
    int groups = 0, faces = 0;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
        // Anything in the document that isn't a group gives null here and is passed over.
        auto* group = dynamic_cast<WZGroup*>(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
        if (group == nullptr)
            continue;
        ++groups;
        CObList polygons;
        group->CollectPolygons(polygons, TRUE);
        faces += static_cast<int>(polygons.GetCount());
    }
    EXPECT_EQ(groups, 8);
    // Eight strips of four faces each.
    EXPECT_EQ(faces, 32);
}

TEST_F(PolygonSkinTest, LinkedGroupsAreRenewedFromTheContour)
{
    auto doc = NewDoc();
    auto* face = new WZPolygon(doc.get());
    *face = Ring(3, 1.0, 0.0);
    face->mDoc = doc.get();
    auto* group = new WZGroup(doc.get());
    group->mLayer = doc->mCurrentLayer;
    group->AddMember(face);
    // Marks the group as one that is renewed from its contour.
    group->SetFollowsLinkedGroup(TRUE);
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);
    WZPolygon contour = Ring(3, 1.0, 2.0);
    contour.mDoc = doc.get();
    // The second number belongs to no object in this document. Renewing must drop it, which is why
    // a single entry is expected afterwards.
    contour.mAttachedGroups = {group->GetNumber(), 99999};
    contour.RenewAttachedGroups();
    ASSERT_EQ(contour.mAttachedGroups.size(), 1u);
    // Looked up through the contour's list, not through the old pointer, because renewing may put
    // another group in the old one's place.
    auto* renewed = dynamic_cast<WZGroup*>(doc->FindObjectByNumber(contour.mAttachedGroups[0]));
    ASSERT_NE(renewed, nullptr);
    CObList polygons;
    renewed->CollectPolygons(polygons, TRUE);
    ASSERT_EQ(polygons.GetCount(), 1);
    auto* taken = static_cast<WZPolygon*>(polygons.GetHead());
    // The old face lay at height 0 and the contour lies at 2, so the height shows that the face
    // was rebuilt from the contour.
    EXPECT_DOUBLE_EQ(taken->mVertices[0].pos.z, 2.0);
    EXPECT_TRUE(taken->IsColorBlending());
}

TEST_F(PolygonSkinTest, InterpolatedConnectionLinksTheSkinToBothContours)
{
    auto doc = NewDoc();
    // Spacing for the points put in along the contours; it must be set before the connection is
    // made.
    doc->mInterpolationDistance = 0.5;
    WZPolygon outer = Ring(12, 3.0, 0.0);
    WZPolygon inner = Ring(8, 1.5, 1.0);
    // These contours live on the stack and never join the document. They get just its pointer and
    // a layer, which the connection needs to place the skin.
    for (WZPolygon* p : {&outer, &inner}) {
        p->mDoc = doc.get();
        p->mLayer = doc->mCurrentLayer;
    }
    WZGroup* skin = outer.ConnectContoursInterpolated(inner);
    ASSERT_NE(skin, nullptr);
    CObList faces;
    skin->CollectPolygons(faces, TRUE);
    // A plain band between 12 and 8 vertices needs 12 + 8 = 20 triangles; more than that shows
    // that points were put in between.
    EXPECT_GT(faces.GetCount(), 20);
    ASSERT_EQ(outer.mAttachedGroups.size(), 1u);
    // Both contours hold the same group number, so a change to either can find the skin.
    EXPECT_EQ(inner.mAttachedGroups, outer.mAttachedGroups);
    EXPECT_TRUE(doc->ContainsObject(skin));
}

// Contours in the plan: the skin shades smoothly and the contours come after it in the list.
TEST_F(PolygonSkinTest, InterpolatedSkinShadesSmoothlyBelowItsContours)
{
    auto doc = NewDoc();
    doc->mInterpolationDistance = 0.5;
    // On the heap this time, because these contours join the document.
    auto* outer = new WZPolygon(Ring(12, 3.0, 0.0));
    auto* inner = new WZPolygon(Ring(8, 1.5, 1.0));
    for (WZPolygon* p : {outer, inner}) {
        p->mDoc = doc.get();
        p->mLayer = doc->mCurrentLayer;
        doc->AssignObjectNumber(p, FALSE, nullptr);
        doc->AddObject(p, FALSE, FALSE);
    }
    WZGroup* skin = outer->ConnectContoursInterpolated(*inner);
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->GetGroupSwitchB()) << "smooth shading";
    ASSERT_EQ(doc->mObjects.GetCount(), 3);
    // The contours were added before the skin existed, so finding the skin at the head shows that
    // it was put in front of them and not appended.
    EXPECT_EQ(doc->mObjects.GetHead(), skin);
    EXPECT_TRUE(doc->ContainsObject(outer));
    EXPECT_TRUE(doc->ContainsObject(inner));
}

// ------------------------------------------------------------------------------------------- terrain loft

namespace {

using qvx::poly::LoftTriangle;

// Half the cross product of two edges, heights ignored. Positive when the corners run
// counterclockwise: (0, 0), (1, 0), (0, 1) gives 0.5.
double SignedPlanArea(const LoftTriangle& t)
{
    return ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2.0;
}

// The point forms three triangles with the sides. Inside or on an edge their areas add up to the
// whole; outside they exceed it. For the triangle (0, 0), (1, 0), (0, 1) with area 0.5, the point
// (1, 1) gives 1.5. The tolerance keeps points on an edge in.
bool Inside(const LoftTriangle& t, double x, double y)
{
    const WZVector3 p(x, y, 0.0);
    const double whole = std::fabs(SignedPlanArea(t));
    const double parts = std::fabs(SignedPlanArea({p, t[1], t[2]})) + std::fabs(SignedPlanArea({t[0], p, t[2]})) +
                         std::fabs(SignedPlanArea({t[0], t[1], p}));
    return parts <= whole + 1e-9;
}

// Runs counterclockwise from (-half, -half) and returns 4 * perSide points. Each side leaves its
// end corner to the next side, so no point appears twice; perSide = 1 gives just the corners.
std::vector<WZVector3> Square(double half, double z, int perSide)
{
    const double corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    std::vector<WZVector3> out;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < perSide; ++k) {
            const double f = double(k) / perSide;
            const double* p = corners[c];
            const double* q = corners[(c + 1) % 4];
            out.emplace_back(p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1]), z);
        }
    }
    return out;
}

// One pair of contours for LoftContours with the plan area of the band between them.
struct LoftCase {
    const char* name;
    std::vector<WZVector3> a;
    bool aClosed;
    std::vector<WZVector3> b;
    bool bClosed;
    double bandArea;
    std::vector<WZVector3> inside; // plan points the band must cover
};

} // namespace

TEST(TerrainLoftTest, TrianglesCoverTheBandWithCornersOnTheContours)
{
    std::vector<WZVector3> ring;
    for (int i = 0; i < 32; ++i) {
        // At radius 1.5 the samples lie between the inner square, whose corners are about 1.41
        // from the centre, and the outer one, whose sides are 2 away.
        const double angle = 2.0 * qvx::kPi * (i + 0.5) / 32.0;
        ring.emplace_back(1.5 * std::cos(angle), 1.5 * std::sin(angle), 0.0);
    }
    std::vector<WZVector3> strip;
    for (double x = 0.1; x < 4.0; x += 0.3) {
        for (double y = 0.1; y < 2.0; y += 0.3)
            strip.emplace_back(x, y, 0.0);
    }
    std::vector<WZVector3> innerReversed = Square(1.0, 2.0, 2);
    std::reverse(innerReversed.begin(), innerReversed.end());
    // Eight points, reversed and then started at the fourth, so that neither direction nor
    // starting vertex agrees with the outer square.
    std::rotate(innerReversed.begin(), innerReversed.begin() + 3, innerReversed.end());
    // Band areas by hand: the strips span 4 by 2 = 8, and the rings leave 4 * 4 - 2 * 2 = 12.
    const LoftCase cases[] = {
        // Uneven spacing on one side, the other drawn the other way round.
        {"open strips", {{0, 0, 0}, {0.5, 0, 0}, {2.5, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false,
         {{4, 2, 1}, {1, 2, 1}, {0, 2, 1}}, false, 8.0, strip},
        // A square ring round a finer one that starts elsewhere and runs the other way.
        {"nested rings", Square(2.0, 0.0, 1), true, innerReversed, true, 12.0, ring},
    };
    for (const LoftCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LoftTriangle> triangles = qvx::poly::LoftContours(c.a, c.aClosed, c.b, c.bClosed);
        ASSERT_FALSE(triangles.empty());
        double area = 0.0;
        for (const LoftTriangle& t : triangles) {
            area += std::fabs(SignedPlanArea(t));
            int fromA = 0, fromB = 0;
            for (const WZVector3& corner : t) {
                // Compares in space, not just in the plan. The two contours of a case lie at
                // different heights, so a corner can belong to only one of them and the two counts
                // add up to 3.
                const auto on = [&](const std::vector<WZVector3>& contour) {
                    return std::any_of(contour.begin(), contour.end(),
                                       [&](const WZVector3& v) { return WZVector3::Coincide(v, corner); });
                };
                fromA += on(c.a);
                fromB += on(c.b);
            }
            EXPECT_EQ(fromA + fromB, 3) << "every corner is a contour vertex at its own height";
            // At least one corner from each contour: a triangle within a single contour would cap
            // it rather than bridge the band.
            EXPECT_GE(fromA, 1);
            EXPECT_GE(fromB, 1);
        }
        // No fold or overlap: the areas add up to the band's, and every sample lies in some triangle.
        EXPECT_NEAR(area, c.bandArea, 1e-9);
        // The area sum alone could hide a gap made up for by an overlap, so sample points are
        // tested as well.
        for (const WZVector3& p : c.inside) {
            EXPECT_TRUE(std::any_of(triangles.begin(), triangles.end(),
                                    [&](const LoftTriangle& t) { return Inside(t, p.x, p.y); }))
                << p.x << ", " << p.y;
        }
    }
}

TEST(TerrainLoftTest, DegenerateContoursGiveNoTriangles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<WZVector3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<WZVector3> raised = {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}};
    const std::vector<WZVector3> other = {{0, 1, 1}, {2, 1, 1}};
    // Inputs that enclose no band in the plan or can't be computed with. A difference in height
    // alone is not enough: the raised line is the same line seen from above.
    const struct {
        const char* name;
        std::vector<WZVector3> a, b;
    } cases[] = {
        {"one vertex", {{0, 0, 0}}, other},
        {"no vertex", {}, other},
        {"same contour", line, line},
        {"same plan, other height", line, raised},
        {"all at one point", {{1, 1, 0}, {1, 1, 0}}, line},
        {"not a number", {{0, 0, 0}, {1, nan, 0}}, other},
        {"infinite", line, {{0, 1, 1}, {std::numeric_limits<double>::infinity(), 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair is tried open and closed, as the closing edges must not produce triangles
        // either.
        EXPECT_TRUE(qvx::poly::LoftContours(c.a, false, c.b, false).empty());
        EXPECT_TRUE(qvx::poly::LoftContours(c.a, true, c.b, true).empty());
    }
}

TEST_F(PolygonSkinTest, TerrainIsOneUndoableGroupOfUpwardTriangles)
{
    auto doc = NewDoc();
    const auto add = [&](const WZPolygon& shape) {
        auto* p = new WZPolygon(doc.get());
        *p = shape;
        p->mDoc = doc.get();
        p->mLayer = doc->mCurrentLayer;
        doc->AssignObjectNumber(p, FALSE, nullptr);
        doc->AddObject(p, FALSE, FALSE);
        return p;
    };
    WZPolygon* outer = add(Ring(8, 2.0, 0.0));
    WZPolygon* inner = add(Ring(5, 1.0, 1.0));
    // A ring of one vertex, which has no edge to build on.
    WZPolygon* point = add(Ring(1, 1.0, 1.0));
    const int before = doc->mObjects.GetCount();

    // A contour with a single vertex and a contour paired with itself are refused. A refusal must
    // leave no trace: no object added and no undo step opened.
    EXPECT_EQ(outer->BuildTerrainWith(*point), nullptr);
    EXPECT_EQ(outer->BuildTerrainWith(*outer), nullptr);
    EXPECT_EQ(doc->mObjects.GetCount(), before);
    EXPECT_TRUE(doc->IsUndoAtBottom());

    WZGroup* terrain = outer->BuildTerrainWith(*inner);
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(doc->ContainsObject(terrain));
    CObList faces;
    terrain->CollectPolygons(faces, TRUE);
    // In a closed band each contour edge belongs to one triangle, so eight edges outside and five
    // inside give 13.
    EXPECT_EQ(faces.GetCount(), 8 + 5);
    for (POSITION pos = faces.GetHeadPosition(); pos != nullptr;) {
        const auto* face = static_cast<WZPolygon*>(faces.GetNext(pos));
        ASSERT_EQ(face->GetVertexCount(), 3);
        // Terrain faces look up, while the faces of the careful walk above are expected to have a
        // z of zero or less.
        EXPECT_GT(face->GetNormal()[2], 0.0f);
        // No vertex lies between the contours: each keeps height 0 of the outer ring or 1 of the
        // inner one.
        for (const WZColorVertex& v : face->mVertices)
            EXPECT_TRUE(v.pos.z == 0.0 || v.pos.z == 1.0) << v.pos.z;
    }
    EXPECT_EQ(outer->GetVertexCount(), 8) << "the contours stay as they were";
    EXPECT_EQ(inner->GetVertexCount(), 5);

    // A single undo takes the whole group away and leaves the three contours, which were added
    // without an undo step of their own.
    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(doc->mObjects.GetCount(), before);
}
