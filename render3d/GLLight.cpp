/*
 * Loads one light's settings into a fixed-function OpenGL light and switches it on or off. OpenGL
 * transforms the position and spot direction by the modelview matrix in force at the call, so that
 * matrix must be set beforehand. Numbers pass through small filters that turn non-finite values
 * into 0.
 */
#include "render3d/GLLight.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// A setting OpenGL takes only when finite and not negative.
GLfloat NonNegative(double value)
{
    return std::isfinite(value) && value > 0.0 ? static_cast<GLfloat>(value) : 0.0f;
}

void SetColour(GLenum light, GLenum which, COLORREF colour)
{
    const GLfloat rgba[4] = {GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, 1.0f};
    glLightfv(light, which, rgba);
}

GLfloat Finite(double value)
{
    return std::isfinite(value) ? static_cast<GLfloat>(value) : 0.0f;
}

} // namespace

bool ApplyLightToGL(const WZLightData& light, int index)
{
    if (index < 0 || index >= kGLLightCount)
        return false;
    const GLenum id = static_cast<GLenum>(GL_LIGHT0 + index);
    // The fourth component 1 makes this a light at a place; 0 would make it a direction.
    const GLfloat position[4] = {Finite(light.position.x), Finite(light.position.y), Finite(light.position.z), 1.0f};
    glLightfv(id, GL_POSITION, position);
    SetColour(id, GL_AMBIENT, light.ambient);
    SetColour(id, GL_DIFFUSE, light.diffuse);
    SetColour(id, GL_SPECULAR, light.specular);
    if (light.focus > 0.0f) {
        const GLfloat direction[3] = {Finite(light.direction.x), Finite(light.direction.y), Finite(light.direction.z)};
        glLightfv(id, GL_SPOT_DIRECTION, direction);
        // OpenGL takes exponents up to 128, which a focus of 960 reaches.
        glLightf(id, GL_SPOT_EXPONENT, std::min(NonNegative(light.focus / 7.5), 128.0f));
        glLightf(id, GL_SPOT_CUTOFF, std::min<GLfloat>(light.spotAngle, 90.0f));
    } else {
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        // 180 is the special cutoff that lets the light shine all round.
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    }
    // OpenGL divides the light by this factor, so dimmer 0 gives 1.0 and full strength, dimmer 10
    // gives 2.0 and half.
    glLightf(id, GL_CONSTANT_ATTENUATION, NonNegative(light.dimmer / 10.0 + 1.0));
    glLightf(id, GL_LINEAR_ATTENUATION, NonNegative(light.linearLoss / 100.0));
    glLightf(id, GL_QUADRATIC_ATTENUATION, NonNegative(light.inverseSquare / 100.0));
    if (light.on != 0)
        glEnable(id);
    else
        glDisable(id);
    return true;
}
