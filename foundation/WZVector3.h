#pragma once
// Points and vectors of model space (metres; z is the height).

namespace qvx {
constexpr double kCoincideSq = 1e-16;  // squared distance below which two points are one
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace qvx

struct WZVector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr WZVector3() = default;
    constexpr WZVector3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    WZVector3 operator+(const WZVector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    WZVector3 operator-(const WZVector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    WZVector3 operator*(double s) const { return {x * s, y * s, z * s}; }
    WZVector3& operator+=(const WZVector3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    WZVector3& operator-=(const WZVector3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    WZVector3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }

    double LengthSq() const { return x * x + y * y + z * z; }
    double Length() const;
    double PlanLengthSq() const { return x * x + y * y; }
    bool IsZero() const { return LengthSq() < qvx::kCoincideSq; }

    // Divides by the length; a zero vector is left as it is.
    WZVector3& Normalize();
    // Unit vector and length; the zero vector and 0 when the length is below 1e-16.
    WZVector3 NormalizeWithLength(double& length) const;

    static double Dot(const WZVector3& a, const WZVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static WZVector3 Cross(const WZVector3& a, const WZVector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static double Distance(const WZVector3& a, const WZVector3& b);
    static double DistanceSq(const WZVector3& a, const WZVector3& b) { return (a - b).LengthSq(); }
    static double PlanDistanceSq(const WZVector3& a, const WZVector3& b)
    {
        const double dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
    static bool Coincide(const WZVector3& a, const WZVector3& b) { return DistanceSq(a, b) < qvx::kCoincideSq; }
    static bool CoincidePlan(const WZVector3& a, const WZVector3& b) { return PlanDistanceSq(a, b) < qvx::kCoincideSq; }
    // out := unit(a - b); returns out.
    static WZVector3& UnitDirection(const WZVector3& a, const WZVector3& b, WZVector3& out);
    // Plan unit vector from b to a, z = 0.
    static WZVector3 PlanUnitDirection(const WZVector3& a, const WZVector3& b);
    static WZVector3 FromFloat3(const float* f) { return {f[0], f[1], f[2]}; }
    // Length of a segment stored as start point then end point.
    static double SegmentLength(const WZVector3* segment) { return Distance(segment[0], segment[1]); }
    // Reflection of v in the unit vector n.
    static WZVector3 Reflect(const WZVector3& v, const WZVector3& n) { return v - n * (2.0 * Dot(v, n)); }
};

struct WZVector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr WZVector3f() = default;
    constexpr WZVector3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    WZVector3f operator+(const WZVector3f& b) const { return {x + b.x, y + b.y, z + b.z}; }
    WZVector3f operator-(const WZVector3f& b) const { return {x - b.x, y - b.y, z - b.z}; }
    WZVector3f operator*(float s) const { return {x * s, y * s, z * s}; }
};

// The up direction, the default normal of mesh nodes and faces.
inline constexpr WZVector3 UpVector{0.0, 0.0, 1.0};
inline constexpr WZVector3f UpVectorF{0.0f, 0.0f, 1.0f};

bool DotFloat3IsNegative(const float* a, const float* b);
float DotFloat2(const float* a, const float* b);

// Turns p about the centre c in the y-z plane (RotatePointX) or in the x-z plane (RotatePointY),
// for the cosine k and sine s of the angle.
WZVector3 RotatePointX(const WZVector3& p, const WZVector3& c, double k, double s);
WZVector3 RotatePointY(const WZVector3& p, const WZVector3& c, double k, double s);
