#pragma once
// Colour of a black body at a temperature, through the CIE 1931 colour-matching functions
// and an RGB colour system; also small chromaticity helpers.

#include "platform/core/Types.h"

struct ColourSystem {
    double xRed, yRed, xGreen, yGreen, xBlue, yBlue;
    double xWhite, yWhite;
    double gamma;  // 0 selects the Rec. 709 transfer curve
};

// NTSC primaries with illuminant C.
extern const ColourSystem kNtscSystem;

double BlackBodyRadiance(double wavelengthNm, double temperature);
void TemperatureToXyz(double temperature, double& x, double& y, double& z);
void XyzToRgb(const ColourSystem& cs, double x, double y, double z, double& r, double& g, double& b);
bool ConstrainRgb(double& r, double& g, double& b);
void NormaliseRgb(double& r, double& g, double& b);
bool IsInsideGamut(double r, double g, double b);
void GammaCorrect(const ColourSystem& cs, double& v);
void GammaCorrectRgb(const ColourSystem& cs, double& r, double& g, double& b);
void XyToUpVp(double x, double y, double& up, double& vp);
void UpVpToXy(double up, double vp, double& x, double& y);

// Packed colour red | green << 8 | blue << 16 with the largest channel at the brightness.
COLORREF TemperatureToColour(double temperature, double brightness);
float ReciprocalTemperatureScale(float v);
