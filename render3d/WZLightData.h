#pragma once
// WZLightData: one light's settings, shared by light objects, snapshots and the light dialog.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

struct WZLightData {
    WZVector3 position;
    WZVector3 direction{0.0, 0.0, -1.0};
    float dimmer = 3.529411792755127f; // constant attenuation: the light uses dimmer / 10 + 1
    float linearLoss = 0.0f;           // linear attenuation: the light uses it / 100
    float inverseSquare = 0.0f;        // quadratic attenuation: the light uses it / 100
    float focus = 0.0f;                // above 0 a spotlight with exponent focus / 7.5
    CString name;
    COLORREF ambient = 0x8C8C8C;
    COLORREF diffuse = 0xB4B4B4;
    COLORREF specular = 0x606060;
    BYTE on = 1;
    BYTE spotAngle = 90; // degrees, used when focus is above 0
};
