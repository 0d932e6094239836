#pragma once
// What the water's "Data" page does apart from its window: the corners as texts, the grid resolution,
// the rain and the boundary choice, and OK, which checks the ranges and stores them.

#include "platform/core/CString.h"

class IDocumentModel;
class WZWater;

class WaterPage {
public:
    static constexpr int kBoundaryReflect = 0;
    static constexpr int kBoundaryAbsorb = 1;

    WaterPage(WZWater& water, const IDocumentModel& doc);

    void SetUp();
    // False, with nothing stored, when a number lies outside its range (rows and columns 1..1000,
    // rain 0..255); failedField then names the first such field.
    bool Ok();

    CString corners[6];  // start x, y, z, end x, y, z, as the document shows lengths
    int rows = 0;
    int columns = 0;
    int rainSize = 0;
    int rainIntensity = 0;
    int boundary = kBoundaryReflect;
    const char* failedField = nullptr;

private:
    WZWater& mWater;
    const IDocumentModel& mDoc;
};
