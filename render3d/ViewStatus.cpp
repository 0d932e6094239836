#include "render3d/ViewStatus.h"

#include "foundation/WZVector3.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

constexpr int kHints[kHintCount] = {5472, 5418, 5474, 5419, 5429, 5434, 5428, 5430, 5431,
                                    5432, 5416, 5417, 5436, 5446, 5437, 5444, 5445};
// Never shown.
constexpr int kSkippedHint = 5446;

} // namespace

int CameraModeTextId(const CameraModeState& state)
{
    if (state.engineer) {
        if (!state.motionRunning || std::abs(state.speed) < 1e-7)
            return state.backing ? kTextBacking : kTextEngineer;
        const bool ahead = state.lookAside >= -qvx::kPi / 2.0 && state.lookAside <= qvx::kPi / 2.0;
        if (state.backing)
            return ahead ? kTextBackingF : kTextBackingR;
        return ahead ? kTextEngineerF : kTextEngineerR;
    }
    if (!state.followed || !state.following)
        return state.flyover ? kTextFlyover : kTextExplore;
    if (state.tied)
        return kTextLookFrom;
    return state.useViewPoints ? kTextViewpoints : kTextFollowing;
}

const char* CameraModeText(int id)
{
    switch (id) {
    case kTextEngineer:
        return "Engineer";
    case kTextEngineerF:
        return "Engineer F";
    case kTextEngineerR:
        return "Engineer R";
    case kTextBacking:
        return "Backing";
    case kTextBackingF:
        return "Backing F";
    case kTextBackingR:
        return "Backing R";
    case kTextFlyover:
        return "Flyover";
    case kTextLookFrom:
        return "Look from";
    case kTextFollowing:
        return "Following";
    case kTextViewpoints:
        return "Viewpoints";
    default:
        return "Explore";
    }
}

int HintId(int index)
{
    return kHints[std::clamp(index, 0, kHintCount - 1)];
}

int NextHintIndex(int index, int direction, const std::function<bool(int id)>& applies)
{
    const int step = direction >= 0 ? 1 : kHintCount - 1;
    int next = std::clamp(index, 0, kHintCount - 1);
    for (int round = 0; round < kHintCount; ++round) {
        next = (next + step) % kHintCount;
        if (kHints[next] != kSkippedHint && applies(kHints[next]))
            return next;
    }
    return index;
}

void ToggleLookAt(FollowState& state)
{
    if (state.tied) {
        state.tied = false;
        return;
    }
    state.tied = true;
    state.lookAtChoice = 1;
}

void ToggleLookFrom(FollowState& state)
{
    state.tied = !state.tied;
    state.lookAtChoice = 0;
}

ItemState CameraItemState(int command, int followable, const FollowState& state)
{
    ItemState item;
    item.enabled = followable > 0;
    switch (command) {
    case kCommandFollowMovingObject:
        item.checked = item.enabled && state.following;
        break;
    case kCommandLookFromMovingObject:
        item.checked = item.enabled && state.tied && state.lookAtChoice == 0;
        break;
    case kCommandLookAtMovingObject:
        item.checked = item.enabled && !state.tied && state.lookAtChoice == 1;
        break;
    default:
        break;
    }
    return item;
}

double ClampStereoSeparation(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1000.0);
}

namespace {

double MetresPerSeparationStep(bool anaglyph)
{
    return (anaglyph ? 0.001 : 0.0015) / 100.0;
}

} // namespace

double EyeSeparationOf(bool anaglyph, double separation)
{
    return ClampStereoSeparation(separation) * MetresPerSeparationStep(anaglyph);
}

double SeparationForEyes(bool anaglyph, double metres)
{
    return ClampStereoSeparation(std::round(metres / MetresPerSeparationStep(anaglyph)));
}

} // namespace qvx::view3d
