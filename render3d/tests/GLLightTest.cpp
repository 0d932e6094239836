/*
 * Checks how a WZLightData record ends up as the state of one fixed-function OpenGL light. The
 * fixture gives each test a tiny offscreen context, ApplyLightToGL writes into it, and the tests
 * read the values back with glGetLightfv and glIsEnabled; nothing is drawn. They cover the scaling
 * of values, the limits put on values GL would refuse, and light indices outside 0 to 7.
 */
#include "render3d/GLLight.h"

#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

class LightOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mContext.Create(4, 4)) << mContext.LastError();
        // GL transforms a light's position by the modelview matrix current at the call, so only
        // under the identity does it read back as the record holds it.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    static float Get(GLenum light, GLenum what, int component = 0)
    {
        GLfloat v[4] = {};
        glGetLightfv(light, what, v);
        return v[component];
    }
    COffscreenGLContext mContext;
};

} // namespace

TEST_F(LightOnGL, ARecordSetsEveryValueOfItsLight)
{
    WZLightData light;
    light.position = WZVector3(1.0, 2.0, 3.0);
    light.ambient = RGB(255, 0, 51);
    light.linearLoss = 50.0f;
    light.inverseSquare = 2.0f;
    ASSERT_TRUE(ApplyLightToGL(light, 3));
    const GLenum id = GL_LIGHT3;
    EXPECT_EQ(glIsEnabled(id), GL_TRUE);
    EXPECT_FLOAT_EQ(Get(id, GL_POSITION, 1), 2.0f);
    EXPECT_FLOAT_EQ(Get(id, GL_POSITION, 3), 1.0f) << "a positional light";
    EXPECT_FLOAT_EQ(Get(id, GL_AMBIENT, 0), 1.0f);
    EXPECT_FLOAT_EQ(Get(id, GL_AMBIENT, 2), 0.2f);
    // Diffuse, specular and the constant loss were not set above, so these values rest on what a
    // new WZLightData starts with. The linear and quadratic losses are hundredths: 50 gives 0.5, 2
    // gives 0.02.
    EXPECT_FLOAT_EQ(Get(id, GL_DIFFUSE, 0), 180.0f / 255.0f);
    EXPECT_FLOAT_EQ(Get(id, GL_SPECULAR, 1), 96.0f / 255.0f);
    EXPECT_NEAR(Get(id, GL_CONSTANT_ATTENUATION), 3.529411792755127 / 10.0 + 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Get(id, GL_LINEAR_ATTENUATION), 0.5f);
    EXPECT_FLOAT_EQ(Get(id, GL_QUADRATIC_ATTENUATION), 0.02f);
    EXPECT_FLOAT_EQ(Get(id, GL_SPOT_CUTOFF), 180.0f) << "no focus: light spreads all round";
    EXPECT_FLOAT_EQ(Get(id, GL_SPOT_EXPONENT), 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightOnGL, SpotsAndOutOfRangeValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The exponent is focus / 7.5 held to 128: 15 gives 2, while 5000 would give about 667. The
    // cutoff is the angle held to 90, or 180 when focus is 0, whatever the angle.
    const struct {
        const char* what;
        float focus;
        BYTE angle;
        float linearLoss;
        float exponent, cutoff, linear;
    } cases[] = {
        {"spot", 15.0f, 30, 0.0f, 2.0f, 30.0f, 0.0f},
        {"wide spot held to 90", 7.5f, 120, 0.0f, 1.0f, 90.0f, 0.0f},
        {"sharp focus held to 128", 5000.0f, 10, 0.0f, 128.0f, 10.0f, 0.0f},
        {"negative loss of an old file", 0.0f, 90, -3.0f, 0.0f, 180.0f, 0.0f},
        {"non-finite loss", 0.0f, 90, nan, 0.0f, 180.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WZLightData light;
        light.focus = c.focus;
        light.spotAngle = c.angle;
        light.linearLoss = c.linearLoss;
        light.direction = WZVector3(0.0, 1.0, 0.0);
        ASSERT_TRUE(ApplyLightToGL(light, 0));
        EXPECT_FLOAT_EQ(Get(GL_LIGHT0, GL_SPOT_EXPONENT), c.exponent);
        EXPECT_FLOAT_EQ(Get(GL_LIGHT0, GL_SPOT_CUTOFF), c.cutoff);
        EXPECT_FLOAT_EQ(Get(GL_LIGHT0, GL_LINEAR_ATTENUATION), c.linear);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // GL's own default direction is (0, 0, -1), so a y of 1 can only come from the records.
    EXPECT_FLOAT_EQ(Get(GL_LIGHT0, GL_SPOT_DIRECTION, 1), 1.0f);
}

TEST_F(LightOnGL, AnOffLightIsDisabledAndANinthIsNotApplied)
{
    WZLightData light;
    ASSERT_TRUE(ApplyLightToGL(light, 7));
    EXPECT_EQ(glIsEnabled(GL_LIGHT7), GL_TRUE);
    light.on = 0;
    // True for a light that is off as well: the result tells that the index was accepted, not that
    // the light shines.
    ASSERT_TRUE(ApplyLightToGL(light, 7));
    EXPECT_EQ(glIsEnabled(GL_LIGHT7), GL_FALSE);

    // Switched on again, the record would enable light 7 if index 8 were held to the last light.
    light.on = 1;
    light.ambient = RGB(255, 255, 255);
    const float before = Get(GL_LIGHT7, GL_AMBIENT);
    EXPECT_FALSE(ApplyLightToGL(light, 8));
    EXPECT_FALSE(ApplyLightToGL(light, -1));
    EXPECT_EQ(Get(GL_LIGHT7, GL_AMBIENT), before);
    EXPECT_EQ(glIsEnabled(GL_LIGHT7), GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
