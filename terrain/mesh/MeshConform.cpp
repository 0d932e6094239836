// The conforming cross-section and the distance to a contour segment.

#include "terrain/mesh/MeshConform.h"

#include "document/CDocInfo.h"

#include <algorithm>
#include <cmath>

namespace qvx {

// The angles are taken in radians. A negative or NaN width becomes 0, while an infinite width or a
// slope that is not finite passes through, so ApplySection still has to ask IsFinite. The record
// does not set tunnel, which stays false here.
ConformSection ConformSection::FromRecord(const WZCutAndFill& record)
{
    ConformSection s;
    s.halfWidth = std::max(0.0, record.mLevelWidth / 2.0);
    s.cutSlope = std::tan(record.mCutAngle);
    s.cutWidth = std::max(0.0, record.mCutWidth);
    s.fillSlope = std::tan(record.mFillAngle);
    s.fillWidth = std::max(0.0, record.mFillWidth);
    s.useLevelColour = record.mUseLevelColor != 0;
    s.levelColour = record.mLevelColor;
    return s;
}

bool ConformSection::IsFinite() const
{
    return std::isfinite(halfWidth) && std::isfinite(cutSlope) && std::isfinite(cutWidth) && std::isfinite(fillSlope) &&
           std::isfinite(fillWidth);
}

double ConformSection::Reach() const
{
    return std::max(cutWidth, fillWidth) + halfWidth;
}

SectionChange ApplySection(const ConformSection& section, double distance, double target, double& z)
{
    // A damaged record's section would write NaN or infinite heights into the mesh.
    if (!std::isfinite(target) || !std::isfinite(distance) || !section.IsFinite())
        return SectionChange::None;
    // With a half width of 3, a cut slope of 0.5 and a target of 100, a vertex at distance 7 is 4
    // beyond the roadbed and may stand 2 above the target: 105 is lowered to 102, 101.5 stays.
    if (distance < section.halfWidth) {
        if (section.tunnel && target < z)
            return SectionChange::None;
        z = target;
        return SectionChange::Roadbed;
    }
    const double beyond = distance - section.halfWidth;
    if (z > target) {
        if (section.tunnel || beyond > section.cutWidth)
            return SectionChange::None;
        const double allowed = section.cutSlope * beyond;
        if (z <= target + allowed)
            return SectionChange::None;
        z = target + allowed;
        return SectionChange::Slope;
    }
    if (beyond > section.fillWidth)
        return SectionChange::None;
    const double allowed = section.fillSlope * beyond;
    if (z >= target - allowed)
        return SectionChange::None;
    z = target - allowed;
    return SectionChange::Slope;
}

bool SegmentTarget(const WZVector3& p, const WZVector3& s, const WZVector3& e, double reach, double& distance,
                   double& target)
{
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double lengthSq = dx * dx + dy * dy;
    double t = 0.0;
    // A segment of almost no length keeps t at 0, so its start point is measured instead of
    // dividing by zero.
    if (lengthSq > 1e-24)
        t = ((p.x - s.x) * dx + (p.y - s.y) * dy) / lengthSq;
    if (t > 0.0 && t < 1.0) {
        const WZVector3 q(s.x + dx * t, s.y + dy * t, s.z + (e.z - s.z) * t);
        distance = std::sqrt(WZVector3::PlanDistanceSq(p, q));
        target = q.z;
        return distance < reach;
    }
    const WZVector3& end = t >= 1.0 ? e : s;
    // The distance and target are written even when the result is false.
    distance = std::sqrt(WZVector3::PlanDistanceSq(p, end));
    target = end.z;
    return distance < reach;
}

}  // namespace qvx

namespace qvx {

// Half of what ConformSection::Reach gives: a half width of 4 and widths of 6 and 10 reach 7 here,
// 14 there.
double ConformTarget::Reach() const
{
    return section.halfWidth / 2.0 + std::max(section.cutWidth, section.fillWidth) / 2.0;
}

}  // namespace qvx
