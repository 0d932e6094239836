// The names that head an object's rows in the Data bar: what the object is, or for a drawing entry's
// template what the entry draws now.

#include "document/tests/QvxTestFolder.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "objects/WZMath.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZToolSet.h"
#include "scenery/model/WZObj.h"
#include "scenery/sprite/WZSprite.h"
#include "scenery/text/WZText.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"
#include "track/spline/WZSpline.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives each test a new document with the services attached, and makes objects that belong to that
// document without adding them to it.
class DisplayNamesTest : public qvx::test::QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        doc = std::make_unique<CQvxDoc>();
        // The services are attached before OnNewDocument, so they are in place while the new
        // document is set up.
        doc->mDocInfo.SetServices(&mServices);
        ASSERT_TRUE(doc->OnNewDocument());
    }
    void TearDown() override
    {
        // The document goes before the base fixture cleans up, so its destruction still finds the
        // services and the test folder in place.
        doc.reset();
        QvxTestFolder::TearDown();
    }
    // Terrain and scenery kinds are registered by the program at start-up, not here: those are made
    // directly.
    std::unique_ptr<WZObject> Make(int kind)
    {
        if (kind == qvx::kKindMesh)
            return std::make_unique<WZMesh>(&doc->mDocInfo);
        if (kind == qvx::kKindText)
            return std::make_unique<WZText>(&doc->mDocInfo);
        if (kind == qvx::kKindSprite)
            return std::make_unique<WZSprite>(&doc->mDocInfo);
        if (kind == qvx::kKindObj)
            return std::make_unique<WZObj>(&doc->mDocInfo);
        // An unregistered kind has no factory and gives a null pointer, which the callers check
        // before using the object.
        const ObjectFactory factory = FindObjectFactory(kind);
        return std::unique_ptr<WZObject>(factory != nullptr ? factory(&doc->mDocInfo) : nullptr);
    }
    std::unique_ptr<CQvxDoc> doc;
};

// Wraps a setter for one class as a setter for any object, so that one table can hold rows for
// different classes. The cast is to a reference and throws std::bad_cast if a row pairs a kind
// with the wrong class, so such a row cannot pass unnoticed.
template <class T>
std::function<void(WZObject&)> As(std::function<void(T&)> set)
{
    // The setter is captured by value because the returned function is called long after this one
    // has ended.
    return [set](WZObject& o) { set(dynamic_cast<T&>(o)); };
}

