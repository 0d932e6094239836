#pragma once
// The camera maths of the 3D view without any GL: viewports for mono and stereo, the projection's
// cull cone (its sphere test is in objects/ViewCone.h, where drawn objects reach it), the look-at
// matrix and the place of the light a scene without lights gets (the field-of-view easing is the
// document's, document/CameraRecord.h). Kept apart so tests and benchmarks need no context.

#include "document/CameraRecord.h"
#include "foundation/WZVector3.h"
#include "objects/ViewCone.h"

#include <array>

namespace qvx::view3d {

enum class StereoMode { kOff, kSideBySide, kAnaglyph };

struct ViewportLayout {
    int x = 0;
    // Where the second eye's viewport starts (side by side only).
    int secondX = 0;
    int width = 0;
    int height = 0;
    // Two passes are drawn (both stereo kinds).
    bool twoPass = false;
    double aspect = 1.0;
};

// A window narrower than this shows one full viewport even in side-by-side stereo.
constexpr int kMinSideBySideWidth = 32;

ViewportLayout LayoutViewport(int width, int height, StereoMode stereo, double aspectCorrection);

struct ProjectionValues {
    // Degrees given to the perspective: the field of view over the aspect, unclamped.
    double fovY = 40.0;
    // Degrees of the cone, held within 0.25..80.
    double coneAngle = 40.0;
    double nearClip = 0.025;
    double farClip = 10.0;
};

using qvx::kMaxFieldOfView;
using qvx::kMinFieldOfView;

// Fills the projection values and the cone's radius and angle terms (centre, apex and axis come
// from the camera, see PlaceCone).
ProjectionValues ComputeProjection(double fieldOfView, double aspect, double nearClip, double farClip,
                                   ViewCone& cone);

using Matrix4 = std::array<double, 16>;

// Column-major look-at from eye to target with z up; looking straight up or down keeps a side
// vector along x so the matrix stays valid.
Matrix4 LookAt(const WZVector3& eye, const WZVector3& target);

// Puts the cone at the eye along the matrix's viewing direction.
void PlaceCone(const Matrix4& view, const WZVector3& eye, double nearClip, double farClip, ViewCone& cone);

// How far the second eye of a stereo pair stands beside the camera: separation metres to the side,
// level, at right angles to the line of sight (along x when looking straight up or down).
WZVector3 StereoEyeOffset(const WZVector3& eye, const WZVector3& target, double separation);
// The stereo set in use: how far apart the eyes stand, where they converge, which side is which.
struct StereoSettings {
    double separation = 0.0;  // metres between the two eyes
    double focal = 0.0;       // 0..100, the focal setting of the adjust window
    bool follow = false;      // the eyes converge on the target, else at the focal distance
    bool reverse = false;     // the displaced eye stands on the other side
};
// The cameras of the two passes: the displaced eye first, then the camera itself.
struct StereoCameras {
    WZVector3 firstEye, firstTarget;
    WZVector3 secondEye, secondTarget;
};
// Following, the displaced eye aims beside the target by focal percent of its offset (at 0 both
// eyes look at the target); otherwise both look at the point on the line of sight
// 0.1 x (1 + (focal / 10)^2 + 0.5) metres ahead.
StereoCameras StereoPair(const WZVector3& eye, const WZVector3& target, const StereoSettings& settings);
// The distance ahead at which the eyes converge for a focal setting when not following.
double FocalDistance(double focal);
// A target straight above or below the eye moves 1 along x; true when it moved.
bool SeparateTargetFromEye(const WZVector3& eye, WZVector3& target);

using qvx::FieldOfViewEasing;

// Where the light of a scene without lights stands, from the corners of the drawing.
WZVector3 AutoLightPosition(const WZVector3& lower, const WZVector3& upper);

// A sphere grown to hold another; a negative squared radius is empty.
struct BoundingSphere {
    WZVector3 centre;
    double radius = 0.0;
    double radiusSq = -1e-7;
    void Grow(const WZVector3& otherCentre, double otherRadius);
};

} // namespace qvx::view3d
