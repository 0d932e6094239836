/*
 * Picks the status text for the camera's mode, steps through the hints, keeps the follow menu's
 * state and converts stereo separations between stored steps and metres. The functions work on
 * their arguments and constant tables, so the caller holds the current hint index and the follow
 * state. Messages are chosen as numeric ids first and turned into words by a second call, which
 * keeps the rules apart from the wording.
 */
#include "render3d/ViewStatus.h"

#include "foundation/WZVector3.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

// Stepping follows this order. Ids 5433 and 5473 and the mesh hints from 5488 have texts but no
// place here, so stepping does not reach them.
constexpr int kHints[kHintCount] = {5472, 5418, 5474, 5419, 5429, 5434, 5428, 5430, 5431,
                                    5432, 5416, 5417, 5436, 5446, 5437, 5444, 5445};
// Never shown.
constexpr int kSkippedHint = 5446;

} // namespace

int CameraModeTextId(const CameraModeState& state)
{
    if (state.engineer) {
        // The F and R forms need actual movement; a speed within 1e-7 of zero counts as standing.
        if (!state.motionRunning || std::abs(state.speed) < 1e-7)
            return state.backing ? kTextBacking : kTextEngineer;
        // Looking up to a quarter turn to either side counts as F, further round as R. The angle
        // is not wrapped here, so 2 pi would count as R.
        const bool ahead = state.lookAside >= -qvx::kPi / 2.0 && state.lookAside <= qvx::kPi / 2.0;
        if (state.backing)
            return ahead ? kTextBackingF : kTextBackingR;
        return ahead ? kTextEngineerF : kTextEngineerR;
    }
    // Both flags are needed; if either is missing the camera counts as free, even while tied is
    // set.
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

const char* HintText(int id)
{
    switch (id) {
    case 5472: return "Arrow keys walk and turn (Shift: longer steps); Alt+Up and Alt+Down raise and lower the camera";
    case 5418: return "Drag with the left button to walk; Shift slides, Ctrl orbits";
    case 5474: return "Page Up and Page Down make every step longer or shorter";
    case 5419: return "Move a Throttle to start a locomotive";
    case 5429: return "Home goes back to the view of the whole plan";
    case 5434: return "Numpad + and Numpad - narrow and widen the field of view";
    case 5428: return "Shift+click a turnout to change its routing";
    case 5430: return "Shift+click a car to uncouple it";
    case 5431: return "Alt+2 looks from the followed train, Alt+5 looks at it";
    case kHintFollowSomething: return "Right-click a train to follow it";
    case 5432: return "Up and Down bring the camera nearer or back it away; a right double click stops following";
    case 5416: return "Home starts the trains and everything else that moves";
    case 5417: return "End stops the trains and everything else that moves";
    case 5436: return "A left double click opens the view's menu";
    case 5437: return "Tab goes back to the plan";
    case 5444: return "Insert switches between Explore and Flyover";
    case 5445: return "Click the status bar for the next hint, right-click it for the one before";
    case kHintNoObjects: return "There are no objects in the layout";
    case 5488: return "The editing cone stands over the point of the mesh that an edit changes";
    case 5489: return "Hold the left button and move the mouse up or down to raise or lower the ground";
    case 5490: return "Shift while editing changes a broader area, Ctrl a smaller one";
    case 5491: return "Fractal, Mound, Peak, Flat and Smooth choose the shape an edit gives the ground";
    case 5492: return "The Spread slider sets how far an edit reaches";
    case 5493: return "Drag the colour markers to colour the mesh by height; double-click the strip to add one";
    case 5494: return "Undo in the Mesh Editor window takes back the last height change";
    default: return "";
    }
}

int NextHintIndex(int index, int direction, const std::function<bool(int id)>& applies)
{
    // Going back adds 16 rather than subtracting 1, which keeps the remainder from turning
    // negative: from 0 it gives 16, the last hint.
    const int step = direction >= 0 ? 1 : kHintCount - 1;
    int next = std::clamp(index, 0, kHintCount - 1);
    // The last round comes back to the starting hint, so that one is still tested when no other
    // applies.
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
    // Set on untying as well, so the choice stays 0 after either toggle.
    state.lookAtChoice = 0;
}

ItemState CameraItemState(int command, int followable, const FollowState& state)
{
    ItemState item;
    // The ticks below depend on this, so no item is ticked when there is nothing to follow.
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
    // Comparisons with NaN are false, so the clamp alone would let it through.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1000.0);
}

namespace {

double MetresPerSeparationStep(bool anaglyph)
{
    // The full 1000 steps come to 0.01 metres for anaglyphs and 0.015 side by side.
    return (anaglyph ? 0.001 : 0.0015) / 100.0;
}

} // namespace

double EyeSeparationOf(bool anaglyph, double separation)
{
    return ClampStereoSeparation(separation) * MetresPerSeparationStep(anaglyph);
}

double SeparationForEyes(bool anaglyph, double metres)
{
    // Rounding absorbs the small error of the division, so a whole stored step survives the trip
    // through metres: as an anaglyph 0.0065 metres gives 650, while 0.065 is held at 1000.
    return ClampStereoSeparation(std::round(metres / MetresPerSeparationStep(anaglyph)));
}

} // namespace qvx::view3d
