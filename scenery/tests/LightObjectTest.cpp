/*
 * Takes one light record along each way out of the object: file bytes, state bytes, the snapshot,
 * OpenGL, the plan symbol and the property page. Spotlight() gives most tests the same starting
 * values, and a test overwrites just the fields it is about. The state test has to register the
 * scenery kinds before an object can be made from bytes. The OpenGL test needs a current context
 * before it draws or queries, and skips where none can be created.
 */
#include "scenery/light/WZLight.h"

#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/WZSnapshot.h"
#include "scenery/light/CWZLightPropertyPage.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tests/MadeFromState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using qvx::test::RecordArchive;

namespace {

// A spotlight with every stored field away from its default.
WZLight Spotlight()
{
    WZLight light;
    light.mStart = WZVector3(1.5, -2.0, 3.25);
    light.mEnd = light.mStart;
    light.ambient = RGB(1, 2, 3);
    light.diffuse = RGB(200, 40, 10);
    light.specular = RGB(7, 8, 9);
    light.name = "Yard lamp";
    light.direction = WZVector3(0.0, 1.0, -1.0);
    // These four are whole numbers, so they come through the older files' 16-bit integers and
    // single focus byte without loss.
    light.dimmer = 50.0f;
    light.linearLoss = 20.0f;
    light.inverseSquare = 10.0f;
    light.focus = 30.0f;
    light.on = 0;
    return light;
}

// Pixels are logical units: the symbol is 20 pixels across.
class PixelView : public CDrawContext {
public:
    bool MarkerRectToLogical(POINT plan, int size, RECT& out) const override
    {
        // The size is a half width: size 10 about (50, 50) gives 40 to 60 on both axes.
        out = RECT{plan.x - size, plan.y - size, plan.x + size, plan.y + size};
        return true;
    }
};

} // namespace

