#pragma once
// The texture page's scale slider and auto-scale buttons as operations on a reference's planes.

namespace qvx::view3d {

struct TexturePlane {
    double a = 1.0, b = 0.0, c = 0.0, d = 0.0;
    double Length() const;
    // Keeps the direction, sets the length (a zero plane points along x).
    void SetLength(double length);
};

constexpr int kScaleSliderMax = 400;
// The slider position of a plane S: 500 - integer part of (log10(length x 100) x 100), the length
// clamped to 0.01..1000. The hundredths are kept, so releasing the slider where it opened keeps the scale.
int ScaleSliderOfLength(double length);
int ScaleSliderOf(const TexturePlane& s);
// A slider release: S gets 10^((500 - position) / 100) / 100, T that times width / height.
void ApplyScaleSlider(int position, double textureWidth, double textureHeight, TexturePlane& s, TexturePlane& t);

enum class AutoScale { kX, kY, kXY };
struct TextureSizes {
    double imageWidth = 1.0, imageHeight = 1.0, scaleX = 1.0, scaleY = 1.0;
};
// Fits the planes to an object's extents; false (nothing changed) for an extent below 1e-7 or
// sizes that give no length.
bool AutoScalePlanes(AutoScale which, double extentX, double extentY, const TextureSizes& texture, TexturePlane& s,
                     TexturePlane& t);

// Maximum width and height edits hold 0..60000.
int ClampTextureLimit(int value);

} // namespace qvx::view3d
