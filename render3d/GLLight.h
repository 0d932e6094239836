#pragma once
// Applying one light's settings to an OpenGL light: light objects, the view's default light and its
// editing light all go through here, so they light alike.

#include "render3d/WZLightData.h"

// Fixed-function OpenGL has eight lights.
constexpr int kGLLightCount = 8;

// Sets light index (0 for GL_LIGHT0) of the current context from the record and switches it on or
// off by the record's on flag. Position is in the current model-view space (w = 1). Values OpenGL
// would refuse (negative or non-finite attenuation, a cut-off over 90 other than 180) are held to
// what it takes. False, and nothing changed, for an index outside 0..7.
bool ApplyLightToGL(const WZLightData& light, int index);