TEST_F(DisplayNamesTest, ObjectsAreNamedByWhatTheyAre)
{
    struct Case {
        int kind;
        // Runs on the new object before its name is asked for; rows that test the bare object pass
        // an empty function.
        std::function<void(WZObject&)> set;
        const char* name;
    };
    // The easement flag matters beside the type: a straightened spline is an "MA spline" without
    // it and a "Vindral Easement" with it.
    const auto spline = [](int type, bool easement) {
        return As<WZSpline>([=](WZSpline& s) {
            s.SetSplineType(type);
            s.mQuinticEnds = easement ? 1 : 0;
        });
    };
    // Three flags decide the name. An open polygon is a polyline if plain and a contour line if
    // not; a closed one is a contour plane or, with the plane flag off, a polygon.
    const auto polygon = [](bool open, bool plain, bool plane) {
        return As<WZPolygon>([=](WZPolygon& p) {
            p.SetOpen(open);
            p.SetPlain(plain);
            p.SetContourPlane(plane);
        });
    };
    // Sets at most one of the three flags. kElevationMarker matches none of them, so an attached
    // text with all three off is the elevation marker, while a text that is not attached is plain
    // "Text".
    const auto marker = [](int method) {
        return As<WZText>([=](WZText& t) {
            t.mAttached = true;
            t.mCoordinates = method == WZText::kCoordinateMarker;
            t.mRadiusMarker = method == WZText::kRadiusMarker;
            t.mGrade = method == WZText::kGradeMarker;
        });
    };
    // A new object has no number yet, hence "[new]" in each row. The three WZMath rows show the
    // order of choice: the body kind gives the name, an unrecognised kind gives "Unknown", and a
    // name set by the user is shown as it stands.
    const Case cases[] = {
        {qvx::kKindSpline, spline(qvx::spline::kRounded, false), "Rounded spline [new]"},
        {qvx::kKindSpline, spline(qvx::spline::kCubic, false), "Cubic spline [new]"},
        {qvx::kKindSpline, spline(qvx::spline::kStraightened, false), "MA spline [new]"},
        {qvx::kKindSpline, spline(qvx::spline::kStraightened, true), "Vindral Easement [new]"},
        {qvx::kKindSpline, spline(qvx::spline::kRoute, false), "Vindral Route [new]"},
        {qvx::kKindCurve, [](WZObject&) {}, "Vindral Curve [new]"},
        {qvx::kKindPolygon, polygon(true, true, false), "Polyline [new]"},
        {qvx::kKindPolygon, polygon(true, false, false), "Contour line [new]"},
        {qvx::kKindPolygon, polygon(false, false, true), "Contour plane [new]"},
        {qvx::kKindPolygon, polygon(false, true, false), "Polygon [new]"},
        {qvx::kKindMath, As<WZMath>([](WZMath& m) { m.SetBodyKind(1); }), "Ring [new]"},
        {qvx::kKindMath, As<WZMath>([](WZMath& m) { m.SetBodyKind(9); }), "Unknown [new]"},
        {qvx::kKindMath, As<WZMath>([](WZMath& m) { m.SetName("Tank"); }), "Tank [new]"},
        {qvx::kKindText, marker(WZText::kRadiusMarker), "Radius Marker [new]"},
        {qvx::kKindText, marker(WZText::kGradeMarker), "Grade Marker [new]"},
        {qvx::kKindText, marker(WZText::kCoordinateMarker), "Coordinate Marker [new]"},
        {qvx::kKindText, marker(WZText::kElevationMarker), "Elevation Marker [new]"},
        {qvx::kKindText, [](WZObject&) {}, "Text [new]"},
        {qvx::kKindMesh, As<WZMesh>([](WZMesh& m) { m.mName = "Hill"; }), "Hill [new]"},
        {qvx::kKindTurnout, As<WZTurnout>([](WZTurnout& t) { t.SetName("No. 6 left"); }), "No. 6 left [new]"},
        {qvx::kKindObj, As<WZObj>([](WZObj& o) { o.SetName("Barn"); }), "Barn [new]"},
        {qvx::kKindSprite, As<WZSprite>([](WZSprite& s) { s.SetName("Oak"); }), "Oak [new]"},
    };
    for (const Case& c : cases) {
        // Each row gets its own object, so no setting carries over from the row before.
        std::unique_ptr<WZObject> object = Make(c.kind);
        ASSERT_NE(object, nullptr) << c.name;
        c.set(*object);
        CString text;
        EXPECT_EQ(object->GetDisplayName(text), c.name);
    }
    std::unique_ptr<WZObject> numbered = Make(qvx::kKindCurve);
    // Once the object has a number, it stands in the brackets instead of "new". GetName leaves the
    // brackets out altogether.
    numbered->mNumber = 12;
    CString text;
    EXPECT_EQ(numbered->GetName(text), "Vindral Curve");
    EXPECT_EQ(numbered->GetDisplayName(text), "Vindral Curve [12]");
}

TEST_F(DisplayNamesTest, TemplatesAreNamedByWhatTheirEntryDrawsNow)
{
    struct Case {
        int kind;
        int command;
        const char* name;
    };
    // Several rows share a kind and differ only in the command: a point entry is a "Point" for
    // 34014 and a "Light" for 34017. The name must therefore follow the command chosen last and
    // not just the kind.
    const Case cases[] = {
        {qvx::kKindPoint, 34014, "Point [defaults]"},
        {qvx::kKindPoint, 34015, "Point [defaults]"},
        {qvx::kKindPoint, 34016, "Reference Point [defaults]"},
        {qvx::kKindPoint, 34017, "Light [defaults]"},
        {qvx::kKindPoint, 34071, "View Point [defaults]"},
        {qvx::kKindTurnout, 34024, "Straight turnout [defaults]"},
        {qvx::kKindTurnout, 34030, "Crossing [defaults]"},
        {qvx::kKindPolygon, 34043, "8-star [defaults]"},
        {qvx::kKindPolygon, 34045, "Terrain Sheet [defaults]"},
        {qvx::kKindLine, 34002, "Line [defaults]"},
    };
    for (const Case& c : cases) {
        // The same document serves all rows, so each selection has to replace what the previous
        // one left in the entry.
        doc->SelectTool(qvx::kToolDraw, c.kind, c.command);
        // The entry is looked up by kind alone; the command reaches it only through SelectTool.
        const WZPrototypeObject* entry = doc->Tools().FindPrototype(c.kind);
        ASSERT_NE(entry, nullptr) << c.name;
        CString text;
        EXPECT_EQ(entry->GetTemplate()->GetDisplayName(text), c.name);
    }
}

} // namespace
