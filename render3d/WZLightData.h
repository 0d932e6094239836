#pragma once
// WZLightData: one light's settings, shared by light objects, snapshots and the light dialog.

#include "foundation/WZVector3.h"
#include "objects/FieldTable.h"
#include "platform/core/Afx.h"

struct WZLightData {
    WZLightData();

    // The description of the settings: defaults and the file form snapshots keep.
    static const qvx::fields::Table<WZLightData>& Fields();
    void Store(CArchive& ar, int exportVersion) const;
    void Load(CArchive& ar, int fileVersion);
    // The four settings in their old form: 16-bit integers and a focus byte, then a spare byte.
    void StoreSettingsAsIntegers(CArchive& ar) const;
    void LoadSettingsAsIntegers(CArchive& ar);

    WZVector3 position;
    WZVector3 direction;
    float dimmer;        // constant attenuation: the light uses dimmer / 10 + 1
    float linearLoss;    // linear attenuation: the light uses it / 100
    float inverseSquare; // quadratic attenuation: the light uses it / 100
    float focus;         // above 0 a spotlight with exponent focus / 7.5
    CString name;
    COLORREF ambient;
    COLORREF diffuse;
    COLORREF specular;
    BYTE on;
    BYTE spotAngle; // degrees, used when focus is above 0
};