TEST(LightObject, FilesKeepTheRecordAndOlderFilesReadIntegerSettings)
{
    WZLight light = Spotlight();
    RecordArchive archive;
    WZLight read;
    // Starts at 1, so the 0 expected below must have been written by Load.
    size_t unread = 1;
    ASSERT_EQ(archive.Load(archive.Store(light), read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(qvx::fields::Equal(WZLight::Fields(), read, light, true));
    EXPECT_EQ(read.GetEndPoint().x, 1.5);
    EXPECT_EQ(read.GetKind(), qvx::kKindLight);

    // The release of 119 and files up to 135 hold three 16-bit integers and the focus byte.
    const std::string at119 = archive.Store(light, 119);
    WZLight old;
    // Written as 119 but read as 135, so both numbers have to lead to the same layout; no unread
    // byte may be left over.
    ASSERT_EQ(archive.Load(at119, old, 135, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(old.dimmer, 50.0f);
    EXPECT_EQ(old.linearLoss, 20.0f);
    EXPECT_EQ(old.inverseSquare, 10.0f);
    EXPECT_EQ(old.focus, 30.0f);
    EXPECT_EQ(old.name, "Yard lamp");
}

TEST(LightObject, BadNumbersInFilesTakeDefaultsAndAZeroDirectionPointsDown)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WZLight light = Spotlight();
    light.direction = WZVector3();
    light.dimmer = nan;
    light.focus = 1e9f;
    light.mStart.x = std::numeric_limits<double>::infinity();
    RecordArchive archive;
    WZLight read;
    ASSERT_EQ(archive.Load(archive.Store(light), read, qvx::kCurrentFileVersion), "");
    // A vector of length zero names no direction, so the reader has to put one in its place.
    EXPECT_EQ(read.direction.z, -1.0);
    // NaN is unequal to everything, itself included, so a NaN that got through would fail here.
    // The default is taken from a fresh light, not written out as a number.
    EXPECT_EQ(read.dimmer, WZLight().dimmer);
    EXPECT_EQ(read.focus, 0.0f);
    EXPECT_EQ(read.mStart.x, 0.0);
}

TEST(LightObject, StateRecordsCarryTheRecordAndShortOnesAreRefused)
{
    // Must come before MadeFromState, which has only the bytes to tell it what kind of object to
    // make.
    qvx::test::RegisterSceneryKindsForTests();
    const WZLight light = Spotlight();
    ByteBuffer buffer;
    ASSERT_TRUE(light.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZLight*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(qvx::fields::Equal(WZLight::Fields(), *copy, light, true));
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // Reading starts after the first 12 bytes. The cut moves from there to one byte short of the
    // end: a buffer of 60 bytes would be tried with 0 to 47 bytes of record. Each try gets a fresh
    // light, so nothing is carried over from the one before.
    for (const BYTE* cut = begin + 12; cut < end; ++cut) {
        WZLight target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
        EXPECT_EQ(target.name, "") << "a cut record changes nothing";
    }
}

TEST(LightObject, OnlyEightOfNineLightsAreCollectedNumberedFromLight0)
{
    // Sized once, before the loop: the list holds pointers, and a vector that grew would move its
    // lights.
    std::vector<WZLight> lights(9);
    CObList list;
    for (WZLight& light : lights)
        light.CollectLights(list, TRUE);
    ASSERT_EQ(list.GetCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lights[i].GetLightId(), GL_LIGHT0 + i);
    EXPECT_EQ(lights[8].GetLightId(), GL_LIGHT0) << "the ninth keeps the default and is not collected";
    // With numbering on, a light entering an empty list would become GL_LIGHT0; number 5 must
    // survive instead.
    CObList unnumbered;
    lights[5].CollectLights(unnumbered, FALSE);
    EXPECT_EQ(lights[5].GetLightId(), GL_LIGHT0 + 5);
}

TEST(LightObject, ASnapshotCopiesTheWholeRecord)
{
    const WZLight light = Spotlight();
    WZSnapshot snapshot;
    // The name passed in wins over the record's own "Yard lamp".
    ASSERT_TRUE(snapshot.AddLight(light, "Light 4"));
    const WZLightData& kept = snapshot.mLights[0];
    EXPECT_EQ(kept.position.z, 3.25);
    EXPECT_EQ(kept.diffuse, RGB(200, 40, 10));
    EXPECT_EQ(kept.direction.y, 1.0);
    EXPECT_EQ(kept.focus, 30.0f);
    EXPECT_EQ(kept.on, 0);
    EXPECT_EQ(kept.name, "Light 4");
}

TEST(LightObject, Draw3DSetsItsOwnOpenGLLight)
{
    COffscreenGLContext context;
    if (!context.Create(8, 8))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    struct Case {
        float focus, dimmer;
        BYTE on;
        float exponent, cutoff, constant;
    };
    CDrawContext view;
    // A cutoff of 180 is OpenGL's light without a cone, 90 its widest cone. A larger constant
    // attenuation dims the light, here from 1 to 11. The third case differs from the second in the
    // switch alone: the settings are still expected, only the light is disabled.
    for (const Case c : {Case{0.0f, 0.0f, 1, 0.0f, 180.0f, 1.0f}, Case{75.0f, 100.0f, 1, 10.0f, 90.0f, 11.0f},
                         Case{75.0f, 100.0f, 0, 10.0f, 90.0f, 11.0f}}) {
        SCOPED_TRACE(c.focus);
        WZLight light = Spotlight();
        light.focus = c.focus;
        light.dimmer = c.dimmer;
        light.on = c.on;
        // Not light 0, so drawing that ignored the number would leave GL_LIGHT3 unset.
        light.SetLightId(GL_LIGHT0 + 3);
        light.Draw3D(view, 0, 0);
        // None of the three settings can be -1, so a query that wrote nothing shows up.
        GLfloat exponent = -1, cutoff = -1, constant = -1;
        glGetLightfv(GL_LIGHT3, GL_SPOT_EXPONENT, &exponent);
        glGetLightfv(GL_LIGHT3, GL_SPOT_CUTOFF, &cutoff);
        glGetLightfv(GL_LIGHT3, GL_CONSTANT_ATTENUATION, &constant);
        EXPECT_FLOAT_EQ(exponent, c.exponent);
        EXPECT_FLOAT_EQ(cutoff, c.cutoff);
        EXPECT_FLOAT_EQ(constant, c.constant);
        EXPECT_EQ(glIsEnabled(GL_LIGHT3), c.on ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(light.GetLightId(), GL_LIGHT0 + 3) << "switched off, it keeps its number";
    }
}

TEST(LightObject, PlanSymbolIsFilledWithTheDiffuseColourAndOutlinedWhileDragged)
{
    PixelView view;
    view.mZoom = 100.0;
    WZLight light = Spotlight();
    light.focus = 0.0f;
    light.mStart = WZVector3(0.5, 0.5, 0.0);
    for (const bool dragging : {false, true}) {
        SCOPED_TRACE(dragging);
        qvx::test::WhiteSurface surface;
        // Painted black because the white pen could not be seen on the white surface.
        surface.dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
        // The raster mode is all that tells Draw2D about the drag; the light itself is the same in
        // both passes.
        if (dragging)
            surface.dc.SetROP2(R2_XORPEN);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        ASSERT_EQ(light.Draw2D(view, &pen, &surface.dc), 1);
        const POINT c = view.WorldToPlan(light.mStart);
        EXPECT_EQ(surface.dc.GetPixel(c.x, c.y), dragging ? RGB(0, 0, 0) : RGB(200, 40, 10));
        EXPECT_EQ(surface.dc.GetPixel(c.x + 8, c.y), dragging ? RGB(0, 0, 0) : RGB(255, 255, 255));
        // The symbol reaches 10 pixels from its centre, so 14 is outside it in both passes.
        EXPECT_EQ(surface.dc.GetPixel(c.x + 14, c.y), RGB(0, 0, 0));
    }
}

// A light the Draw tool is placing hangs at four feet; one drawn as it lies keeps its height.
TEST(LightObject, ALightBeingPlacedHangsAtFourFeet)
{
    PixelView view;
    view.mZoom = 100.0;
    for (const bool placing : {false, true}) {
        SCOPED_TRACE(placing);
        // Made anew for each pass, since Draw2D may change the light's height.
        WZLight light = Spotlight();
        light.mStart = WZVector3(0.5, 0.5, 0.3);
        light.SetToolFeedback(placing ? TRUE : FALSE);
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        ASSERT_EQ(light.Draw2D(view, &pen, &surface.dc), 1);
        // Four feet are 4 x 0.3048 = 1.2192 metres.
        EXPECT_DOUBLE_EQ(light.mStart.z, placing ? 1.2192 : 0.3);
    }
}

TEST(LightObject, ThePageShowsIntegerPartsAndWritesTheSlidersBackAsFloats)
{
    WZLight light = Spotlight();
    light.dimmer = 37.8f;
    light.focus = 249.9f;
    LightPageValues page = LightPageValues::Of(light);
    // The fraction is cut off, not rounded: 37.8 would round to 38 and 249.9 to 250.
    EXPECT_EQ(page.dimmer, 37);
    EXPECT_EQ(page.focus, 249);
    EXPECT_EQ(page.on, 0);
    page.linearLoss = 100;
    page.inverseSquare = 400;
    page.diffuse = RGB(1, 200, 3);
    page.on = 1;
    page.ApplyTo(light);
    // Applying the page writes the sliders nobody moved as well, so 37.8 comes back as 37.
    EXPECT_EQ(light.dimmer, 37.0f);
    EXPECT_EQ(light.linearLoss, 100.0f);
    EXPECT_EQ(light.inverseSquare, 100.0f) << "held to the slider's range";
    EXPECT_EQ(light.focus, 249.0f);
    EXPECT_EQ(light.diffuse, RGB(1, 200, 3));
    EXPECT_EQ(light.on, 1);
}
